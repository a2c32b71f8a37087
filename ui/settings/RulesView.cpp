#include "ui/settings/RulesView.h"

RulesView::RulesView(const ViewEnvironment& environment, QWidget* parent) : QWidget(parent), m_environment(environment)
{ }

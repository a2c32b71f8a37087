#include "ui/settings/WiFiRulesView.h"

WiFiRulesView::WiFiRulesView(const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment)
{ }

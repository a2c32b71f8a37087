#include "ui/settings/DevicesView.h"

DevicesView::DevicesView(const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment)
{ }

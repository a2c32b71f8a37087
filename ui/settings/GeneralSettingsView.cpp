#include "ui/settings/GeneralSettingsView.h"

GeneralSettingsView::GeneralSettingsView(const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment)
{ }

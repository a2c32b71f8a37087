#include "ui/editors/ApplicationSection.h"

ApplicationSection::ApplicationSection(const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment)
{ }

void ApplicationSection::loadApplications() { }

void ApplicationSection::browseForApplication() { }

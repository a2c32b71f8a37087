#include "ui/editors/AddWiFiRuleView.h"

AddWiFiRuleView::AddWiFiRuleView(const ViewEnvironment& environment, QWidget* parent)
    : QDialog(parent), m_environment(environment)
{
    setObjectName(QStringLiteral("AddWiFiRuleView"));
}

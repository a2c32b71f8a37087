#include "ui/editors/EditWiFiRuleView.h"

EditWiFiRuleView::EditWiFiRuleView(const ViewEnvironment& environment, const WiFiAppBinding& binding, QWidget* parent)
    : QDialog(parent), m_environment(environment), m_binding(binding)
{
    setObjectName(QStringLiteral("EditWiFiRuleView"));
}

#include "ui/editors/EditRuleView.h"

EditRuleView::EditRuleView(const ViewEnvironment& environment, const DeviceAppBinding& binding, QWidget* parent)
    : QDialog(parent), m_environment(environment), m_binding(binding)
{
    setObjectName(QStringLiteral("EditRuleView"));
}

#include "ui/editors/AddRuleView.h"

AddRuleView::AddRuleView(const ViewEnvironment& environment, QWidget* parent)
    : QDialog(parent), m_environment(environment)
{
    setObjectName(QStringLiteral("AddRuleView"));
}

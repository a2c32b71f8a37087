#pragma once

#include "core/model/WiFiAppBinding.h"
#include "ui/editors/ViewEnvironment.h"

#include <QDialog>

class EditWiFiRuleView final : public QDialog
{
    Q_OBJECT

public:
    EditWiFiRuleView(const ViewEnvironment& environment, const WiFiAppBinding& binding, QWidget* parent = nullptr);

private:
    ViewEnvironment m_environment;
    WiFiAppBinding m_binding;
};

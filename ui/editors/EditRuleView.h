#pragma once

#include "core/model/DeviceAppBinding.h"
#include "ui/editors/ViewEnvironment.h"

#include <QDialog>

class EditRuleView final : public QDialog
{
    Q_OBJECT

public:
    EditRuleView(const ViewEnvironment& environment, const DeviceAppBinding& binding, QWidget* parent = nullptr);

private:
    ViewEnvironment m_environment;
    DeviceAppBinding m_binding;
};

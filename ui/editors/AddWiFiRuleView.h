#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <QDialog>

class AddWiFiRuleView final : public QDialog
{
    Q_OBJECT

public:
    explicit AddWiFiRuleView(const ViewEnvironment& environment, QWidget* parent = nullptr);

private:
    ViewEnvironment m_environment;
};

#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <QDialog>

class AddRuleView final : public QDialog
{
    Q_OBJECT

public:
    explicit AddRuleView(const ViewEnvironment& environment, QWidget* parent = nullptr);

private:
    ViewEnvironment m_environment;
};

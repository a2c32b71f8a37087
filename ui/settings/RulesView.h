#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <QWidget>

class RulesView final : public QWidget
{
    Q_OBJECT

public:
    explicit RulesView(const ViewEnvironment& environment, QWidget* parent = nullptr);

private:
    ViewEnvironment m_environment;
};

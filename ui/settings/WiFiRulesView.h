#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <QWidget>

class WiFiRulesView final : public QWidget
{
    Q_OBJECT

public:
    explicit WiFiRulesView(const ViewEnvironment& environment, QWidget* parent = nullptr);

private:
    ViewEnvironment m_environment;
};

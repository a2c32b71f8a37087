#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <QWidget>

class DevicesView final : public QWidget
{
    Q_OBJECT

public:
    explicit DevicesView(const ViewEnvironment& environment, QWidget* parent = nullptr);

private:
    ViewEnvironment m_environment;
};

#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <QWidget>

class GeneralSettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralSettingsView(const ViewEnvironment& environment, QWidget* parent = nullptr);

private:
    ViewEnvironment m_environment;
};

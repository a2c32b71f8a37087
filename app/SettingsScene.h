#pragma once

#include <QObject>
#include <QPointer>

#include "ui/settings/SettingsWindow.h"

// The program's one settings window outside the interface-test mode: opened, or brought
// forward, by the panel's Settings button and by the "showSettingsWindow:" action.
class SettingsScene final : public QObject
{
    Q_OBJECT

public:
    explicit SettingsScene(ViewEnvironment environment, QObject* parent = nullptr);
    ~SettingsScene() override;

    Q_INVOKABLE void showSettingsWindow(QObject* sender = nullptr);

private:
    ViewEnvironment m_environment;
    QPointer<SettingsWindow> m_window;
};

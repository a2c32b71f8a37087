#pragma once

#include <QObject>
#include <QPointer>

#include "ui/settings/SettingsWindow.h"

class AppState;

// The program's one settings window outside the interface-test mode: opened, or brought
// forward, by the panel's Settings button and by the "showSettingsWindow:" action.
class SettingsScene final : public QObject
{
    Q_OBJECT

public:
    explicit SettingsScene(AppState& appState, QObject* parent = nullptr);
    ~SettingsScene() override;

    Q_INVOKABLE void showSettingsWindow(QObject* sender = nullptr);

private:
    AppState& m_appState;
    QPointer<SettingsWindow> m_window;
};

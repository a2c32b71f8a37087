#pragma once

#include "platform/SettingsResponder.h"
#include "ui/settings/SettingsWindow.h"

#include <QObject>
#include <QPointer>

class AppCommands;

// The program's one settings window outside the interface-test mode: opened, or brought
// forward, by the panel's Settings button, by the request to show the settings (a click on a
// notification, "Settings...", a second start of the program), and at start-up where the
// desktop has no tray.
class SettingsScene final : public QObject, public SettingsResponder
{
    Q_OBJECT

public:
    SettingsScene(ViewEnvironment environment, AppCommands& commands, QObject* parent = nullptr);
    ~SettingsScene() override;

    bool showSettingsWindow() override;
    // Closes the window, which is kept as it is for the next showing.
    void closeSettingsWindow();

    // Null until first shown.
    SettingsWindow* window() const { return m_window; }

private:
    ViewEnvironment m_environment;
    AppCommands& m_commands;
    QPointer<SettingsWindow> m_window;
};

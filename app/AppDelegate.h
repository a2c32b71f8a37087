#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/SettingsResponder.h"
#include "ui/settings/SettingsWindow.h"

#include <functional>

class AppCommands;
class AppState;
class Application;
class BindingEvaluating;
class MainQueue;
class NotificationService;
class SystemEvents;
class USBMonitor;
class WiFiMonitor;

// The program's life: the start-up sequence, the re-evaluation after a wake, the stop of the
// monitors at termination, and the interface-test mode's settings window.
class AppDelegate final : public QObject, public SettingsResponder
{
    Q_OBJECT

public:
    struct Services
    {
        NotificationService& notifications;
        USBMonitor& usbMonitor;
        WiFiMonitor& wifiMonitor;
        SystemEvents& systemEvents;
        MainQueue& queue;
        Application& application;
        // The program's commands, which its windows carry.
        AppCommands& commands;
        std::function<BindingEvaluating&()> engine;
        std::function<AppState&()> appState;
        // What the test mode's settings window works with.
        std::function<ViewEnvironment()> viewEnvironment;
        // The launch arguments, read anew at every check.
        std::function<QStringList()> arguments;
    };

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void applicationDidBecomeActive();

    // The last answer to the request to show the settings: opens the test mode's window under
    // "-UITesting" only, and answers it in any case.
    bool showSettingsWindow() override;
    void openSettingsWindow();
    void reevaluateAllRules();
    void handleSystemWake();

    SettingsWindow* settingsWindow() const { return m_settingsWindow; }

private:
    bool uiTesting() const;

    Services m_services;
    QPointer<SettingsWindow> m_settingsWindow;
};

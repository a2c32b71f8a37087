#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "ui/settings/SettingsWindow.h"

#include <functional>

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
class AppDelegate final : public QObject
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

    // The answer to "showSettingsWindow:": opens the test mode's window under "-UITesting" only.
    Q_INVOKABLE void showSettingsWindow(QObject* sender = nullptr);
    void openSettingsWindow();
    void reevaluateAllRules();
    void handleSystemWake();

    SettingsWindow* settingsWindow() const { return m_settingsWindow; }

private:
    bool uiTesting() const;

    Services m_services;
    QPointer<SettingsWindow> m_settingsWindow;
};

#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <memory>

class AlwaysAuthorizedLocationManager;
class AppController;
class AppState;
class ChildProcesses;
class DesktopEntryWorkspace;
class FreedesktopNotificationCenter;
class KeyFileDesktopEntryReader;
class LoginItemService;
class LogindSystemEvents;
class MainQueue;
class NetworkManagerWifiClient;
class NotificationCenter;
class NotificationService;
class PersistenceManager;
class PosixSpawnChildProcesses;
class QSettingsUserDefaults;
class QtApplication;
class QtMainQueue;
class ShortcutsManager;
class SystemEvents;
class USBMonitor;
class UdevUsbRegistry;
class UserDefaults;
class WiFiMonitor;
class Workspace;
class XdgApplicationFolders;
class XdgAutostartLoginItem;

// The program's composition root: every long-lived service, built in main() after the
// application object, each from the ones before it, and destroyed in the reverse order before
// the application object goes. This is the one place that picks the Linux implementation of each
// port. The shared() accessors and SharedInstances reach into the one that exists.
class AppServices final
{
public:
    // Builds everything; the application object must exist, and no other AppServices.
    AppServices();
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The services of the running program. Only while they exist.
    static AppServices& current();

    MainQueue& mainQueue() const;
    UserDefaults& userDefaults() const;
    NotificationCenter& notificationCenter() const;
    PersistenceManager& persistence() const;
    QtApplication& application() const;
    Workspace& workspace() const;
    ChildProcesses& childProcesses() const;
    SystemEvents& systemEvents() const;
    NotificationService& notifications() const;
    ShortcutsManager& shortcuts() const;
    USBMonitor& usbMonitor() const;
    WiFiMonitor& wifiMonitor() const;
    AppState& appState() const;
    AppController& appController() const;
    // Launch at login: the desktop's autostart entry of this very program.
    LoginItemService& loginItem() const;
    // What the settings window and the rule sheets work with.
    ViewEnvironment viewEnvironment() const;

private:
    // In the order of building.
    std::unique_ptr<QtMainQueue> m_mainQueue;
    std::unique_ptr<QSettingsUserDefaults> m_userDefaults;
    std::unique_ptr<NotificationCenter> m_notificationCenter;
    std::unique_ptr<PersistenceManager> m_persistence;
    std::unique_ptr<QtApplication> m_application;
    std::unique_ptr<DesktopEntryWorkspace> m_workspace;
    std::unique_ptr<PosixSpawnChildProcesses> m_childProcesses;
    std::unique_ptr<KeyFileDesktopEntryReader> m_desktopEntries;
    std::unique_ptr<XdgApplicationFolders> m_applicationFolders;
    std::unique_ptr<LogindSystemEvents> m_systemEvents;
    std::unique_ptr<FreedesktopNotificationCenter> m_userNotifications;
    std::unique_ptr<NotificationService> m_notifications;
    std::unique_ptr<ShortcutsManager> m_shortcuts;
    std::unique_ptr<UdevUsbRegistry> m_usbRegistry;
    std::unique_ptr<USBMonitor> m_usbMonitor;
    std::unique_ptr<NetworkManagerWifiClient> m_wifiClient;
    std::unique_ptr<AlwaysAuthorizedLocationManager> m_locationManager;
    std::unique_ptr<WiFiMonitor> m_wifiMonitor;
    // The state and the engine read each other, through providers that are asked only once
    // both exist.
    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<AppController> m_appController;
    std::unique_ptr<XdgAutostartLoginItem> m_loginItem;
};

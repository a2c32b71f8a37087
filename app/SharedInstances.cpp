// The process-wide instances. Each is made on first use from the other shared instances and
// kept until the process ends; this is the one place that knows which implementation of each
// platform service the program runs on.

#include "app/SharedInstances.h"

#include "core/engine/AppController.h"
#include "core/engine/NotificationService.h"
#include "core/engine/ShortcutsManager.h"
#include "core/monitors/USBMonitor.h"
#include "core/monitors/WiFiMonitor.h"
#include "core/state/AppState.h"
#include "core/storage/PersistenceManager.h"
#include "core/support/NotificationCenter.h"
#include "platform/linux/AlwaysAuthorizedLocationManager.h"
#include "platform/linux/DesktopEntryWorkspace.h"
#include "platform/linux/FreedesktopNotificationCenter.h"
#include "platform/linux/GioDesktopEntryReader.h"
#include "platform/linux/LogindSystemEvents.h"
#include "platform/linux/NetworkManagerWifiClient.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "platform/linux/QSettingsUserDefaults.h"
#include "platform/linux/QtApplication.h"
#include "platform/linux/QtMainQueue.h"
#include "platform/linux/UdevUsbRegistry.h"
#include "platform/linux/XdgAutostartLoginItem.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QFileDialog>

MainQueue& MainQueue::shared()
{
    // Never destroyed: a shortcut still running at exit finishes on a thread of its own and hands
    // its result to this queue, possibly while the other shared instances are being destroyed.
    // The job it queues then simply never runs.
    static auto* const queue = new QtMainQueue;
    return *queue;
}

UserDefaults& UserDefaults::shared()
{
    static QSettingsUserDefaults defaults;
    return defaults;
}

NotificationCenter& NotificationCenter::shared()
{
    static NotificationCenter center(MainQueue::shared());
    return center;
}

PersistenceManager& PersistenceManager::shared()
{
    static PersistenceManager manager(UserDefaults::shared());
    return manager;
}

Application& Application::shared()
{
    static QtApplication application;
    return application;
}

Workspace& SharedInstances::workspace()
{
    static DesktopEntryWorkspace workspace(MainQueue::shared(), QDBusConnection::sessionBus());
    return workspace;
}

ChildProcesses& SharedInstances::childProcesses()
{
    static PosixSpawnChildProcesses processes(MainQueue::shared());
    return processes;
}

SystemEvents& SharedInstances::systemEvents()
{
    static LogindSystemEvents events(QDBusConnection::systemBus());
    return events;
}

NotificationService& NotificationService::shared()
{
    static FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), MainQueue::shared());
    static NotificationService service(
        center, Application::shared(), MainQueue::shared(), PersistenceManager::shared());
    return service;
}

ShortcutsManager& ShortcutsManager::shared()
{
    static ShortcutsManager manager(
        ShortcutsManager::shippedToolPath(), SharedInstances::childProcesses(), MainQueue::shared());
    return manager;
}

USBMonitor& USBMonitor::shared()
{
    static UdevUsbRegistry registry;
    static USBMonitor monitor(registry, MainQueue::shared(), NotificationCenter::shared(), []() -> BindingEvaluating& {
        return AppController::shared();
    });
    return monitor;
}

WiFiMonitor& WiFiMonitor::shared()
{
    static NetworkManagerWifiClient client(QDBusConnection::systemBus(), MainQueue::shared());
    static AlwaysAuthorizedLocationManager locationManager;
    static WiFiMonitor monitor(client, locationManager, MainQueue::shared(), NotificationCenter::shared());
    return monitor;
}

AppState& AppState::shared()
{
    static AppState state(PersistenceManager::shared(),
                          NotificationCenter::shared(),
                          nullptr,
                          []() -> BindingEvaluating& { return AppController::shared(); });
    return state;
}

AppController& AppController::shared()
{
    static AppController controller(AppController::Collaborators{
        USBMonitor::shared(),
        WiFiMonitor::shared(),
        [] {
            const AppState& state = AppState::shared();
            return RuleState<DeviceAppBinding>{state.bindings(), state.isMonitoring()};
        },
        [] {
            const AppState& state = AppState::shared();
            return RuleState<WiFiAppBinding>{state.wifiBindings(), state.isWiFiMonitoring()};
        },
        SharedInstances::workspace(),
        ShortcutsManager::shared(),
        NotificationService::shared(),
        MainQueue::shared(),
        SharedInstances::childProcesses(),
    });
    return controller;
}

LoginItemService& SharedInstances::loginItem()
{
    static XdgAutostartLoginItem item(XdgAutostartLoginItem::userAutostartFolder(),
                                      QCoreApplication::applicationFilePath());
    return item;
}

ViewEnvironment SharedInstances::viewEnvironment()
{
    static GioDesktopEntryReader reader;
    return ViewEnvironment{
        AppState::shared(),
        PersistenceManager::shared(),
        USBMonitor::shared(),
        ShortcutsManager::shared(),
        AppController::shared(),
        workspace(),
        MainQueue::shared(),
        [] { return ApplicationInfo::scanInstalledApplications(reader, workspace()); },
        [](const QString& path) { return ApplicationInfo::fromEntry(path, reader, workspace()); },
        [](QWidget* parent) {
            return QFileDialog::getOpenFileName(parent,
                                                QFileDialog::tr("Choose an Application"),
                                                QStringLiteral("/usr/share/applications"),
                                                QFileDialog::tr("Desktop entries (*.desktop)"));
        },
        [](const QUrl& url) { QDesktopServices::openUrl(url); },
        loginItem(),
    };
}

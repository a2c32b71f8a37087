// The process-wide instances: accessors into the composition root that main() builds.

#include "app/SharedInstances.h"

#include "app/AppServices.h"
#include "core/engine/AppController.h"
#include "core/engine/NotificationService.h"
#include "core/engine/ShortcutsManager.h"
#include "core/monitors/USBMonitor.h"
#include "core/monitors/WiFiMonitor.h"
#include "core/state/AppState.h"
#include "core/storage/PersistenceManager.h"
#include "core/support/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/linux/QtApplication.h"

// The accessors in this file ask current() anew at each call and keep nothing themselves. They
// work only while the AppServices in main() exists, so they must not be called from static
// initialisers or after main() has returned.
MainQueue& MainQueue::shared()
{
    return AppServices::current().mainQueue();
}

UserDefaults& UserDefaults::shared()
{
    return AppServices::current().userDefaults();
}

NotificationCenter& NotificationCenter::shared()
{
    return AppServices::current().notificationCenter();
}

PersistenceManager& PersistenceManager::shared()
{
    return AppServices::current().persistence();
}

// The composition root returns the Linux class, which converts to Application here; that takes its
// full definition, hence the include.
Application& Application::shared()
{
    return AppServices::current().application();
}

Workspace& SharedInstances::workspace()
{
    return AppServices::current().workspace();
}

ChildProcesses& SharedInstances::childProcesses()
{
    return AppServices::current().childProcesses();
}

SystemEvents& SharedInstances::systemEvents()
{
    return AppServices::current().systemEvents();
}

NotificationService& NotificationService::shared()
{
    return AppServices::current().notifications();
}

ShortcutsManager& ShortcutsManager::shared()
{
    return AppServices::current().shortcuts();
}

USBMonitor& USBMonitor::shared()
{
    return AppServices::current().usbMonitor();
}

WiFiMonitor& WiFiMonitor::shared()
{
    return AppServices::current().wifiMonitor();
}

AppState& AppState::shared()
{
    return AppServices::current().appState();
}

// The delegate and the tray icon are given this same object as a BindingEvaluating, through the
// functions in main().
AppController& AppController::shared()
{
    return AppServices::current().appController();
}

LoginItemService& SharedInstances::loginItem()
{
    return AppServices::current().loginItem();
}

// Returned by value, a new bundle at each call, but its functions still reach into AppServices and
// must not outlive it.
ViewEnvironment SharedInstances::viewEnvironment()
{
    return AppServices::current().viewEnvironment();
}

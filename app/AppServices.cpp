/*
 * Builds the program's services in the order of their dependencies and hands out references to
 * them. A service is given the earlier ones it needs; the links that point forward, from the USB
 * monitor and the state to the controller, are functions that look the controller up when called.
 * The constructor publishes the object through a file-local pointer, which current() reads and the
 * destructor clears before the members go. viewEnvironment() bundles what the settings interface
 * works with.
 */
#include "app/AppServices.h"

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
#include "platform/linux/KeyFileDesktopEntryReader.h"
#include "platform/linux/LogindSystemEvents.h"
#include "platform/linux/NetworkManagerWifiClient.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "platform/linux/QSettingsUserDefaults.h"
#include "platform/linux/QtApplication.h"
#include "platform/linux/QtMainQueue.h"
#include "platform/linux/UdevUsbRegistry.h"
#include "platform/linux/XdgApplicationFolders.h"
#include "platform/linux/XdgAutostartLoginItem.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QFileDialog>
#include <QThreadPool>

namespace {

// Borrowed, not owned: null before the one AppServices is built and again once its destructor
// starts.
AppServices* running = nullptr;

} // namespace

AppServices::AppServices()
{
    Q_ASSERT(QCoreApplication::instance());
    Q_ASSERT(!running);
    // Set before the members are built, so current() already answers during construction; an
    // accessor may be used only once its own member exists.
    running = this;

    // Built first because many of the services below are handed this queue.
    m_mainQueue = std::make_unique<QtMainQueue>();
    m_userDefaults = std::make_unique<QSettingsUserDefaults>();
    m_notificationCenter = std::make_unique<NotificationCenter>(*m_mainQueue);
    m_persistence = std::make_unique<PersistenceManager>(*m_userDefaults);
    m_application = std::make_unique<QtApplication>();
    m_workspace = std::make_unique<DesktopEntryWorkspace>(*m_mainQueue, QDBusConnection::sessionBus());
    m_childProcesses = std::make_unique<PosixSpawnChildProcesses>(*m_mainQueue);
    m_desktopEntries = std::make_unique<KeyFileDesktopEntryReader>();
    m_applicationFolders = std::make_unique<XdgApplicationFolders>();
    m_systemEvents = std::make_unique<LogindSystemEvents>(QDBusConnection::systemBus());
    m_userNotifications = std::make_unique<FreedesktopNotificationCenter>(QDBusConnection::sessionBus(), *m_mainQueue);
    m_notifications =
        std::make_unique<NotificationService>(*m_userNotifications, *m_application, *m_mainQueue, *m_persistence);
    m_shortcuts =
        std::make_unique<ShortcutsManager>(ShortcutsManager::shippedToolPath(), *m_childProcesses, *m_mainQueue);
    m_usbRegistry = std::make_unique<UdevUsbRegistry>();
    // The controller does not exist yet. The function keeps this and follows m_appController at
    // each call, so the monitor must not ask for its engine before the constructor has reached the
    // controller.
    m_usbMonitor = std::make_unique<USBMonitor>(*m_usbRegistry,
                                                *m_mainQueue,
                                                *m_notificationCenter,
                                                [this]() -> BindingEvaluating& { return *m_appController; });
    m_wifiClient = std::make_unique<NetworkManagerWifiClient>(QDBusConnection::systemBus(), *m_mainQueue);
    m_locationManager = std::make_unique<AlwaysAuthorizedLocationManager>();
    m_wifiMonitor =
        std::make_unique<WiFiMonitor>(*m_wifiClient, *m_locationManager, *m_mainQueue, *m_notificationCenter);
    // Before the monitors publish anything, so it records their first results.
    m_appState = std::make_unique<AppState>(
        *m_persistence, *m_notificationCenter, nullptr, [this]() -> BindingEvaluating& { return *m_appController; });
    // The monitors and the state exist by now. The two functions make a new RuleState at each
    // call, pairing the rules with the monitoring switch of the same kind, so the controller gets
    // the values of that moment and not a copy taken here.
    m_appController = std::make_unique<AppController>(AppController::Collaborators{
        *m_usbMonitor,
        *m_wifiMonitor,
        [this] {
            return RuleState<DeviceAppBinding>{m_appState->bindings(), m_appState->isMonitoring()};
        },
        [this] {
            return RuleState<WiFiAppBinding>{m_appState->wifiBindings(), m_appState->isWiFiMonitoring()};
        },
        *m_workspace,
        *m_shortcuts,
        *m_notifications,
        *m_mainQueue,
        *m_childProcesses,
    });
    // Qt can tell the path of the running executable only once the application object exists, one
    // more reason for the precondition asserted above.
    m_loginItem = std::make_unique<XdgAutostartLoginItem>(XdgAutostartLoginItem::userAutostartFolder(),
                                                          QCoreApplication::applicationFilePath());
}

// Defined here and not in the header because unique_ptr needs the complete classes to delete them.
AppServices::~AppServices()
{
    // From here on current() has nothing to return, so code that runs during the teardown must not
    // go through the shared accessors.
    running = nullptr;
    // A scan of the installed applications reads the workspace on a pooled thread: it ends
    // before the services it reads.
    QThreadPool::globalInstance()->waitForDone();
    // The members go in the reverse order of building. The main queue goes last, with every job
    // it still holds unrun; the tools still running are watched by the child processes, which
    // go before it.
}

AppServices& AppServices::current()
{
    // There is no null result to test for: the caller has to be inside the life of the object.
    Q_ASSERT(running);
    return *running;
}

// Const covers the pointer and not the service behind it, so a const AppServices still gives
// access that can change the service. Where a port is returned, the conversion needs the
// definition of the Linux class, hence the includes above.
MainQueue& AppServices::mainQueue() const
{
    return *m_mainQueue;
}

UserDefaults& AppServices::userDefaults() const
{
    return *m_userDefaults;
}

NotificationCenter& AppServices::notificationCenter() const
{
    return *m_notificationCenter;
}

PersistenceManager& AppServices::persistence() const
{
    return *m_persistence;
}

// Keeps the Linux type, with which main() sets the delegate and adds the responder.
QtApplication& AppServices::application() const
{
    return *m_application;
}

Workspace& AppServices::workspace() const
{
    return *m_workspace;
}

ChildProcesses& AppServices::childProcesses() const
{
    return *m_childProcesses;
}

SystemEvents& AppServices::systemEvents() const
{
    return *m_systemEvents;
}

NotificationService& AppServices::notifications() const
{
    return *m_notifications;
}

ShortcutsManager& AppServices::shortcuts() const
{
    return *m_shortcuts;
}

USBMonitor& AppServices::usbMonitor() const
{
    return *m_usbMonitor;
}

WiFiMonitor& AppServices::wifiMonitor() const
{
    return *m_wifiMonitor;
}

AppState& AppServices::appState() const
{
    return *m_appState;
}

AppController& AppServices::appController() const
{
    return *m_appController;
}

LoginItemService& AppServices::loginItem() const
{
    return *m_loginItem;
}

ViewEnvironment AppServices::viewEnvironment() const
{
    // The values are matched by position, so their order must follow the fields of
    // ViewEnvironment. Some of the functions capture this, so the bundle and its copies must not
    // be used after this object.
    return ViewEnvironment{
        *m_appState,
        *m_persistence,
        *m_usbMonitor,
        *m_shortcuts,
        *m_appController,
        *m_workspace,
        *m_mainQueue,
        [this] { return ApplicationInfo::scanInstalledApplications(*m_desktopEntries, *m_applicationFolders); },
        [this](const QString& path) {
            // One entry is read with the same reader and folders as the full scan.
            return ApplicationInfo::fromEntry(path, *m_desktopEntries, *m_applicationFolders);
        },
        [](QWidget* parent) {
            // Runs its own event loop until the user has chosen, so other events are handled
            // meanwhile. A cancelled dialog gives a null string.
            return QFileDialog::getOpenFileName(parent,
                                                QFileDialog::tr("Choose an Application"),
                                                QStringLiteral("/usr/share/applications"),
                                                QFileDialog::tr("Desktop entries (*.desktop)"));
        },
        [](const QUrl& url) { QDesktopServices::openUrl(url); },
        *m_loginItem,
    };
}

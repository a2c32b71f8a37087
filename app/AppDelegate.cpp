/*
 * Starts the notification permission request, both monitors and the wake observer, then goes one
 * of two ways: an ordinary launch schedules a re-evaluation of the rules, a launch with
 * "-UITesting" schedules its own settings window. Deferred work that calls back into the delegate
 * holds it through a QPointer, so a job that outlives the delegate does nothing. The arguments,
 * the engine and the state are fetched through functions at the moment of use.
 */
#include "app/AppDelegate.h"

#include "app/LaunchArguments.h"
#include "core/engine/BindingEvaluating.h"
#include "core/engine/NotificationService.h"
#include "core/monitors/USBMonitor.h"
#include "core/monitors/WiFiMonitor.h"
#include "core/state/AppState.h"
#include "core/support/Console.h"
#include "platform/Application.h"
#include "platform/MainQueue.h"
#include "platform/SystemEvents.h"
#include "ui/menubar/AppCommands.h"
#include "ui/settings/SettingsWindow.h"

#include <QGuiApplication>
#include <QScreen>

using namespace std::chrono_literals;

AppDelegate::AppDelegate(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) { }

AppDelegate::~AppDelegate()
{
    // Closing does not delete the window, so the delegate does. The pointer is null when no window
    // was opened, and deleting null does nothing.
    delete m_settingsWindow.data();
}

bool AppDelegate::uiTesting() const
{
    return LaunchArguments::uiTesting(m_services.arguments());
}

void AppDelegate::applicationDidFinishLaunching()
{
    Console::printLine(QStringLiteral("🚀 [Dorvanquist] Running in RELEASE mode - debug logging disabled"));
    m_services.notifications.requestPermission();

    m_services.usbMonitor.scanDevices();
    m_services.usbMonitor.startMonitoring();

    m_services.wifiMonitor.checkLocationAuthorization();
    m_services.wifiMonitor.updateCurrentNetwork();
    m_services.wifiMonitor.startPolling();
    m_services.wifiMonitor.startEventMonitoring();

    QPointer<AppDelegate> self(this);
    m_services.systemEvents.observeWake([self] {
        if (self) {
            self->handleSystemWake();
        }
    });

    if (!uiTesting()) {
        // The device scan and the first network update have been started above; the evaluation
        // follows a second later.
        m_services.queue.asyncAfter(1000ms, [self] {
            if (self) {
                self->reevaluateAllRules();
            }
        });
        return;
    }
    // An ordinary launch has returned by now, so the seed argument has no effect without
    // "-UITesting". The seeding is queued at once and the window half a second later.
    if (LaunchArguments::seedRules(m_services.arguments())) {
        m_services.queue.async([appState = m_services.appState] { appState().seedUITestRule(); });
    }
    m_services.queue.asyncAfter(500ms, [self] {
        if (self) {
            self->openSettingsWindow();
        }
    });
}

void AppDelegate::applicationWillTerminate()
{
    m_services.usbMonitor.stopMonitoring();
    m_services.wifiMonitor.stopMonitoring();
}

void AppDelegate::applicationDidBecomeActive()
{
    if (!uiTesting()) {
        return;
    }
    QPointer<AppDelegate> self(this);
    // The window is looked up when the job runs, not when it is queued, so a window opened in
    // between by the start-up job is found instead of a second one being made.
    m_services.queue.async([self] {
        if (!self) {
            return;
        }
        if (!self->m_settingsWindow) {
            self->openSettingsWindow();
        } else if (!self->m_settingsWindow->isVisible()) {
            self->m_settingsWindow->present();
        }
    });
}

bool AppDelegate::showSettingsWindow()
{
    if (!uiTesting()) {
        return true;
    }
    QPointer<AppDelegate> self(this);
    m_services.queue.async([self] {
        if (self) {
            self->openSettingsWindow();
        }
    });
    return true;
}

void AppDelegate::openSettingsWindow()
{
    if (m_settingsWindow) {
        m_settingsWindow->present();
        m_services.application.activate();
        return;
    }
    // Kept after it is closed, so the next call shows the same window again.
    m_settingsWindow = new SettingsWindow(m_services.viewEnvironment());
    m_settingsWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    // "Settings..." with Ctrl+comma reaches this delegate through the application object.
    m_services.commands.attachTo(m_settingsWindow);
    // The available area leaves out desktop panels. With 1920 x 1040 at the origin its centre is
    // (959, 519), and a frame of 800 x 600 gets its top left corner at (560, 220).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_settingsWindow->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_settingsWindow->move(frame.topLeft());
    }
    m_settingsWindow->present();
    m_services.application.activate();
}

void AppDelegate::reevaluateAllRules()
{
    BindingEvaluating& engine = m_services.engine();
    engine.evaluateAllBindings();
    engine.evaluateAllWiFiBindings();
}

void AppDelegate::handleSystemWake()
{
    QPointer<AppDelegate> self(this);
    // Nothing cancels an earlier job: two wakes within two seconds give two evaluations.
    m_services.queue.asyncAfter(2000ms, [self] {
        if (self) {
            self->reevaluateAllRules();
        }
    });
}

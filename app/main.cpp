#include "app/AppDelegate.h"
#include "app/LaunchArguments.h"
#include "app/SettingsScene.h"
#include "app/SharedInstances.h"
#include "core/engine/AppController.h"
#include "core/engine/NotificationService.h"
#include "core/monitors/USBMonitor.h"
#include "core/monitors/WiFiMonitor.h"
#include "core/state/AppState.h"
#include "platform/MainQueue.h"
#include "platform/linux/QtApplication.h"
#include "platform/linux/UnixSignalWatcher.h"
#include "ui/menubar/TrayIcon.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvanquist"));
    QApplication::setDesktopFileName(QStringLiteral("dorvanquist"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Termination by signal or by the end of the session goes through the event loop, so the
    // monitors are always stopped in order.
    UnixSignalWatcher termination({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&termination, &UnixSignalWatcher::received, &application, &QCoreApplication::quit);

    // The state exists before the monitors' first results are posted, so it records them.
    AppState& appState = AppState::shared();

    AppDelegate delegate(AppDelegate::Services{
        NotificationService::shared(),
        USBMonitor::shared(),
        WiFiMonitor::shared(),
        SharedInstances::systemEvents(),
        MainQueue::shared(),
        Application::shared(),
        []() -> BindingEvaluating& { return AppController::shared(); },
        []() -> AppState& { return AppState::shared(); },
        [] { return SharedInstances::viewEnvironment(); },
        [] { return QCoreApplication::arguments(); },
    });
    auto& desktopApplication = static_cast<QtApplication&>(Application::shared());
    desktopApplication.setDelegate(&delegate);

    // Outside the test mode the settings scene answers "showSettingsWindow:" before the
    // delegate, as a click on a notification must open something.
    SettingsScene settingsScene(SharedInstances::viewEnvironment());
    if (!LaunchArguments::uiTesting(QCoreApplication::arguments())) {
        desktopApplication.addResponder(&settingsScene);
    }

    TrayIcon tray(appState,
                  MenuBarView::Services{
                      USBMonitor::shared(),
                      []() -> BindingEvaluating& { return AppController::shared(); },
                      Application::shared(),
                      [&settingsScene] { settingsScene.showSettingsWindow(); },
                  });
    // Without a tray the settings window is the way in, so it opens by itself.
    if (!tray.icon() && !LaunchArguments::uiTesting(QCoreApplication::arguments())) {
        MainQueue::shared().async([&settingsScene] { settingsScene.showSettingsWindow(); });
    }

    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(
        &application, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                delegate.applicationDidBecomeActive();
            }
        });
    MainQueue::shared().async([&delegate] { delegate.applicationDidFinishLaunching(); });

    application.exec();
    return 0;
}

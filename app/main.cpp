#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "app/LaunchArguments.h"
#include "app/SettingsScene.h"
#include "app/SingleInstance.h"
#include "core/engine/AppController.h"
#include "core/monitors/USBMonitor.h"
#include "core/support/Console.h"
#include "platform/linux/QtApplication.h"
#include "platform/linux/UnixSignalWatcher.h"
#include "ui/menubar/AppCommands.h"
#include "ui/menubar/NoTrayFallback.h"
#include "ui/menubar/TrayIcon.h"

#include <QApplication>
#include <QDBusConnection>

#include <csignal>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvanquist"));
    QApplication::setDesktopFileName(QStringLiteral("dorvanquist"));
    QApplication::setQuitOnLastWindowClosed(false);
    const bool uiTesting = LaunchArguments::uiTesting(QCoreApplication::arguments());

    // Once per user: a second start hands over to the running instance and ends, before it has
    // read a rule or watched a device.
    SingleInstance instance(QDBusConnection::sessionBus(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    switch (instance.claim()) {
    case SingleInstance::Claim::first:
        break;
    case SingleInstance::Claim::runningOnBus:
        if (const std::optional<QString> error = instance.askToShowSettings()) {
            Console::printLine(SingleInstance::noAnswerLine + *error);
            return 1;
        }
        Console::printLine(SingleInstance::handedOverLine);
        return 0;
    case SingleInstance::Claim::running:
        Console::printLine(SingleInstance::runningLine);
        return 0;
    }

    // Termination by signal or by the end of the session goes through the event loop, so the
    // monitors are always stopped in order.
    UnixSignalWatcher termination({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&termination, &UnixSignalWatcher::received, &application, &QCoreApplication::quit);

    // Everything below lives inside the application object's life and goes before it.
    AppServices services;
    QtApplication& desktop = services.application();

    // "Settings..." takes the road of a click on a notification: the settings scene answers it,
    // or the delegate in the test mode.
    AppCommands commands([&desktop] { desktop.showSettingsWindow(); }, [&desktop] { desktop.terminate(); });

    AppDelegate delegate(AppDelegate::Services{
        services.notifications(),
        services.usbMonitor(),
        services.wifiMonitor(),
        services.systemEvents(),
        services.mainQueue(),
        desktop,
        commands,
        [&services]() -> BindingEvaluating& { return services.appController(); },
        [&services]() -> AppState& { return services.appState(); },
        [&services] { return services.viewEnvironment(); },
        [] { return QCoreApplication::arguments(); },
    });
    desktop.setDelegate(&delegate);

    SettingsScene settingsScene(services.viewEnvironment(), commands);
    if (!uiTesting) {
        desktop.addResponder(&settingsScene);
    }
    // A second start asks for the settings as the panel's Settings does.
    instance.setShowSettings([&settingsScene] { settingsScene.showSettingsWindow(); });

    TrayIcon tray(services.appState(),
                  MenuBarView::Services{
                      services.usbMonitor(),
                      [&services]() -> BindingEvaluating& { return services.appController(); },
                      desktop,
                      [&settingsScene] { settingsScene.showSettingsWindow(); },
                  },
                  commands);
    NoTrayFallback noTray(services.mainQueue(),
                          NoTrayFallback::Hooks{
                              [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
                              [&settingsScene] { settingsScene.showSettingsWindow(); },
                              [&settingsScene] { settingsScene.closeSettingsWindow(); },
                          });
    if (!uiTesting) {
        noTray.start();
    }

    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(
        &application, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                delegate.applicationDidBecomeActive();
            }
        });
    services.mainQueue().async([&delegate] { delegate.applicationDidFinishLaunching(); });

    application.exec();
    return 0;
}

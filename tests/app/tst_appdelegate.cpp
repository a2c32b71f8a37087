/*
 * Drives the application delegate through launch, wake, test-mode windows and termination, with
 * fakes for the outside services and a main queue whose clock moves when a test advances it. Each
 * test builds its own Program, calls the delegate's methods by hand, moves the queue and reads the
 * result from the fakes, the shared state or the settings window. Delayed or posted work has no
 * effect until the queue runs.
 */
#include "app/AppDelegate.h"
#include "core/engine/NotificationService.h"
#include "core/monitors/USBMonitor.h"
#include "core/monitors/WiFiMonitor.h"
#include "core/state/AppState.h"
#include "platform/SystemEvents.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "platform/linux/QtApplication.h"
#include "tests/fakes/FakeEngineCollaborators.h"
#include "tests/fakes/FakeLocationManager.h"
#include "tests/fakes/FakeUsbRegistry.h"
#include "tests/fakes/FakeUserNotificationCenter.h"
#include "tests/fakes/FakeWifiClient.h"
#include "tests/fakes/ManualMainQueue.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TemporaryStorage.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewFixture.h"
#include "ui/menubar/AppCommands.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString startUpLine = QStringLiteral("🚀 [Dorvanquist] Running in RELEASE mode - debug logging disabled");

class FakeSystemEvents final : public SystemEvents
{
public:
    void observeWake(WakeHandler handler) override { handlers.push_back(std::move(handler)); }
    // Runs the handlers at once in registration order, without the queue. A handler must not
    // register another from inside the loop, since growing the vector would invalidate the
    // iteration.
    void wake()
    {
        for (const auto& handler : handlers) {
            handler();
        }
    }
    std::vector<WakeHandler> handlers;
};

// The delegate over fakes of every service it starts, with the manual main queue.
struct Program : TemporaryStorage
{
    explicit Program(QStringList launchArguments = {}) : arguments(std::move(launchArguments))
    {
        application.setDelegate(&delegate);
    }

    // Members are built in the order written here and destroyed in reverse. The queue and the
    // centre precede the services that take them, and the delegate comes last, so it goes away
    // while its services still exist.
    QStringList arguments;
    ManualMainQueue queue;
    NotificationCenter center{queue};
    FakeBindingEvaluator evaluator;
    FakeUsbRegistry registry;
    USBMonitor usbMonitor{registry, queue, center, [this]() -> BindingEvaluating& { return evaluator; }};
    FakeWifiClient wifi;
    FakeLocationManager location;
    WiFiMonitor wifiMonitor{wifi, location, queue, center};
    FakeUserNotificationCenter userNotifications;
    QtApplication application;
    NotificationService notifications{userNotifications, application, queue, persistence};
    FakeSystemEvents systemEvents;
    // State and delegate share one evaluator, so its pass counters add up evaluations started from
    // either side.
    AppState state{persistence, center, &evaluator};
    PosixSpawnChildProcesses processes{queue};
    ShortcutsManager shortcuts{QStringLiteral("/nonexistent/dorvanquist-shortcuts"), processes, queue};
    FakeApplicationLauncher launcher;
    FakeWorkspace workspace{queue};
    // Autostart entries land in the temporary folder, not in the user's own autostart folder.
    XdgAutostartLoginItem loginItem{folder.filePath(QStringLiteral("autostart")),
                                    QStringLiteral("/usr/bin/dorvanquist")};
    AppCommands commands{[this] { application.showSettingsWindow(); }, [this] { application.terminate(); }};
    AppDelegate delegate{AppDelegate::Services{
        notifications,
        usbMonitor,
        wifiMonitor,
        systemEvents,
        queue,
        application,
        commands,
        [this]() -> BindingEvaluating& { return evaluator; },
        [this]() -> AppState& { return state; },
        [this] {
            return ViewEnvironment{
                state, persistence, usbMonitor, shortcuts, launcher, workspace, queue, {}, {}, {}, {}, loginItem};
        },
        [this] { return arguments; },
    }};
};

} // namespace

class TestAppDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpStartsEverythingAndEvaluatesOneSecondLater();
    void eachWakeReevaluatesTwoSecondsLater();
    void launchArgumentsSelectTheTestMode_data();
    void launchArgumentsSelectTheTestMode();
    void testModeWindowIsReusedAfterClosing();
    void showSettingsWindowOpensOnlyInTheTestMode_data();
    void showSettingsWindowOpensOnlyInTheTestMode();
    void terminationStopsBothMonitors();
};

// Pins the first evaluation to exactly 1000 ms: no USB pass at 999 ms, one pass after one more.
void TestAppDelegate::startUpStartsEverythingAndEvaluatesOneSecondLater()
{
    Program program;
    // Joined before launch so that the monitor's first result already carries a network;
    // currentWiFiNetwork() is dereferenced below and must not be empty.
    program.wifi.joinNetwork(QStringLiteral("Home"));
    ConsoleCapture console;
    program.delegate.applicationDidFinishLaunching();
    QCOMPARE(console.lines().value(0), startUpLine);
    QVERIFY(program.registry.isNotifying());
    QVERIFY(program.wifi.isSubscribed());
    QCOMPARE(program.systemEvents.handlers.size(), std::size_t(1));

    program.queue.advance(999ms);
    QVERIFY(console.lines().contains(QStringLiteral("Notification permission granted: true")));
    // The monitors' first results have reached the state; nothing has been evaluated yet.
    QCOMPARE(program.state.currentWiFiNetwork()->ssid, QStringLiteral("Home"));
    // Network results that reached the state may already have caused WiFi passes, so the delayed
    // evaluation is measured as an increase of one over this count.
    const int wifiPassesFromPosts = program.evaluator.wifiPasses;
    QCOMPARE(program.evaluator.usbPasses, 0);
    program.queue.advance(1ms);
    QCOMPARE(program.evaluator.usbPasses, 1);
    QCOMPARE(program.evaluator.wifiPasses, wifiPassesFromPosts + 1);
}

// Two wakes 500 ms apart must give two passes, each 2 s after its own wake: the second neither
// cancels nor postpones the first. Counting from the first wake, the passes fall at 2000 ms and
// 2500 ms.
void TestAppDelegate::eachWakeReevaluatesTwoSecondsLater()
{
    Program program;
    program.delegate.applicationDidFinishLaunching();
    program.queue.advance(1s);
    const int before = program.evaluator.usbPasses;
    program.systemEvents.wake();
    program.queue.advance(500ms);
    program.systemEvents.wake();
    program.queue.advance(1499ms);
    QCOMPARE(program.evaluator.usbPasses, before);
    program.queue.advance(1ms);
    QCOMPARE(program.evaluator.usbPasses, before + 1);
    program.queue.advance(500ms);
    QCOMPARE(program.evaluator.usbPasses, before + 2);
}

void TestAppDelegate::launchArgumentsSelectTheTestMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<bool>("seeded");
    QTest::addRow("none") << QStringList{} << false << false;
    QTest::addRow("test mode") << QStringList{QStringLiteral("-UITesting")} << true << false;
    QTest::addRow("test mode with the seed")
        << QStringList{QStringLiteral("-UITesting"), QStringLiteral("-UITestingSeedRules")} << true << true;
    QTest::addRow("seed alone") << QStringList{QStringLiteral("-UITestingSeedRules")} << false << false;
    // Arguments are matched whole: a prefix match would take this for the test mode.
    QTest::addRow("a longer argument") << QStringList{QStringLiteral("-UITestingX")} << false << false;
}

void TestAppDelegate::launchArgumentsSelectTheTestMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, testMode);
    QFETCH(bool, seeded);
    Program program(arguments);
    program.delegate.applicationDidFinishLaunching();
    program.queue.advance(499ms);
    QVERIFY(!program.delegate.settingsWindow());
    // Now at 1499 ms, past both the window's opening and the 1 s at which a normal launch
    // evaluates, so zero passes in test mode means the evaluation was skipped and not merely late.
    program.queue.advance(1s);

    QCOMPARE(program.evaluator.usbPasses, testMode ? 0 : 1);
    QCOMPARE(program.state.bindings().size(), seeded ? 1 : 0);
    // The seed is never saved.
    QVERIFY(program.persistence.loadBindings().isEmpty());
    SettingsWindow* window = program.delegate.settingsWindow();
    QCOMPARE(window != nullptr, testMode);
    if (!window) {
        return;
    }
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(window->size(), QSize(650, 500));
    QVERIFY(window->findChild<QWidget*>(QStringLiteral("SettingsView")));
    // Manhattan length adds both offsets: 2 pixels off each way gives 4 and passes, 3 and 2 gives
    // 5 and fails.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centred, give or take the rounding of a rectangle's centre.
    QVERIFY((window->frameGeometry().center() - screenCentre).manhattanLength() <= 4);
}

// Closing must only hide the window: the same pointer is used after close() and compared after
// each way of reopening.
void TestAppDelegate::testModeWindowIsReusedAfterClosing()
{
    Program program({QStringLiteral("-UITesting")});
    program.delegate.applicationDidFinishLaunching();
    program.queue.advance(500ms);
    SettingsWindow* window = program.delegate.settingsWindow();
    QVERIFY(window);
    window->close();
    QVERIFY(!window->isVisible());
    program.delegate.applicationDidBecomeActive();
    program.queue.runUntilIdle();
    QCOMPARE(program.delegate.settingsWindow(), window);
    QVERIFY(window->isVisible());
    program.delegate.openSettingsWindow();
    QCOMPARE(program.delegate.settingsWindow(), window);

    // "Settings..." with Ctrl+comma brings the same window forward.
    window->hide();
    QAction* command = program.commands.settings();
    // A QAction's shortcut works only once the action is added to a widget, so being among the
    // window's actions is what makes Ctrl+comma respond there.
    QVERIFY(window->actions().contains(command));
    QCOMPARE(command->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    command->trigger();
    program.queue.runUntilIdle();
    QVERIFY(window->isVisible());
    QCOMPARE(program.delegate.settingsWindow(), window);
}

void TestAppDelegate::showSettingsWindowOpensOnlyInTheTestMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("normal") << QStringList{};
    QTest::addRow("test mode") << QStringList{QStringLiteral("-UITesting")};
}

// Launch is never run here, so the click handler must already be installed once Program is built,
// and a window can come only from the click.
void TestAppDelegate::showSettingsWindowOpensOnlyInTheTestMode()
{
    QFETCH(QStringList, arguments);
    Program program(arguments);
    // A click on a notification sends the action through the application object.
    program.userNotifications.responseHandler(QStringLiteral("Application Started-1.0"),
                                              UserNotificationCenter::defaultActionIdentifier);
    program.queue.runUntilIdle();
    QCOMPARE(program.delegate.settingsWindow() != nullptr, !arguments.isEmpty());
}

void TestAppDelegate::terminationStopsBothMonitors()
{
    Program program;
    program.delegate.applicationDidFinishLaunching();
    program.queue.advance(1s);
    program.delegate.applicationWillTerminate();
    QVERIFY(!program.registry.isNotifying());
    QVERIFY(!program.wifi.isSubscribed());
    // Joined after termination, with ten seconds of queue time for leftover work: a monitor still
    // listening would carry Office into the state.
    program.wifi.joinNetwork(QStringLiteral("Office"));
    program.queue.advance(10s);
    QVERIFY(!program.state.currentWiFiNetwork().has_value()
            || program.state.currentWiFiNetwork()->ssid != QStringLiteral("Office"));
}

DORVANQUIST_TEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"

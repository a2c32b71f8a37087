/*
 * Asks a real application that stops answering on the bus to quit, and checks that the main queue
 * keeps running other work meanwhile. The setup writes a desktop entry and builds the workspace on
 * a private bus; the test launches the application through that workspace and has a Launcher
 * terminate it. A task queued straight after the request looks at the captured console to see
 * whether it ran before the outcome was reported. Launcher, workspace and child processes share
 * one queue, so a wait that blocked it would hold back that task too.
 */
#include "core/engine/Launcher.h"
#include "platform/linux/DesktopEntryWorkspace.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "platform/linux/QtMainQueue.h"
#include "tests/fakes/FakeEngineCollaborators.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/workspace/PrivateSessionBus.h"
#include "tests/workspace/TestApplications.h"

#include <QTest>

#include <memory>

namespace {

constexpr int waitMs = 30000;
const auto quitApp = QStringLiteral("org.dorvanquist.QuitApp");

RuleContext quitAppContext()
{
    return RuleContext{QStringLiteral("QuitApp"),
                       QString(),
                       quitApp,
                       QStringLiteral("because Deck is connected."),
                       QStringLiteral("because Deck is no longer connected."),
                       false,
                       1.0};
}

} // namespace

// The launcher on the real workspace and main queue, quitting real applications over a private
// session bus.
class TestLauncherQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void mainQueueRunsWhileAHangingApplicationIsAsked();

private:
    // The workspace is built on the queue and the bus connection, so it is declared last and
    // destroyed first.
    std::unique_ptr<TestApplications> m_apps;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<QtMainQueue> m_queue;
    std::unique_ptr<DesktopEntryWorkspace> m_workspace;
};

void TestLauncherQuit::initTestCase()
{
    m_apps = std::make_unique<TestApplications>();
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY(m_bus->isConnected());
    TestApplications::writeEntry(quitApp + QStringLiteral(".desktop"),
                                 {QStringLiteral("Exec=%1 %2").arg(TestApplications::quitActionApp(), quitApp)});
    m_queue = std::make_unique<QtMainQueue>();
    m_workspace = std::make_unique<DesktopEntryWorkspace>(*m_queue, m_bus->connection());
}

void TestLauncherQuit::cleanup()
{
    // These variables live in the test process and reach the applications it launches, so they are
    // removed before another test can launch one.
    qunsetenv("DORVANQUIST_TEST_ACTIONS");
    qunsetenv("DORVANQUIST_TEST_HANG");
    qunsetenv("DORVANQUIST_TEST_RECORD_FILE");
    QVERIFY(m_apps->endAll());
}

// The application owns its name, lists its quit action and then never answers again: each
// question waits out its timeout, and SIGTERM goes out after them.
void TestLauncherQuit::mainQueueRunsWhileAHangingApplicationIsAsked()
{
    qputenv("DORVANQUIST_TEST_ACTIONS", "quit");
    qputenv("DORVANQUIST_TEST_HANG", "1");
    const QString record = m_apps->expectRecord();
    const QString ready = m_apps->expectReady();
    std::optional<QString> launchError = QStringLiteral("no answer");
    bool answered = false;
    m_workspace->openApplication(*m_workspace->urlForApplication(quitApp), [&](const std::optional<QString>& error) {
        launchError = error;
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, waitMs);
    QCOMPARE(launchError, std::nullopt);
    const QList<qint32> pids = m_apps->waitForReady(ready);
    QCOMPARE(pids.size(), 1);

    FakeNotificationPoster notifications;
    PosixSpawnChildProcesses processes(*m_queue);
    Launcher launcher(*m_workspace, notifications, *m_queue, processes);
    const QString terminated = QStringLiteral("      ✅ Terminated QuitApp via quit");
    ConsoleCapture console;
    launcher.terminate(quitAppContext(), false);
    // Empty until the task runs, which keeps a task that never ran apart from one that ran too
    // late (false).
    std::optional<bool> ranBeforeTheAnswer;
    // Had terminate() held this thread until the outcome, the line would already be in the console
    // here and the task would note false.
    m_queue->async([&] { ranBeforeTheAnswer = !console.lines().contains(terminated); });

    QTRY_VERIFY_WITH_TIMEOUT(console.lines().contains(terminated), waitMs);
    QCOMPARE(ranBeforeTheAnswer, std::optional<bool>(true));
    // The whole capture is compared, so an additional line or another order fails the test.
    QCOMPARE(console.lines(),
             QStringList({QStringLiteral("      Found 1 instance(s) of QuitApp"),
                          QStringLiteral("      🛑 Gracefully terminating QuitApp (PID: %1)").arg(pids.constFirst()),
                          terminated}));
    QCOMPARE(
        notifications.posts,
        QList<FakeNotificationPoster::Post>({{QStringLiteral("Application Stopped"),
                                              QStringLiteral("QuitApp was quit because Deck is no longer connected."),
                                              false}}));
    // Another process notes the signal in its own time, hence the wait. Exactly one "signal" also
    // means that no quit action was noted.
    QTRY_COMPARE_WITH_TIMEOUT(TestApplications::recordOf(record), QStringList{QStringLiteral("signal")}, waitMs);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestLauncherQuit)
#include "tst_launcherquit.moc"

/*
 * Drives the engine's controller through launching and quitting an application, and compares the
 * console lines and notifications with the exact expected text. Each test builds its own
 * EngineFixture, whose workspace pretends that entries are installed and instances run, and can be
 * told to refuse or fail. Work waits on a queue that moves only when a test runs or advances it,
 * so timeouts cost no real time. Tests that reach a kill tool also need the Qt event loop, which
 * waitForPosts turns together with the queue. A ConsoleCapture sees only what is printed after it
 * is built, so its place in a test decides which lines are compared.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace std::chrono_literals;
using Post = FakeNotificationPoster::Post;

namespace {

// Instances and installed entries are looked up by this id, so the tests register both under it.
const QString editorId = QStringLiteral("org.gnome.TextEditor");
const QString editorEntry = QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop");

// The application path is left empty, so a launch that does not find the id has nothing to fall
// back on unless the test sets appPath. The timeout is in seconds and matters only when force quit
// is allowed.
RuleContext editorContext(bool forceQuitAllowed = false, double timeout = 1.0)
{
    return RuleContext{QStringLiteral("Editor"),
                       QString(),
                       editorId,
                       QStringLiteral("because Deck is connected."),
                       QStringLiteral("because Deck is no longer connected."),
                       forceQuitAllowed,
                       timeout};
}

// Expected both for an accepted graceful quit and for an accepted forced one. A quit by the kill
// tool has a different body, so the two cannot be confused.
const Post stopped{QStringLiteral("Application Stopped"),
                   QStringLiteral("Editor was quit because Deck is no longer connected."),
                   false};
// Expected when a forced request is refused without permission to go further, and when the kill
// tool fails or cannot be started.
const Post stopFailed{QStringLiteral("Failed to Stop"),
                      QStringLiteral("Could not quit Editor. You may need to close it manually."),
                      true};

// Milliseconds of real time. It is only an upper bound, since the waits return as soon as their
// condition holds, and it must stay above the 10 seconds or so that the polling kill tool may
// take.
constexpr int patience = 30000;

// Returns the path it was given, or an empty string if the file cannot be opened, so a failure
// shows up later as a tool that does not start.
QString writeScript(const QString& path, const QString& body)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) {
        return {};
    }
    script.write((QStringLiteral("#!/bin/sh\n") + body).toUtf8());
    script.close();
    // The execute bit is what lets the script be started directly as a program.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// A stand-in for the kill tool that records its arguments and exits with the given status.
QString writeKillTool(const QTemporaryDir& folder, int status)
{
    // The file name carries the status, so status 3 gives kill-3 with its arguments in kill-3.args
    // beside it. That second file exists only if the tool has run.
    const QString path = folder.filePath(QStringLiteral("kill-%1").arg(status));
    return writeScript(path, QStringLiteral("echo \"$@\" > \"%1.args\"\nexit %2\n").arg(path).arg(status));
}

// Runs the manual queue, and the Qt event loop that sees the kill tool end, until the
// notifications number the count.
bool waitForPosts(EngineFixture& engine, qsizetype count)
{
    // The count is a minimum, so surplus notifications do not fail here; callers compare the whole
    // list afterwards. The result is false if the count is not reached in time.
    return QTest::qWaitFor(
        [&] {
            // Runs the jobs that are due without moving the clock, so that a notification waiting
            // on one of them is counted in this round.
            engine.queue.runUntilIdle();
            return engine.notifications.posts.size() >= count;
        },
        patience);
}

} // namespace

// Qt Test calls each private slot as a test, except those ending in _data, which fill the table of
// rows for the slot of the same name.
class TestLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void launchesTheRegisteredApplicationWhateverThePath();
    void launchOfTheRegisteredApplicationFails();
    void launchesFromThePathWhenNothingIsRegistered_data();
    void launchesFromThePathWhenNothingIsRegistered();
    void launchWithNothingAtThePath();
    void launchThatNeverAnswersPostsNothing();
    void quitOfAnApplicationThatIsNotRunning();
    void threeInstancesOneRefusesWithoutForceQuit();
    void refusalIsForcedAfterTheTimeout();
    void instanceThatEndsBeforeTheTimeoutIsLeftAlone();
    void twoRefusalsGiveTwoForcedQuits();
    void forcedQuitRefusedWithoutPermissionGivesUp();
    void lastResortKill_data();
    void lastResortKill();
    void lastResortKillEndsARealProcess();
    void instanceThatEndsAsItIsForcedIsNotKilled();
    void mainQueueRunsWhileTheKillToolRuns();
    void timeoutsThatGiveNoValidWait_data();
    void timeoutsThatGiveNoValidWait();
};

void TestLauncher::launchesTheRegisteredApplicationWhateverThePath()
{
    EngineFixture engine;
    engine.workspace.install(editorId, editorEntry);
    RuleContext context = editorContext();
    // Nothing is registered for this path, so opening it instead of the entry would show in
    // openedPaths.
    context.appPath = QStringLiteral("/somewhere/else");
    ConsoleCapture console;
    engine.controller->launch(context);
    // These two lines are printed before launch returns, while the outcome arrives through the
    // queue. That is why the notifications are still empty until the queue has run.
    QCOMPARE(console.lines(),
             QStringList({QStringLiteral("      🚀 Launching Editor (Bundle ID: org.gnome.TextEditor)"),
                          QStringLiteral("      📍 Found app at: ") + editorEntry}));
    QVERIFY(engine.notifications.posts.isEmpty());
    engine.queue.runUntilIdle();
    QCOMPARE(console.lines().last(), QStringLiteral("      ✅ Successfully launched Editor"));
    QCOMPARE(engine.workspace.openedPaths, QStringList{editorEntry});
    QCOMPARE(engine.notifications.posts,
             QList<Post>({{QStringLiteral("Application Started"),
                           QStringLiteral("Editor was launched because Deck is connected."),
                           false}}));
}

// The error text of the failed opening must reach both the console line and the body of the
// notification.
void TestLauncher::launchOfTheRegisteredApplicationFails()
{
    EngineFixture engine;
    engine.workspace.install(editorId, editorEntry);
    engine.workspace.failOpening(editorEntry, QStringLiteral("Failed to execute child process “nope”"));
    ConsoleCapture console;
    engine.controller->launch(editorContext());
    engine.queue.runUntilIdle();
    QCOMPARE(console.lines().last(),
             QStringLiteral("      ❌ Failed to launch Editor: Failed to execute child process “nope”"));
    QCOMPARE(engine.notifications.posts,
             QList<Post>({{QStringLiteral("Failed to Launch"),
                           QStringLiteral("Could not start Editor: Failed to execute child process “nope”"),
                           true}}));
}

// Both rows take the fallback path, and the console lines differ from those of a registered launch
// by the words "from path".
void TestLauncher::launchesFromThePathWhenNothingIsRegistered_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<Post>("post");
    QTest::addRow("started") << false << QStringLiteral("      ✅ Successfully launched Editor from path")
                             << Post{QStringLiteral("Application Started"),
                                     QStringLiteral("Editor was launched because Deck is connected."),
                                     false};
    // The body of a failed launch from the path does not carry the error text.
    QTest::addRow("failed") << true << QStringLiteral("      ❌ Failed to launch Editor from path: not executable")
                            << Post{QStringLiteral("Failed to Launch"), QStringLiteral("Could not start Editor"), true};
}

void TestLauncher::launchesFromThePathWhenNothingIsRegistered()
{
    QFETCH(bool, fails);
    QFETCH(QString, lastLine);
    QFETCH(Post, post);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("editor"));
    // The fallback requires something to exist at the path. An empty file will do, because the
    // fake workspace only records the opening.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    EngineFixture engine;
    if (fails) {
        engine.workspace.failOpening(path, QStringLiteral("not executable"));
    }
    RuleContext context = editorContext();
    context.appPath = path;
    ConsoleCapture console;
    engine.controller->launch(context);
    engine.queue.runUntilIdle();
    const QStringList lines = console.lines();
    QCOMPARE(lines.at(1), QStringLiteral("      ⚠️ Could not find app by bundle ID, trying path: ") + path);
    QCOMPARE(lines.last(), lastLine);
    QCOMPARE(engine.workspace.openedPaths, QStringList{path});
    QCOMPARE(engine.notifications.posts, QList<Post>{post});
}

// With an empty path the messages end right after "path: " and "not found at ". The failure is
// reported before launch returns, so the queue need not run.
void TestLauncher::launchWithNothingAtThePath()
{
    EngineFixture engine;
    ConsoleCapture console;
    engine.controller->launch(editorContext());
    QCOMPARE(console.lines(),
             QStringList({QStringLiteral("      🚀 Launching Editor (Bundle ID: org.gnome.TextEditor)"),
                          QStringLiteral("      ⚠️ Could not find app by bundle ID, trying path: "),
                          QStringLiteral("      ❌ App path does not exist: ")}));
    QCOMPARE(engine.notifications.posts,
             QList<Post>({{QStringLiteral("Failed to Launch"),
                           QStringLiteral("Could not start Editor: Application not found at "),
                           true}}));
    QVERIFY(engine.workspace.openedPaths.isEmpty());
}

void TestLauncher::launchThatNeverAnswersPostsNothing()
{
    EngineFixture engine;
    engine.workspace.install(editorId, editorEntry);
    engine.workspace.neverAnswer(editorEntry);
    engine.controller->launch(editorContext());
    // A minute of queue time passes at once. A launch without an answer must not be reported as a
    // success or a failure in that time.
    engine.queue.advance(60s);
    QVERIFY(engine.notifications.posts.isEmpty());
}

// Having nothing to quit is not an error: one console line, no notification, and no need to run
// the queue.
void TestLauncher::quitOfAnApplicationThatIsNotRunning()
{
    EngineFixture engine;
    ConsoleCapture console;
    engine.controller->terminate(editorContext(), false);
    QCOMPARE(console.lines(), QStringList{QStringLiteral("      ℹ️ Editor is not running")});
    QVERIFY(engine.notifications.posts.isEmpty());
}

void TestLauncher::threeInstancesOneRefusesWithoutForceQuit()
{
    EngineFixture engine;
    engine.workspace.run(editorId, 101);
    // Only the middle instance refuses, which shows that a refusal does not keep the instances
    // after it from being asked.
    engine.workspace.run(editorId, 102)->refuseQuit();
    engine.workspace.run(editorId, 103);
    ConsoleCapture console;
    engine.controller->terminate(editorContext(), false);
    engine.queue.runUntilIdle();
    QCOMPARE(console.lines(),
             QStringList({QStringLiteral("      Found 3 instance(s) of Editor"),
                          QStringLiteral("      🛑 Gracefully terminating Editor (PID: 101)"),
                          QStringLiteral("      ✅ Terminated Editor via quit"),
                          QStringLiteral("      🛑 Gracefully terminating Editor (PID: 102)"),
                          QStringLiteral("      ❌ Termination failed (force: false)"),
                          QStringLiteral("      🚫 Force quit not allowed, giving up"),
                          QStringLiteral("      🛑 Gracefully terminating Editor (PID: 103)"),
                          QStringLiteral("      ✅ Terminated Editor via quit")}));
    const Post unable{QStringLiteral("Unable to Quit"),
                      QStringLiteral("Editor could not be quit gracefully. Enable 'Force Quit' in the rule settings "
                                     "to allow forced termination."),
                      true};
    // One notification per instance, in the order they were started: 101 stopped, 102 refused, 103
    // stopped.
    QCOMPARE(engine.notifications.posts, QList<Post>({stopped, unable, stopped}));
    // Without permission to force, a refusal must not leave a delayed job behind.
    QCOMPARE(engine.queue.pendingCount(), std::size_t(0));
}

void TestLauncher::refusalIsForcedAfterTheTimeout()
{
    EngineFixture engine;
    auto instance = engine.workspace.run(editorId, 200);
    instance->refuseQuit();
    ConsoleCapture console;
    engine.controller->terminate(editorContext(true, 2.5), false);
    // Handles the refusal and schedules the forced quit, but does not move the clock, so the
    // timeout has not begun to run down.
    engine.queue.runUntilIdle();
    // Skips the count of instances and the graceful request.
    QCOMPARE(
        console.lines().mid(2),
        QStringList({QStringLiteral("      ❌ Termination failed (force: false)"),
                     QStringLiteral("      ⚡️ Force quit allowed, scheduling aggressive termination in 2.5s...")}));
    QVERIFY(engine.notifications.posts.isEmpty());

    // 2.5 s is 2500 ms, so 2499 ms must not force anything and the next millisecond must.
    engine.queue.advance(2499ms);
    QCOMPARE(instance->forceTerminateCalls, 0);
    engine.queue.advance(1ms);
    QCOMPARE(instance->forceTerminateCalls, 1);
    // Four lines came before the timeout: the two skipped above and the two compared there. The
    // instances are looked up again when it expires, hence the second count.
    QCOMPARE(console.lines().mid(4),
             QStringList({QStringLiteral("      ⏰ Timeout expired, forcing termination now"),
                          QStringLiteral("      Found 1 instance(s) of Editor"),
                          QStringLiteral("      ⚠️ FORCE TERMINATING Editor (PID: 200)"),
                          QStringLiteral("      ✅ Terminated Editor via force quit")}));
    // An accepted forced request is reported like a graceful one.
    QCOMPARE(engine.notifications.posts, QList<Post>{stopped});
}

void TestLauncher::instanceThatEndsBeforeTheTimeoutIsLeftAlone()
{
    EngineFixture engine;
    auto instance = engine.workspace.run(editorId, 300);
    instance->refuseQuit();
    engine.controller->terminate(editorContext(true, 2.5), false);
    engine.queue.runUntilIdle();
    // Built after the refusal has been handled, so only what happens at the timeout is captured.
    ConsoleCapture console;
    // The instance ends 1 s into a 2.5 s timeout, and the clock then reaches 3 s, past the moment
    // when the forced quit was due. The delayed job still runs, but finds the instance gone and
    // posts nothing.
    engine.queue.advance(1s);
    instance->end();
    engine.queue.advance(2s);
    QCOMPARE(console.lines(), QStringList{QStringLiteral("      ✅ App terminated naturally")});
    QCOMPARE(instance->forceTerminateCalls, 0);
    QVERIFY(engine.notifications.posts.isEmpty());
}

void TestLauncher::twoRefusalsGiveTwoForcedQuits()
{
    EngineFixture engine;
    engine.workspace.run(editorId, 401)->refuseQuit();
    engine.workspace.run(editorId, 402)->refuseQuit();
    engine.controller->terminate(editorContext(true, 1.0), false);
    engine.queue.runUntilIdle();
    // Each refusal schedules its own delayed job; they are not merged into one.
    QCOMPARE(engine.queue.pendingCount(), std::size_t(2));
    ConsoleCapture console;
    engine.queue.advance(1s);
    // The first forced quit forces every instance still running; the second finds none.
    QCOMPARE(console.lines(),
             QStringList({QStringLiteral("      ⏰ Timeout expired, forcing termination now"),
                          QStringLiteral("      Found 2 instance(s) of Editor"),
                          QStringLiteral("      ⚠️ FORCE TERMINATING Editor (PID: 401)"),
                          QStringLiteral("      ✅ Terminated Editor via force quit"),
                          QStringLiteral("      ⚠️ FORCE TERMINATING Editor (PID: 402)"),
                          QStringLiteral("      ✅ Terminated Editor via force quit"),
                          QStringLiteral("      ✅ App terminated naturally")}));
    // Two instances give two notifications, as the second job adds only a console line.
    QCOMPARE(engine.notifications.posts, QList<Post>({stopped, stopped}));
}

// Here the first request is already forced, as the last argument says, while the rule does not
// allow force quit. The refusal is reported before terminate returns and no SIGKILL is attempted.
void TestLauncher::forcedQuitRefusedWithoutPermissionGivesUp()
{
    EngineFixture engine;
    engine.workspace.run(editorId, 500)->refuseForceQuit();
    ConsoleCapture console;
    engine.controller->terminate(editorContext(false), true);
    QCOMPARE(console.lines().mid(2),
             QStringList({QStringLiteral("      ❌ Termination failed (force: true)"),
                          QStringLiteral("      💥 Force termination failed! App may be stuck.")}));
    QCOMPARE(engine.notifications.posts, QList<Post>{stopFailed});
}

// The expected line is a prefix, because the text after "Failed to execute kill command: " comes
// from the system and varies.
void TestLauncher::lastResortKill_data()
{
    QTest::addColumn<int>("status"); // -1: the kill tool is missing
    QTest::addColumn<QString>("line");
    QTest::addColumn<Post>("post");
    QTest::addRow("signal sent") << 0 << QStringLiteral("      ✅ SIGKILL succeeded")
                                 << Post{QStringLiteral("Application Stopped"),
                                         QStringLiteral("Editor was forcefully terminated."),
                                         false};
    QTest::addRow("status 1") << 1 << QStringLiteral("      ❌ SIGKILL failed with status 1") << stopFailed;
    QTest::addRow("status 3") << 3 << QStringLiteral("      ❌ SIGKILL failed with status 3") << stopFailed;
    // No file is written for this row, so the tool cannot be started at all, which is a different
    // failure from a tool that exits with a bad status.
    QTest::addRow("tool missing") << -1 << QStringLiteral("      ❌ Failed to execute kill command: ") << stopFailed;
}

void TestLauncher::lastResortKill()
{
    QFETCH(int, status);
    QFETCH(QString, line);
    QFETCH(Post, post);
    // Declared before the engine so that it is destroyed after it, since the tool lives in this
    // folder.
    QTemporaryDir folder;
    const QString tool = status < 0 ? folder.filePath(QStringLiteral("missing")) : writeKillTool(folder, status);
    EngineFixture engine(tool);
    auto instance = engine.workspace.run(editorId, 600);
    // Both refusals are needed to get as far as the kill tool: the first leads to the timeout, the
    // second to the last resort.
    instance->refuseQuit();
    instance->refuseForceQuit();
    engine.controller->terminate(editorContext(true, 1.0), false);
    ConsoleCapture console;
    engine.queue.advance(1s);
    QVERIFY(waitForPosts(engine, 1));
    const QStringList lines = console.lines();
    // Counted from the end, as the lines before these three do not matter here.
    QCOMPARE(lines.at(lines.size() - 3), QStringLiteral("      💥 Force termination failed! App may be stuck."));
    QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("      🔥 Attempting SIGKILL as last resort..."));
    QVERIFY2(lines.last().startsWith(line), qPrintable(lines.last()));
    if (status < 0) {
        // Some error text must follow the prefix when the tool could not be started.
        QVERIFY(lines.last().size() > line.size());
    } else {
        QFile arguments(tool + QStringLiteral(".args"));
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        // The tool gets the signal and then the pid of the instance; echo adds the newline.
        QCOMPARE(arguments.readAll(), QByteArray("-9 600\n"));
    }
    QCOMPARE(engine.notifications.posts, QList<Post>{post});
}

void TestLauncher::lastResortKillEndsARealProcess()
{
    // A real child process lends its pid to the fake instance, so the fixture's default kill tool
    // has something to hit.
    QProcess sleeper;
    sleeper.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    QVERIFY(sleeper.waitForStarted());
    EngineFixture engine;
    auto instance = engine.workspace.run(editorId, static_cast<qint32>(sleeper.processId()));
    instance->refuseQuit();
    instance->refuseForceQuit();
    engine.controller->terminate(editorContext(true, 0.5), false);
    engine.queue.advance(500ms);
    QVERIFY(waitForPosts(engine, 1));
    // The event loop that waited for the kill tool may have seen the sleeper end already.
    QTRY_COMPARE_WITH_TIMEOUT(sleeper.state(), QProcess::NotRunning, patience);
    // CrashExit means that a signal ended the sleeper. Had it slept out its 60 seconds, this would
    // be NormalExit.
    QCOMPARE(sleeper.exitStatus(), QProcess::CrashExit);
    QCOMPARE(engine.notifications.posts.last().body, QStringLiteral("Editor was forcefully terminated."));
}

// The forced request fails because the instance has just ended; its pid is then free for another
// program, which the kill tool must not hit.
void TestLauncher::instanceThatEndsAsItIsForcedIsNotKilled()
{
    QTemporaryDir folder;
    const QString tool = writeKillTool(folder, 0);
    EngineFixture engine(tool);
    auto instance = engine.workspace.run(editorId, 650);
    instance->refuseQuit();
    instance->endWhenForced();
    engine.controller->terminate(editorContext(true, 1.0), false);
    engine.queue.runUntilIdle();
    ConsoleCapture console;
    engine.queue.advance(1s);
    QCOMPARE(console.lines(),
             QStringList({QStringLiteral("      ⏰ Timeout expired, forcing termination now"),
                          QStringLiteral("      Found 1 instance(s) of Editor"),
                          QStringLiteral("      ⚠️ FORCE TERMINATING Editor (PID: 650)"),
                          QStringLiteral("      ❌ Termination failed (force: true)"),
                          QStringLiteral("      💥 Force termination failed! App may be stuck."),
                          QStringLiteral("      ✅ App terminated naturally")}));
    // Although the forced request failed, the instance is gone, so the quit counts as a success.
    QCOMPARE(engine.notifications.posts, QList<Post>{stopped});
    QVERIFY(!QFile::exists(tool + QStringLiteral(".args")));
}

// A kill tool that ends only once a job of the main queue has run: it never would while the
// main thread waited for it.
void TestLauncher::mainQueueRunsWhileTheKillToolRuns()
{
    QTemporaryDir folder;
    const QString go = folder.filePath(QStringLiteral("go"));
    // Polls for the go file 200 times, 0.05 s apart, so it gives up after about 10 seconds with
    // status 1. A blocked main thread would thus end in a failure notification and not in a hang.
    const QString tool = writeScript(
        folder.filePath(QStringLiteral("kill")),
        QStringLiteral("for i in $(seq 200); do [ -e '%1' ] && exit 0; sleep 0.05; done\nexit 1\n").arg(go));
    EngineFixture engine(tool);
    auto instance = engine.workspace.run(editorId, 660);
    instance->refuseQuit();
    instance->refuseForceQuit();
    engine.controller->terminate(editorContext(true, 1.0), false);
    engine.queue.advance(1s);
    // Queued only after the timeout has started the kill, and run by waitForPosts. Opening for
    // writing creates the empty file that the tool looks for.
    engine.queue.async([&go] { QFile(go).open(QIODevice::WriteOnly); });
    QVERIFY(waitForPosts(engine, 1));
    QCOMPARE(
        engine.notifications.posts,
        QList<Post>(
            {{QStringLiteral("Application Stopped"), QStringLiteral("Editor was forcefully terminated."), false}}));
}

// The console shows the timeout as the rule gives it, while the wait itself is brought into range:
// negative and NaN become 0, and values too large become the maximum delay of the queue.
void TestLauncher::timeoutsThatGiveNoValidWait_data()
{
    QTest::addColumn<double>("timeout");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("waitMilliseconds");
    QTest::addRow("negative") << -1.0 << QStringLiteral("-1.0") << qint64(0);
    QTest::addRow("not a number") << std::nan("") << QStringLiteral("nan") << qint64(0);
    QTest::addRow("infinite") << HUGE_VAL << QStringLiteral("inf") << qint64(MainQueue::maximumDelay.count());
    // 1e11 s is 1e20 ns, while 2^64 is about 1.8e19, so a plain conversion to 64-bit nanoseconds
    // would overflow.
    QTest::addRow("beyond 2^64 ns") << 1e11 << QStringLiteral("100000000000.0")
                                    << qint64(MainQueue::maximumDelay.count());
}

void TestLauncher::timeoutsThatGiveNoValidWait()
{
    QFETCH(double, timeout);
    QFETCH(QString, shown);
    QFETCH(qint64, waitMilliseconds);
    EngineFixture engine;
    auto instance = engine.workspace.run(editorId, 700);
    instance->refuseQuit();
    ConsoleCapture console;
    engine.controller->terminate(editorContext(true, timeout), false);
    // For a long wait the clock stops one millisecond short first, to show that the forced quit
    // comes neither early nor late.
    if (waitMilliseconds > 0) {
        engine.queue.advance(MainQueue::Duration(waitMilliseconds - 1));
        QCOMPARE(instance->forceTerminateCalls, 0);
    }
    // With a wait of 0, advancing by nothing is enough to run the jobs already due.
    engine.queue.advance(MainQueue::Duration(waitMilliseconds > 0 ? 1 : 0));
    QCOMPARE(instance->forceTerminateCalls, 1);
    QVERIFY(console.lines().contains(
        QStringLiteral("      ⚡️ Force quit allowed, scheduling aggressive termination in ") + shown
        + QStringLiteral("s...")));
}

DORVANQUIST_TEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"

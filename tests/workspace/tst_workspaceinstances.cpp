/*
 * Checks how the workspace finds running copies of an application and how those copies are asked
 * or forced to quit, using live processes. The setup writes desktop entries that reach the test
 * programs in different ways; each test then starts processes, looks them up by entry id and acts
 * on the instances it gets back. Applications report back through two channels: a ready report
 * carrying their pids, and a record of how they were asked to quit. Both are requested before the
 * start they belong to. The cleanup ends all applications, because lookups go by program and a
 * leftover process would be counted in the next test.
 */
#include "platform/linux/DesktopEntryWorkspace.h"
#include "platform/linux/ProcRunningApplication.h"
#include "platform/linux/ProcessTable.h"
#include "tests/fakes/ManualMainQueue.h"
#include "tests/support/TestEnvironment.h"
#include "tests/workspace/PrivateSessionBus.h"
#include "tests/workspace/TestApplications.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int waitMs = 30000;
const auto quitApp = QStringLiteral("org.dorvanquist.QuitApp");
// The full record of an application that got one SIGTERM and no quit action; a second signal would
// make the list longer and the comparison fail.
const QStringList signalNoted{QStringLiteral("signal")};

// The answer to a quit request, once it has come; false when it never does.
bool requestQuit(RunningApplication& instance)
{
    // Waiting runs the event loop, so an answer that arrives later through it can still come in. A
    // true result means only that the request was delivered: the process may go on running, as the
    // stubborn application does.
    std::optional<bool> answer;
    instance.terminate([&answer](bool delivered) { answer = delivered; });
    return QTest::qWaitFor([&answer] { return answer.has_value(); }, waitMs) && *answer;
}

} // namespace

// Running instances found in /proc, asked and forced to quit, with real processes: the test's
// own children, and applications that GIO launched and handed to init.
class TestWorkspaceInstances : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void foundByTheEntrysProgram_data();
    void foundByTheEntrysProgram();
    void applicationOfThreeProcessesIsOneInstance();
    void snapshotAnswersAsQueriesAtItsMomentDo();
    void shellOfAnEntryIsNotTakenForTheApplication();
    void terminateEndsAnApplicationThatQuitsOnSigterm();
    void ignoredSigtermIsDeliveredAndForceTerminateEndsIt();
    void endedProcessRefusesRequests();
    void zombieHasEnded();
    void pidOfAnotherStartIsNotTheInstance();
    void terminateUsesTheQuitActionWhereListed_data();
    void terminateUsesTheQuitActionWhereListed();
    void quitActionGoesOnlyToTheCopyOwningTheName();

private:
    QList<qint32> launch(const QString& id);
    RunningApplicationPtr onlyInstance(const QString& id);
    static void verifyEnded(RunningApplication& instance);

    // The workspace is built on the queue and the bus connection, so it is declared after them and
    // destroyed before them.
    std::unique_ptr<TestApplications> m_apps;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<ManualMainQueue> m_queue;
    std::unique_ptr<DesktopEntryWorkspace> m_workspace;
};

void TestWorkspaceInstances::initTestCase()
{
    m_apps = std::make_unique<TestApplications>();
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY(m_bus->isConnected());
    const QString terminating = TestApplications::terminatingApp();
    // The ByPath entry below names its program without a folder, so that program's folder has to
    // be on PATH. It goes in front, so that it is searched first.
    qputenv("PATH", QFile::encodeName(QFileInfo(terminating).path()) + ':' + qgetenv("PATH"));
    const QString link = m_apps->folder() + QStringLiteral("/linked-app");
    QVERIFY(QFile::link(terminating, link));

    const QString exec = QStringLiteral("Exec=") + terminating;
    // Here Exec starts the trampoline and the real program is merely its argument, so the
    // ByTryExec entry can be matched to the program through its TryExec line.
    const QString throughTrampoline = QStringLiteral("Exec=%1 %2").arg(TestApplications::trampoline(), terminating);
    TestApplications::writeEntry(QStringLiteral("org.dorvanquist.ByExec.desktop"), {exec});
    TestApplications::writeEntry(QStringLiteral("org.dorvanquist.ByPath.desktop"),
                                 {QStringLiteral("Exec=") + QFileInfo(terminating).fileName()});
    TestApplications::writeEntry(QStringLiteral("org.dorvanquist.ByLink.desktop"), {QStringLiteral("Exec=") + link});
    TestApplications::writeEntry(QStringLiteral("org.dorvanquist.ByTryExec.desktop"),
                                 {QStringLiteral("TryExec=") + terminating, throughTrampoline});
    TestApplications::writeEntry(QStringLiteral("org.dorvanquist.Forking.desktop"),
                                 {QStringLiteral("Exec=") + TestApplications::forkingApp()});
    TestApplications::writeEntry(QStringLiteral("org.dorvanquist.Stubborn.desktop"),
                                 {QStringLiteral("Exec=") + TestApplications::stubbornApp()});
    TestApplications::writeEntry(quitApp + QStringLiteral(".desktop"),
                                 {QStringLiteral("Exec=%1 %2").arg(TestApplications::quitActionApp(), quitApp)});

    // The program of this entry is the shell itself, which any number of unrelated processes may
    // be running too.
    TestApplications::writeEntry(QStringLiteral("org.dorvanquist.ShellScript.desktop"),
                                 {QStringLiteral("Exec=sh -c \"exec sleep 30\"")});

    // This queue runs its tasks when told to, which is why launch() drains it before it looks at
    // the answer.
    m_queue = std::make_unique<ManualMainQueue>();
    m_workspace = std::make_unique<DesktopEntryWorkspace>(*m_queue, m_bus->connection());
}

void TestWorkspaceInstances::cleanup()
{
    qunsetenv("DORVANQUIST_TEST_ACTIONS");
    qunsetenv("DORVANQUIST_TEST_OFF_BUS");
    qunsetenv("DORVANQUIST_TEST_RECORD_FILE");
    QVERIFY(m_apps->endAll());
}

// Opens the application as a user would and returns the pids it reports once ready. The list is
// empty when the entry is unknown or the launch fails, so callers compare its size before they
// take the first pid.
QList<qint32> TestWorkspaceInstances::launch(const QString& id)
{
    const std::optional<QString> path = m_workspace->urlForApplication(id);
    if (!path) {
        return {};
    }
    const QString ready = m_apps->expectReady();
    // Starts out as an error, so a callback that never comes counts as a failed launch; success
    // resets it to empty.
    std::optional<QString> error = QStringLiteral("no answer");
    m_workspace->openApplication(*path, [&](const std::optional<QString>& e) { error = e; });
    m_queue->runUntilIdle();
    if (error) {
        qWarning("%s", qPrintable(*error));
        return {};
    }
    return m_apps->waitForReady(ready);
}

// Null both for no instance and for several, so a caller's QVERIFY on the result proves there is
// exactly one.
RunningApplicationPtr TestWorkspaceInstances::onlyInstance(const QString& id)
{
    const QList<RunningApplicationPtr> instances = m_workspace->runningApplications(id, QString());
    return instances.size() == 1 ? instances.constFirst() : nullptr;
}

// An ended instance has to say so, answer a quit request with false and refuse to be killed. A
// failing QVERIFY leaves only this helper: the failure is recorded, but the calling test goes on.
void TestWorkspaceInstances::verifyEnded(RunningApplication& instance)
{
    QVERIFY(instance.isTerminated());
    QVERIFY(!requestQuit(instance));
    QVERIFY(!instance.forceTerminate());
}

// All four entries lead to the same executable, by full path, by bare name, by symbolic link and
// by TryExec, so one running process has to be found under each id.
void TestWorkspaceInstances::foundByTheEntrysProgram_data()
{
    QTest::addColumn<QString>("id");

    QTest::addRow("Exec program") << QStringLiteral("org.dorvanquist.ByExec");
    QTest::addRow("Exec program through PATH") << QStringLiteral("org.dorvanquist.ByPath");
    QTest::addRow("Exec program through a link") << QStringLiteral("org.dorvanquist.ByLink");
    QTest::addRow("TryExec program") << QStringLiteral("org.dorvanquist.ByTryExec");
}

// Started by the test, not by GIO, the process carries no launch environment.
void TestWorkspaceInstances::foundByTheEntrysProgram()
{
    QFETCH(QString, id);
    // Nothing may match before the start; otherwise the instance found below could be a leftover
    // of another test.
    QVERIFY(m_workspace->runningApplications(id, QString()).isEmpty());

    const QString ready = m_apps->expectReady();
    const QProcess& child = m_apps->startChild(TestApplications::terminatingApp());
    const QList<qint32> pids = m_apps->waitForReady(ready);
    QCOMPARE(pids, QList<qint32>{qint32(child.processId())});

    const RunningApplicationPtr instance = onlyInstance(id);
    QVERIFY(instance);
    QCOMPARE(instance->processIdentifier(), pids.constFirst());
    QVERIFY(!instance->isTerminated());
}

void TestWorkspaceInstances::applicationOfThreeProcessesIsOneInstance()
{
    // The application reports three pids, its first process leading. All three are alive when the
    // lookup is made, so a single instance means that they were grouped, not that two had already
    // gone.
    const QList<qint32> pids = launch(QStringLiteral("org.dorvanquist.Forking"));
    QCOMPARE(pids.size(), 3);
    for (const qint32 pid : pids) {
        QVERIFY(ProcessTable::stat(pid));
    }
    const RunningApplicationPtr instance = onlyInstance(QStringLiteral("org.dorvanquist.Forking"));
    QVERIFY(instance);
    QCOMPARE(instance->processIdentifier(), pids.constFirst());
}

void TestWorkspaceInstances::snapshotAnswersAsQueriesAtItsMomentDo()
{
    QCOMPARE(launch(QStringLiteral("org.dorvanquist.Forking")).size(), 3);
    QCOMPARE(launch(QStringLiteral("org.dorvanquist.Stubborn")).size(), 1);
    // Two running applications, one with an entry but no process, and one without an entry: the
    // empty answers have to agree as well.
    const QStringList ids{QStringLiteral("org.dorvanquist.Forking"),
                          QStringLiteral("org.dorvanquist.Stubborn"),
                          QStringLiteral("org.dorvanquist.ByExec"),
                          QStringLiteral("org.dorvanquist.Absent")};
    // Instances are separate objects in each answer, so they are compared by pid, and in order.
    const auto pidsOf = [](const QList<RunningApplicationPtr>& instances) {
        QList<qint32> pids;
        for (const RunningApplicationPtr& instance : instances) {
            pids.append(instance->processIdentifier());
        }
        return pids;
    };

    const std::unique_ptr<RunningApplicationsSnapshot> snapshot = m_workspace->runningApplicationsSnapshot();
    for (const QString& id : ids) {
        QCOMPARE(pidsOf(snapshot->runningApplications(id, QString())),
                 pidsOf(m_workspace->runningApplications(id, QString())));
    }
    // Without this check the loop above would also pass if both sides found nothing at all.
    QCOMPARE(snapshot->runningApplications(ids.at(1), QString()).size(), 1);

    // What starts after the snapshot is not in it.
    QCOMPARE(launch(QStringLiteral("org.dorvanquist.Stubborn")).size(), 1);
    QCOMPARE(snapshot->runningApplications(ids.at(1), QString()).size(), 1);
    // The live query now counts two copies where the snapshot still holds one.
    QCOMPARE(m_workspace->runningApplications(ids.at(1), QString()).size(), 2);
}

// An entry whose program is a shell must not claim every process of that shell: quitting the
// application would quit the user's unrelated shells.
void TestWorkspaceInstances::shellOfAnEntryIsNotTakenForTheApplication()
{
    // The shell blocks in "read" for as long as its input stays open, so it is certain to be
    // running during the lookup. Closing the write channel ends its input and lets it exit.
    QProcess unrelated;
    unrelated.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read line")});
    QVERIFY(unrelated.waitForStarted());
    QVERIFY(m_workspace->runningApplications(QStringLiteral("org.dorvanquist.ShellScript"), QString()).isEmpty());
    unrelated.closeWriteChannel();
    QVERIFY(unrelated.waitForFinished(waitMs));
}

void TestWorkspaceInstances::terminateEndsAnApplicationThatQuitsOnSigterm()
{
    const QString id = QStringLiteral("org.dorvanquist.ByExec");
    QCOMPARE(launch(id).size(), 1);
    const RunningApplicationPtr instance = onlyInstance(id);
    QVERIFY(instance);

    // Delivery is confirmed before the process has ended, so its end is waited for separately.
    QVERIFY(requestQuit(*instance));
    QTRY_VERIFY_WITH_TIMEOUT(instance->isTerminated(), waitMs);
    QVERIFY(m_workspace->runningApplications(id, QString()).isEmpty());
}

void TestWorkspaceInstances::ignoredSigtermIsDeliveredAndForceTerminateEndsIt()
{
    const QString id = QStringLiteral("org.dorvanquist.Stubborn");
    const QString record = m_apps->expectRecord();
    QCOMPARE(launch(id).size(), 1);
    const RunningApplicationPtr instance = onlyInstance(id);
    QVERIFY(instance);

    QVERIFY(requestQuit(*instance));
    // The signal has to be noted first. Checked any earlier, "not terminated" could hold merely
    // because the signal had not arrived yet.
    QTRY_COMPARE_WITH_TIMEOUT(TestApplications::recordOf(record), signalNoted, waitMs);
    QVERIFY(!instance->isTerminated());
    QCOMPARE(m_workspace->runningApplications(id, QString()).size(), 1);

    // The return value says that the kill was sent; the end of the process is again waited for.
    QVERIFY(instance->forceTerminate());
    QTRY_VERIFY_WITH_TIMEOUT(instance->isTerminated(), waitMs);
    QVERIFY(m_workspace->runningApplications(id, QString()).isEmpty());
}

void TestWorkspaceInstances::endedProcessRefusesRequests()
{
    const QString ready = m_apps->expectReady();
    QProcess& child = m_apps->startChild(TestApplications::terminatingApp());
    QCOMPARE(m_apps->waitForReady(ready).size(), 1);
    const RunningApplicationPtr instance = onlyInstance(QStringLiteral("org.dorvanquist.ByExec"));
    QVERIFY(instance);

    child.kill();
    // QProcess also reaps the child here, so its pid is gone from the process table. The zombie
    // test covers a process that has ended but is still listed.
    QVERIFY(child.waitForFinished(waitMs));
    verifyEnded(*instance);
}

void TestWorkspaceInstances::zombieHasEnded()
{
    // The child leaves through _exit, which skips the exit handlers and buffered output it
    // inherited from the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    QVERIFY(child > 0);
    // Until the parent waits for it, an ended child stays in /proc as a zombie. The first
    // condition guards the second, since stat() may come back empty.
    QVERIFY(
        QTest::qWaitFor([&] { return ProcessTable::stat(child) && ProcessTable::stat(child)->hasEnded(); }, waitMs));
    // Pid and start time both match the listed process, so only its state can tell that it has
    // ended. It is reaped after the checks, because reaping removes it from /proc.
    ProcRunningApplication zombie(child, ProcessTable::stat(child)->startTime, QString(), m_bus->connection());
    verifyEnded(zombie);
    ::waitpid(child, nullptr, 0);
}

void TestWorkspaceInstances::pidOfAnotherStartIsNotTheInstance()
{
    // The stubborn application survives SIGTERM and notes each one, so a request that wrongly
    // reached it would leave a trace.
    const QString id = QStringLiteral("org.dorvanquist.Stubborn");
    const QString record = m_apps->expectRecord();
    const QList<qint32> pids = launch(id);
    QCOMPARE(pids.size(), 1);
    const std::optional<ProcessTable::Stat> stat = ProcessTable::stat(pids.constFirst());
    QVERIFY(stat);

    // A pid alone does not identify a process, since the system reuses it. With a start time of
    // 5000, this instance claims 4999: same pid, different process.
    ProcRunningApplication earlier(stat->pid, stat->startTime - 1, id, m_bus->connection());
    verifyEnded(earlier);

    // Had the SIGKILL gone out, the process would be gone; had the SIGTERM, it would be noted
    // before the one that follows.
    const RunningApplicationPtr real = onlyInstance(id);
    QVERIFY(real);
    QVERIFY(requestQuit(*real));
    QTRY_COMPARE_WITH_TIMEOUT(TestApplications::recordOf(record), signalNoted, waitMs);
    QVERIFY(!real->isTerminated());
}

void TestWorkspaceInstances::terminateUsesTheQuitActionWhereListed_data()
{
    // A QVariant, because an invalid one stands for a variable that is not set at all, which
    // differs from a list without "quit".
    QTest::addColumn<QVariant>("actions");
    QTest::addColumn<bool>("onBus");
    QTest::addColumn<QString>("noted");

    QTest::addRow("quit listed") << QVariant(QStringLiteral("about,quit")) << true << QStringLiteral("action");
    QTest::addRow("quit not listed") << QVariant(QStringLiteral("about")) << true << QStringLiteral("signal");
    QTest::addRow("no list of actions") << QVariant() << true << QStringLiteral("signal");
    QTest::addRow("not on the bus") << QVariant(QStringLiteral("quit")) << false << QStringLiteral("signal");
}

// The application notes how it was asked; only the action ends it.
void TestWorkspaceInstances::terminateUsesTheQuitActionWhereListed()
{
    QFETCH(QVariant, actions);
    QFETCH(bool, onBus);
    QFETCH(QString, noted);
    if (actions.isValid()) {
        qputenv("DORVANQUIST_TEST_ACTIONS", actions.toString().toUtf8());
    }
    if (!onBus) {
        qputenv("DORVANQUIST_TEST_OFF_BUS", "1");
    }
    // The record and the variables have to be in place before the launch, as a process gets its
    // environment when it starts.
    const QString record = m_apps->expectRecord();
    QCOMPARE(launch(quitApp).size(), 1);
    const RunningApplicationPtr instance = onlyInstance(quitApp);
    QVERIFY(instance);

    QVERIFY(requestQuit(*instance));
    QTRY_COMPARE_WITH_TIMEOUT(TestApplications::recordOf(record), QStringList{noted}, waitMs);
    if (noted == QStringLiteral("action")) {
        // The quit action ends the application, while after a signal it has to be still running;
        // the two branches tell the routes apart by effect as well as by record.
        QTRY_VERIFY_WITH_TIMEOUT(instance->isTerminated(), waitMs);
    } else {
        QVERIFY(!instance->isTerminated());
    }
}

void TestWorkspaceInstances::quitActionGoesOnlyToTheCopyOwningTheName()
{
    qputenv("DORVANQUIST_TEST_ACTIONS", "quit");
    // Each copy is launched right after its own record is requested, so the two records show which
    // copy was asked. The copy launched first is the one that owns the bus name.
    const QString ownerRecord = m_apps->expectRecord();
    const QList<qint32> owner = launch(quitApp);
    QCOMPARE(owner.size(), 1);
    const QString otherRecord = m_apps->expectRecord();
    const QList<qint32> other = launch(quitApp);
    QCOMPARE(other.size(), 1);

    const QList<RunningApplicationPtr> instances = m_workspace->runningApplications(quitApp, QString());
    QCOMPARE(instances.size(), 2);
    // Picked by pid, so that the test does not depend on the order of the instances.
    const auto second = std::find_if(instances.begin(), instances.end(), [&](const RunningApplicationPtr& instance) {
        return instance->processIdentifier() == other.constFirst();
    });
    QVERIFY(second != instances.end());

    QVERIFY(requestQuit(**second));
    QTRY_COMPARE_WITH_TIMEOUT(TestApplications::recordOf(otherRecord), signalNoted, waitMs);
    // Looked at only after the other copy has noted its signal, so the request has already taken
    // effect somewhere. The owner must have noted neither an action nor a signal.
    QVERIFY(TestApplications::recordOf(ownerRecord).isEmpty());
    QVERIFY(ProcessTable::stat(owner.constFirst()));
    // A zombie would still have a stat line, so being listed is not enough to count as running.
    QVERIFY(!ProcessTable::stat(owner.constFirst())->hasEnded());
}

DORVANQUIST_TEST_GUILESS_MAIN(TestWorkspaceInstances)
#include "tst_workspaceinstances.moc"

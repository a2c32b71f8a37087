#include "core/engine/AppController.h"
#include "core/model/ApplicationInfo.h"
#include "platform/linux/DesktopEntryWorkspace.h"
#include "platform/linux/KeyFileDesktopEntryReader.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "platform/linux/ProcRunningApplication.h"
#include "platform/linux/ProcessTable.h"
#include "platform/linux/XdgApplicationFolders.h"
#include "tests/fakes/FakeEngineCollaborators.h"
#include "tests/fakes/ManualMainQueue.h"
#include "tests/fakes/TestDevices.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/workspace/PrivateSessionBus.h"
#include "tests/workspace/TestApplications.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

constexpr int waitMs = 30000;
const QString launchLine = QStringLiteral("      🚀 Action: LAUNCH App");
const QString runningLine = QStringLiteral("      ⏭️ Action: SKIP (already running)");
const QString terminateLine = QStringLiteral("      💀 Action: TERMINATE App");

DeviceAppBinding deckRule(const QString& bundleIdentifier, const QString& path)
{
    DeviceAppBinding rule;
    rule.id = QUuid::createUuid();
    rule.deviceVendorID = 0x0FD9;
    rule.deviceProductID = 0x0060;
    rule.deviceName = QStringLiteral("Deck");
    rule.appBundleIdentifier = bundleIdentifier;
    rule.appName = QStringLiteral("App");
    rule.appPath = path;
    rule.isEnabled = true;
    rule.launchOnConnect = true;
    rule.killOnDisconnect = true;
    rule.forceQuitTimeout = 1.0;
    return rule;
}

std::shared_ptr<ProcRunningApplication> pinned(qint32 pid)
{
    const std::optional<ProcessTable::Stat> stat = ProcessTable::stat(pid);
    return stat ? std::make_shared<ProcRunningApplication>(pid, stat->startTime, QString(), QDBusConnection(QString()))
                : nullptr;
}

} // namespace

// Rules evaluated by the engine against the real workspace: applications launched through GIO
// from real desktop entries, found running in /proc and asked to quit with real signals.
class TestWorkspaceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void applicationLaunchedFromItsPathIsSeenRunning_data();
    void applicationLaunchedFromItsPathIsSeenRunning();
    void programTheApplicationOpensIsNotQuitWithIt();

private:
    // One USB pass with the rule's device attached or not; the lines it printed.
    QStringList pass(bool attached);

    std::unique_ptr<TestApplications> m_apps;
    std::unique_ptr<PrivateSessionBus> m_bus;
    ManualMainQueue m_queue;
    PosixSpawnChildProcesses m_processes{m_queue};
    std::unique_ptr<DesktopEntryWorkspace> m_workspace;
    FakeUSBMonitor m_usb;
    FakeWiFiMonitor m_wifi;
    FakeShortcutsManager m_shortcuts;
    FakeNotificationPoster m_notifications;
    RuleState<DeviceAppBinding> m_rules;
    std::unique_ptr<AppController> m_controller;
};

void TestWorkspaceRules::initTestCase()
{
    m_apps = std::make_unique<TestApplications>();
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY(m_bus->isConnected());
    TestApplications::writeEntry(
        QStringLiteral("org.dorvanquist.Detaching.desktop"),
        {QStringLiteral("Exec=%1 %2").arg(TestApplications::detachingApp(), TestApplications::terminatingApp())});
    m_workspace = std::make_unique<DesktopEntryWorkspace>(m_queue, m_bus->connection());
    m_controller = std::make_unique<AppController>(AppController::Collaborators{
        m_usb,
        m_wifi,
        [this] { return m_rules; },
        [] { return RuleState<WiFiAppBinding>(); },
        *m_workspace,
        m_shortcuts,
        m_notifications,
        m_queue,
        m_processes,
    });
}

void TestWorkspaceRules::init()
{
    m_notifications.posts.clear();
}

void TestWorkspaceRules::cleanup()
{
    QVERIFY(m_apps->endAll());
}

QStringList TestWorkspaceRules::pass(bool attached)
{
    m_usb.devices.clear();
    if (attached) {
        m_usb.devices.append(makeTestDevice(0x0FD9, 0x0060, QStringLiteral("Deck")));
    }
    ConsoleCapture console;
    m_controller->evaluateAllBindings();
    // The launch's answer comes through the queue.
    m_queue.runUntilIdle();
    return console.lines();
}

void TestWorkspaceRules::applicationLaunchedFromItsPathIsSeenRunning_data()
{
    QTest::addColumn<QString>("exec");

    QTest::addRow("entry's own program") << TestApplications::terminatingApp();
    // The running executable is not the entry's program: only the launch ties it to the entry.
    QTest::addRow("through another program")
        << TestApplications::trampoline() + u' ' + TestApplications::terminatingApp();
}

// No entry is registered under the rule's id, so the engine launches the entry at its path,
// outside every applications folder. The passes that follow must see that copy running, and
// the disconnect must quit it.
void TestWorkspaceRules::applicationLaunchedFromItsPathIsSeenRunning()
{
    QFETCH(QString, exec);
    const QString folder =
        m_apps->folder() + QStringLiteral("/browsed-") + QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/org.dorvanquist.Browsed.desktop");
    QFile entry(path);
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Browsed\nExec=" + exec.toUtf8() + '\n');
    entry.close();
    // The rule is made from the record a browse for the file gives.
    const std::optional<ApplicationInfo> browsed =
        ApplicationInfo::fromEntry(path, KeyFileDesktopEntryReader(), XdgApplicationFolders());
    QVERIFY(browsed);
    QCOMPARE(browsed->id, QStringLiteral("org.dorvanquist.Browsed"));
    m_rules = {{deckRule(browsed->id, browsed->path)}, true};
    QCOMPARE(m_workspace->urlForApplication(browsed->id), std::nullopt);

    const QString ready = m_apps->expectReady();
    QVERIFY(pass(true).contains(launchLine));
    const QList<qint32> pids = m_apps->waitForReady(ready);
    QCOMPARE(pids.size(), 1);
    QCOMPARE(m_notifications.posts.size(), 1);
    QCOMPARE(m_notifications.posts.constFirst().title, QStringLiteral("Application Started"));

    for (int again = 0; again < 2; ++again) {
        const QStringList lines = pass(true);
        QVERIFY2(lines.contains(runningLine), qPrintable(lines.join(u'\n')));
        QVERIFY(!lines.contains(launchLine));
    }

    const std::shared_ptr<ProcRunningApplication> launched = pinned(pids.constFirst());
    QVERIFY(launched);
    const QStringList lines = pass(false);
    QVERIFY2(lines.contains(terminateLine), qPrintable(lines.join(u'\n')));
    QVERIFY(lines.contains(QStringLiteral("      Found 1 instance(s) of App")));
    QTRY_VERIFY_WITH_TIMEOUT(launched->isTerminated(), waitMs);
    QVERIFY(pass(false).contains(QStringLiteral("      ⏭️ Action: SKIP (already stopped)")));
}

// The program the application opened inherited its launch environment, but it is another
// program: quitting the application leaves it running.
void TestWorkspaceRules::programTheApplicationOpensIsNotQuitWithIt()
{
    m_rules = {{deckRule(QStringLiteral("org.dorvanquist.Detaching"), QString())}, true};
    const QString ready = m_apps->expectReady();
    QVERIFY(pass(true).contains(launchLine));
    const QList<qint32> pids = m_apps->waitForReady(ready);
    QCOMPARE(pids.size(), 2);
    const std::shared_ptr<ProcRunningApplication> application = pinned(pids.at(0));
    const std::shared_ptr<ProcRunningApplication> opened = pinned(pids.at(1));
    QVERIFY(application && opened);
    QVERIFY(ProcessTable::stat(pids.at(1))->parentPid != pids.at(0));

    const QStringList lines = pass(false);
    QVERIFY2(lines.contains(QStringLiteral("      Found 1 instance(s) of App")), qPrintable(lines.join(u'\n')));
    QVERIFY(lines.contains(QStringLiteral("      🛑 Gracefully terminating App (PID: %1)").arg(pids.at(0))));
    QTRY_VERIFY_WITH_TIMEOUT(application->isTerminated(), waitMs);
    // Both exit on SIGTERM; had the opened program been sent one, it would be gone by now.
    QVERIFY(!opened->isTerminated());
    QVERIFY(pass(false).contains(QStringLiteral("      ⏭️ Action: SKIP (already stopped)")));
}

DORVANQUIST_TEST_GUILESS_MAIN(TestWorkspaceRules)
#include "tst_workspacerules.moc"

#include "tests/usb/UmockdevBed.h"

#include "platform/linux/ProcessSnapshot.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/notifications/NotificationDaemonFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wifi/NetworkManagerFixture.h"
#include "tests/workspace/TestApplications.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int limitMs = 30000;

// Each rule has an application of its own: a running application is recognised by its program,
// so with one for both rules the Wi-Fi pass at start-up would quit what the USB pass launched.
const QString deviceAppId = u"org.dorvanquist.E2EDeviceApp"_s;
const QString deviceAppName = u"E2E Device App"_s;
const QString deviceName = u"E2E Stick"_s;
const QString networkAppId = u"org.dorvanquist.E2ENetworkApp"_s;
const QString networkAppName = u"E2E Network App"_s;
const QString ssid = u"DorvanquistNet"_s;

const QString startUpLine = u"🚀 [Dorvanquist] Running in RELEASE mode - debug logging disabled"_s;
const QString usbPass = u"🔍 [AppController] Evaluating all bindings..."_s;
const QString usbPassEnd = u"✅ [AppController] Evaluation complete"_s;
const QString wifiPass = u"📶 [AppController] Evaluating all WiFi bindings..."_s;
const QString wifiPassEnd = u"✅ [AppController] WiFi evaluation complete"_s;
const QString skipStopped = u"      ⏭️ Action: SKIP (already stopped)"_s;

QString launchLine(const QString& app)
{
    return u"      🚀 Action: LAUNCH "_s + app;
}

QString launchedLine(const QString& app)
{
    return u"      ✅ Successfully launched "_s + app;
}

QString terminateLine(const QString& app)
{
    return u"      💀 Action: TERMINATE "_s + app;
}

QString terminatedLine(const QString& app)
{
    return u"      ✅ Terminated "_s + app + u" via quit"_s;
}

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

QJsonObject noShortcuts()
{
    return {{u"shortcutsOnConnect"_s, QJsonArray()}, {u"shortcutsOnDisconnect"_s, QJsonArray()}};
}

bool writeJson(const QString& path, const QJsonArray& rules)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(QJsonDocument(rules).toJson(QJsonDocument::Indented)) > 0;
}

// A launched application as the test found it: the start time pins the process, so a reused
// pid does not pass for it.
struct Instance
{
    qint32 pid = 0;
    quint64 startTime = 0;

    bool hasEnded() const
    {
        const std::optional<ProcessTable::Stat> stat = ProcessTable::stat(pid);
        return !stat || stat->hasEnded() || stat->startTime != startTime;
    }
    QString program() const { return canonical(u"/proc/%1/exe"_s.arg(pid)); }
};

} // namespace

// Everything the program talks to, and the program. Destroyed in the reverse order, the program
// first, so it sees none of its peers go.
struct MainRoad
{
    NetworkManagerFixture system;
    NotificationDaemonFixture session;
    TestApplications applications;
    std::unique_ptr<UmockdevBed> bed;
    std::unique_ptr<ProgramRun> program;
    QString wifiDevice;
    QString accessPoint;
    QByteArray usbDevice;
    QString readyFile;

    ~MainRoad()
    {
        program.reset();
        // The applications belong to init once launched; any left running are ended here, also
        // those that never announced themselves.
        ProcessSnapshot::Criteria criteria;
        criteria.programs = {canonical(QStringLiteral(DORVANQUIST_E2E_DEVICE_APP)).toStdString(),
                             canonical(QStringLiteral(DORVANQUIST_E2E_NETWORK_APP)).toStdString()};
        for (const ProcessTable::Stat& process : ProcessSnapshot().instances(criteria)) {
            ::kill(process.pid, SIGKILL);
        }
    }
};

// The main road of the program from start to termination, one step per case: each step starts
// where the one before left off, so after a failed step the rest are skipped.
class TestMainRoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startUpLaunchesTheApplicationOfTheAttachedDevice();
    void detachingTheDeviceQuitsItsApplication();
    void joiningTheNetworkLaunchesItsApplication();
    void restartOfNetworkManagerKeepsTheNetworkAndItsApplication();
    void networkManagerAwayPastTheGracePeriodIsALeave();
    void wakeEvaluatesBothKindsAfterTwoSeconds();
    void sigtermStopsTheProgramCleanly();

private:
    void setUpPeers();
    void addWifiDevice();
    void writeRules();
    bool startProgram();
    ProgramRun& run() { return *m_road->program; }
    QString missing(const QString& what, qsizetype from) const;
    qsizetype notifications(const QString& summary, const QString& body);
    void waitForInstance(const QString& program, Instance& instance);
    void joinNetwork();
    qsizetype networkAppStoppedNotifications();
    void waitForNetworkAppToQuit(qsizetype pass, qsizetype notifiedBefore);

    std::unique_ptr<MainRoad> m_road;
    bool m_roadIntact = true;
    Instance m_deviceApp;
    Instance m_networkApp;
};

void TestMainRoad::initTestCase()
{
    m_road = std::make_unique<MainRoad>();
    setUpPeers();
    if (QTest::currentTestFailed()) {
        return;
    }
    writeRules();
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY2(startProgram(), qPrintable(run().process().errorString()));
}

void TestMainRoad::setUpPeers()
{
    MainRoad& road = *m_road;
    QVERIFY2(road.system.isBusRunning(), "no private bus for the system");
    QVERIFY(road.system.start());
    QVERIFY(
        road.system.session().startTemplate(u"logind"_s, u"org.freedesktop.login1"_s, DbusMockSession::Bus::System));
    QVERIFY2(road.session.isRunning(), "no notification daemon on a private session bus");

    addWifiDevice();
    if (QTest::currentTestFailed()) {
        return;
    }

    // After the buses, so none of their processes runs on the testbed.
    road.bed = std::make_unique<UmockdevBed>();
    QVERIFY2(UmockdevBed::isMocked(), "run the test under umockdev-wrapper");
    road.usbDevice = road.bed->add(u"1-1"_s,
                                   {u"idVendor"_s,
                                    u"0781"_s,
                                    u"idProduct"_s,
                                    u"5583"_s,
                                    u"manufacturer"_s,
                                    u"SanDisk"_s,
                                    u"product"_s,
                                    u"Ultra Fit"_s,
                                    u"serial"_s,
                                    u"E2E0001"_s,
                                    u"busnum"_s,
                                    u"1"_s,
                                    u"devpath"_s,
                                    u"1"_s});
    QVERIFY(!road.usbDevice.isEmpty());
}

void TestMainRoad::addWifiDevice()
{
    MainRoad& road = *m_road;
    // One Wi-Fi device, disconnected (30), that has joined nothing yet; the template has no
    // ActiveAccessPoint of its own.
    const QDBusMessage added = road.system.session().callMock(NetworkManagerFixture::busName,
                                                              NetworkManagerFixture::managerPath,
                                                              u"AddWiFiDevice"_s,
                                                              {u"wlan0"_s, u"wlan0"_s, 30});
    QCOMPARE(added.type(), QDBusMessage::ReplyMessage);
    road.wifiDevice = added.arguments().constFirst().toString();
    const QDBusMessage property = road.system.session().callMock(
        NetworkManagerFixture::busName,
        road.wifiDevice,
        u"AddProperty"_s,
        {u"org.freedesktop.NetworkManager.Device.Wireless"_s,
         u"ActiveAccessPoint"_s,
         QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(u"/"_s))))});
    QCOMPARE(property.type(), QDBusMessage::ReplyMessage);
    road.accessPoint = road.system.addAccessPoint(road.wifiDevice, u"e2e_ap"_s, ssid, u"02:00:00:00:00:01"_s);
    QVERIFY(!road.accessPoint.isEmpty());
}

void TestMainRoad::writeRules()
{
    const QString deviceEntry = TestApplications::writeEntry(deviceAppId + u".desktop"_s,
                                                             {u"Exec="_s + QStringLiteral(DORVANQUIST_E2E_DEVICE_APP)});
    const QString networkEntry = TestApplications::writeEntry(
        networkAppId + u".desktop"_s, {u"Exec="_s + QStringLiteral(DORVANQUIST_E2E_NETWORK_APP)});
    QVERIFY(!deviceEntry.isEmpty() && !networkEntry.isEmpty());

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Dorvanquist/"_s;
    const QJsonObject usbRule{
        {u"id"_s, u"6F1C1B2E-0B5D-4C84-9E43-2A7D6B1E0C01"_s},
        {u"deviceVendorID"_s, 0x0781},
        {u"deviceProductID"_s, 0x5583},
        {u"deviceName"_s, deviceName},
        {u"appBundleIdentifier"_s, deviceAppId},
        {u"appName"_s, deviceAppName},
        {u"appPath"_s, deviceEntry},
        {u"isEnabled"_s, true},
        {u"killOnDisconnect"_s, true},
        {u"launchOnConnect"_s, true},
        {u"forceQuitAllowed"_s, false},
        {u"forceQuitTimeout"_s, 1.0},
        {u"shortcuts"_s, noShortcuts()},
    };
    const QJsonObject wifiRule{
        {u"id"_s, u"0D3E5A77-91B4-4F0A-8C2E-5B6A7C8D9E02"_s},
        {u"ssid"_s, ssid},
        {u"appBundleIdentifier"_s, networkAppId},
        {u"appName"_s, networkAppName},
        {u"appPath"_s, networkEntry},
        {u"isEnabled"_s, true},
        {u"launchOnConnect"_s, true},
        {u"killOnDisconnect"_s, true},
        {u"forceQuitAllowed"_s, false},
        {u"forceQuitTimeout"_s, 1.0},
        {u"shortcuts"_s, noShortcuts()},
    };
    QVERIFY(writeJson(folder + u"bindings.json"_s, QJsonArray{usbRule}));
    QVERIFY(writeJson(folder + u"wifi-bindings.json"_s, QJsonArray{wifiRule}));
}

bool TestMainRoad::startProgram()
{
    MainRoad& road = *m_road;
    // The program inherits the isolated HOME and XDG folders, XDG_DATA_DIRS, the ready file, and
    // umockdev's LD_PRELOAD and UMOCKDEV_DIR.
    road.readyFile = road.applications.expectReady();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, road.session.session().address());
    environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, road.system.session().address());
    // Would move the rule files to a folder named after the pid.
    environment.remove(u"XCTestConfigurationFilePath"_s);
    road.program = std::make_unique<ProgramRun>();
    return road.program->start(QStringLiteral(DORVANQUIST_EXECUTABLE), environment);
}

void TestMainRoad::init()
{
    if (!m_roadIntact || !m_road || !m_road->program) {
        QSKIP("an earlier step failed");
    }
}

void TestMainRoad::cleanup()
{
    if (QTest::currentTestFailed()) {
        m_roadIntact = false;
        if (m_road && m_road->program) {
            qWarning("The program's output so far:%s", qPrintable(run().transcript()));
        }
    }
}

void TestMainRoad::cleanupTestCase()
{
    m_road.reset();
}

QString TestMainRoad::missing(const QString& what, qsizetype from) const
{
    return u"no line \""_s + what + u"\" after line "_s + QString::number(from) + u"; the output since:"_s
        + m_road->program->transcript(from);
}

qsizetype TestMainRoad::notifications(const QString& summary, const QString& body)
{
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    qsizetype matches = 0;
    for (const QVariantList& call : m_road->session.notifyCalls()) {
        matches += call.size() > 4 && call.at(3).toString() == summary && call.at(4).toString() == body ? 1 : 0;
    }
    return matches;
}

void TestMainRoad::waitForInstance(const QString& program, Instance& instance)
{
    const QList<qint32> pids = m_road->applications.waitForReady(m_road->readyFile);
    QCOMPARE(pids.size(), 1);
    // The next application launched announces itself in the same file.
    QVERIFY(QFile::remove(m_road->readyFile));
    const std::optional<ProcessTable::Stat> stat = ProcessTable::stat(pids.first());
    QVERIFY(stat && !stat->hasEnded());
    instance = {pids.first(), stat->startTime};
    QCOMPARE(instance.program(), canonical(program));
}

// Waits for the test's `program` to print the line at or after line `from` and names where it came, or
// fails the test with the output since `from`.
#define WAIT_FOR_LINE(index, line, from)                                                                               \
    const qsizetype index = program.waitFor((line), (from));                                                           \
    QVERIFY2(index >= 0, qPrintable(missing((line), (from))))

void TestMainRoad::startUpLaunchesTheApplicationOfTheAttachedDevice()
{
    ProgramRun& program = run();
    WAIT_FOR_LINE(startUp, startUpLine, 0);
    WAIT_FOR_LINE(pass, usbPass, startUp);
    const qint64 delayMs = program.lines().at(pass).atMs - program.lines().at(startUp).atMs;
    qInfo("start-up line to the first USB pass: %lld ms", delayMs);
    QVERIFY2(delayMs >= 800 && delayMs <= 3000, qPrintable(QString::number(delayMs)));

    WAIT_FOR_LINE(launch, launchLine(deviceAppName), pass);
    WAIT_FOR_LINE(launched, launchedLine(deviceAppName), launch);
    waitForInstance(QStringLiteral(DORVANQUIST_E2E_DEVICE_APP), m_deviceApp);
    if (QTest::currentTestFailed()) {
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(
        notifications(u"Application Started"_s,
                      deviceAppName + u" was launched because "_s + deviceName + u" is connected."_s),
        1,
        limitMs);

    // The same start-up evaluation runs the Wi-Fi rules, which find no network and leave the
    // device's application alone.
    WAIT_FOR_LINE(wifi, wifiPass, pass);
    WAIT_FOR_LINE(wifiEnd, wifiPassEnd, wifi);
    QCOMPARE(program.count(u"   📶 Current SSID: 'none'"_s, wifi, wifiEnd), 1);
    QCOMPARE(program.count(skipStopped, wifi, wifiEnd), 1);
    QVERIFY(!m_deviceApp.hasEnded());
    QCOMPARE(program.count(u"Notification permission granted: true"_s), 1);
}

void TestMainRoad::detachingTheDeviceQuitsItsApplication()
{
    ProgramRun& program = run();
    // The monitor listens by now: it starts before the first pass, which has run.
    const qsizetype from = program.lineCount();
    const qint64 detachedAt = program.now();
    m_road->bed->remove(m_road->usbDevice);

    WAIT_FOR_LINE(pass, usbPass, from);
    const qint64 delayMs = program.lines().at(pass).atMs - detachedAt;
    qInfo("detach to the USB pass: %lld ms", delayMs);
    QVERIFY2(delayMs >= 400 && delayMs <= 2500, qPrintable(QString::number(delayMs)));
    WAIT_FOR_LINE(terminate, terminateLine(deviceAppName), pass);
    WAIT_FOR_LINE(terminated, terminatedLine(deviceAppName), terminate);
    QTRY_COMPARE_WITH_TIMEOUT(
        notifications(u"Application Stopped"_s,
                      deviceAppName + u" was quit because "_s + deviceName + u" is no longer connected."_s),
        1,
        limitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_deviceApp.hasEnded(), limitMs);
}

void TestMainRoad::joinNetwork()
{
    ProgramRun& program = run();
    const qsizetype joined = program.lineCount();
    const qsizetype started = notifications(
        u"Application Started"_s, networkAppName + u" was launched because you connected to '"_s + ssid + u"'."_s);
    QVERIFY(m_road->system.setActiveAccessPoint(m_road->wifiDevice, m_road->accessPoint));

    // Joining is told twice, and each telling has the Wi-Fi rules evaluated; the second finds the
    // application already running.
    const qsizetype secondEnd = program.waitFor(wifiPassEnd, joined, 2);
    QVERIFY2(secondEnd >= 0, qPrintable(missing(wifiPassEnd + u" (twice)"_s, joined)));
    QCOMPARE(program.count(wifiPass, joined, secondEnd), 2);
    QCOMPARE(program.count(u"   📶 Current SSID: '"_s + ssid + u'\'', joined, secondEnd), 2);
    QCOMPARE(program.count(launchLine(networkAppName), joined, secondEnd), 1);
    QCOMPARE(program.count(u"      ⏭️ Action: SKIP (already running)"_s, joined, secondEnd), 1);
    WAIT_FOR_LINE(launched, launchedLine(networkAppName), joined);
    waitForInstance(QStringLiteral(DORVANQUIST_E2E_NETWORK_APP), m_networkApp);
    if (QTest::currentTestFailed()) {
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(
        notifications(u"Application Started"_s,
                      networkAppName + u" was launched because you connected to '"_s + ssid + u"'."_s),
        started + 1,
        limitMs);
}

qsizetype TestMainRoad::networkAppStoppedNotifications()
{
    return notifications(u"Application Stopped"_s,
                         networkAppName + u" was quit because you left '"_s + ssid + u"'."_s);
}

// From the Wi-Fi pass that finds the network left: the application of the network is quit, and
// one more notification says so than were counted before the leave.
void TestMainRoad::waitForNetworkAppToQuit(qsizetype pass, qsizetype notifiedBefore)
{
    ProgramRun& program = run();
    WAIT_FOR_LINE(terminate, terminateLine(networkAppName), pass);
    QCOMPARE(program.count(u"   📶 Current SSID: 'none'"_s, pass, terminate), 1);
    WAIT_FOR_LINE(terminated, terminatedLine(networkAppName), terminate);
    WAIT_FOR_LINE(end, wifiPassEnd, terminate);
    QTRY_COMPARE_WITH_TIMEOUT(networkAppStoppedNotifications(), notifiedBefore + 1, limitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_networkApp.hasEnded(), limitMs);
}

void TestMainRoad::joiningTheNetworkLaunchesItsApplication()
{
    joinNetwork();
}

void TestMainRoad::restartOfNetworkManagerKeepsTheNetworkAndItsApplication()
{
    ProgramRun& program = run();
    const qsizetype restarted = program.lineCount();
    QVERIFY(m_road->system.stop());
    QVERIFY(m_road->system.start());
    // The new instance finds the device again, at first without a network, then joined.
    addWifiDevice();
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(m_road->system.setActiveAccessPoint(m_road->wifiDevice, m_road->accessPoint));

    // Nothing is evaluated until the new instance says the network is left, and the application
    // launched before the restart is the one quit then.
    const qsizetype left = program.lineCount();
    const qsizetype notified = networkAppStoppedNotifications();
    QVERIFY(m_road->system.setActiveAccessPoint(m_road->wifiDevice, QString()));
    WAIT_FOR_LINE(pass, wifiPass, restarted);
    QVERIFY2(pass >= left, qPrintable(u"a Wi-Fi pass before the leave:"_s + program.transcript(restarted)));
    waitForNetworkAppToQuit(pass, notified);
    QCOMPARE(program.count(launchLine(networkAppName), restarted), 0);
}

void TestMainRoad::networkManagerAwayPastTheGracePeriodIsALeave()
{
    joinNetwork();
    if (QTest::currentTestFailed()) {
        return;
    }
    ProgramRun& program = run();
    const qsizetype gone = program.lineCount();
    const qint64 goneAt = program.now();
    const qsizetype notified = networkAppStoppedNotifications();
    QVERIFY(m_road->system.stop());

    WAIT_FOR_LINE(pass, wifiPass, gone);
    const qint64 delayMs = program.lines().at(pass).atMs - goneAt;
    qInfo("NetworkManager gone to the Wi-Fi pass: %lld ms", delayMs);
    // The grace period is 8 s.
    QVERIFY2(delayMs >= 7900 && delayMs <= 12000, qPrintable(QString::number(delayMs)));
    waitForNetworkAppToQuit(pass, notified);
}

void TestMainRoad::wakeEvaluatesBothKindsAfterTwoSeconds()
{
    ProgramRun& program = run();
    DbusMockSession& system = m_road->system.session();
    const auto prepareForSleep = [&system](bool start) {
        return system.emitSignal(u"org.freedesktop.login1"_s,
                                 u"/org/freedesktop/login1"_s,
                                 u"org.freedesktop.login1.Manager"_s,
                                 u"PrepareForSleep"_s,
                                 u"b"_s,
                                 {start});
    };
    const qsizetype from = program.lineCount();
    // Going to sleep evaluates nothing; a pass it caused would show up before the wake's.
    QVERIFY(prepareForSleep(true));
    const qint64 wokeAt = program.now();
    QVERIFY(prepareForSleep(false));

    WAIT_FOR_LINE(pass, usbPass, from);
    const qint64 delayMs = program.lines().at(pass).atMs - wokeAt;
    qInfo("wake to the USB pass: %lld ms", delayMs);
    QVERIFY2(delayMs >= 1800 && delayMs <= 4500, qPrintable(QString::number(delayMs)));
    WAIT_FOR_LINE(wifi, wifiPass, pass);
    WAIT_FOR_LINE(wifiEnd, wifiPassEnd, wifi);
    QCOMPARE(program.count(usbPass, from), 1);
    QCOMPARE(program.count(wifiPass, from), 1);
    // Both applications were quit before, and nothing is attached or joined (NetworkManager is
    // gone).
    QCOMPARE(program.count(skipStopped, pass, wifiEnd), 2);
}

void TestMainRoad::sigtermStopsTheProgramCleanly()
{
    ProgramRun& program = run();
    program.process().terminate();
    QVERIFY(program.waitForExit(limitMs));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);

    // The whole run: no event was taken twice and nothing ran that the steps did not cause.
    QCOMPARE(program.count(startUpLine), 1);
    QCOMPARE(program.count(usbPass), 3);
    QCOMPARE(program.count(wifiPass), 8);
    QCOMPARE(program.count(launchLine(deviceAppName)), 1);
    QCOMPARE(program.count(launchLine(networkAppName)), 2);
    QCOMPARE(program.count(terminateLine(deviceAppName)), 1);
    QCOMPARE(program.count(terminateLine(networkAppName)), 2);
    QCOMPARE(m_road->session.notifyCalls().size(), 6);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestMainRoad)

#include "tst_mainroad.moc"

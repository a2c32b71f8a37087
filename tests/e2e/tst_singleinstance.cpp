#include "tests/e2e/ProgramRun.h"
#include "tests/support/DbusMockSession.h"
#include "tests/support/StatusNotifierWatcherMock.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int limitMs = 30000;
const QString busName = u"org.dorvanquist.Dorvanquist"_s;
const QString startUpLine = u"🚀 [Dorvanquist] Running in RELEASE mode - debug logging disabled"_s;
const QString handedOverLine = u"Dorvanquist is already running; its settings window was brought forward."_s;
const QString runningLine = u"Dorvanquist is already running."_s;

// Whether a window titled "Settings" is shown on the X server, as the desktop sees it.
bool settingsWindowShown()
{
    QProcess search;
    search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Settings$"_s});
    return search.waitForFinished(limitMs) && search.exitCode() == 0
        && !search.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

// Two real copies of the program for one user: the second hands over to the first and ends.
// On Xvfb's X server, with a tray on a private session bus, so no window opens unless asked.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void secondStartShowsTheSettingsOfTheRunningOneAndEnds();
    void withoutASessionBusTheLockKeepsTheSecondOut();
    void anotherUsersCallIsRefused();

private:
    QProcessEnvironment environment(const QString& sessionBus) const;

    std::unique_ptr<DbusMockSession> m_session;
};

void TestSingleInstance::initTestCase()
{
    m_session = std::make_unique<DbusMockSession>();
    QVERIFY(m_session->isRunning());
    QVERIFY(StatusNotifierWatcherMock::start(*m_session));
}

QProcessEnvironment TestSingleInstance::environment(const QString& sessionBus) const
{
    // Both copies share the isolated HOME, XDG folders and runtime folder of this test.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, sessionBus);
    // The machine's system bus is not the test's affair: no NetworkManager and no logind here.
    environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, m_session->address());
    environment.remove(u"XCTestConfigurationFilePath"_s);
    return environment;
}

void TestSingleInstance::secondStartShowsTheSettingsOfTheRunningOneAndEnds()
{
    ProgramRun first;
    QVERIFY(first.start(QStringLiteral(DORVANQUIST_EXECUTABLE), environment(m_session->address())));
    QVERIFY2(first.waitFor(startUpLine) >= 0, qPrintable(first.transcript()));
    QDBusConnectionInterface* bus = m_session->controlConnection().interface();
    QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(busName).value(), limitMs);
    QVERIFY(!settingsWindowShown());

    ProgramRun second;
    QVERIFY(second.start(QStringLiteral(DORVANQUIST_EXECUTABLE), environment(m_session->address())));
    QVERIFY(second.waitForExit(limitMs));
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 0);
    QCOMPARE(second.count(handedOverLine), 1);
    QCOMPARE(second.lineCount(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(settingsWindowShown(), limitMs);
    QCOMPARE(first.process().state(), QProcess::Running);
    QCOMPARE(first.count(startUpLine), 1);

    first.process().terminate();
    QVERIFY(first.waitForExit(limitMs));
    QCOMPARE(first.process().exitCode(), 0);
    // The name goes with the instance, so the next start is the one instance again.
    QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(busName).value(), limitMs);
}

void TestSingleInstance::withoutASessionBusTheLockKeepsTheSecondOut()
{
    const QString noBus = u"unix:path="_s + TestEnvironment::root() + u"/no-bus-here"_s;
    ProgramRun first;
    QVERIFY(first.start(QStringLiteral(DORVANQUIST_EXECUTABLE), environment(noBus)));
    QVERIFY2(first.waitFor(startUpLine) >= 0, qPrintable(first.transcript()));

    ProgramRun second;
    QVERIFY(second.start(QStringLiteral(DORVANQUIST_EXECUTABLE), environment(noBus)));
    QVERIFY(second.waitForExit(limitMs));
    QCOMPARE(second.process().exitCode(), 0);
    QCOMPARE(second.count(runningLine), 1);
    QCOMPARE(second.count(startUpLine), 0);

    // Once the first has ended, the lock is free again.
    first.process().terminate();
    QVERIFY(first.waitForExit(limitMs));
    ProgramRun third;
    QVERIFY(third.start(QStringLiteral(DORVANQUIST_EXECUTABLE), environment(noBus)));
    QVERIFY2(third.waitFor(startUpLine) >= 0, qPrintable(third.transcript()));
    third.process().terminate();
    QVERIFY(third.waitForExit(limitMs));
}

// A session bus that admits every user of the machine, as a misconfigured one might: a call
// from another user is refused and shows nothing; the same call from this user is answered.
// Calling as another user takes root, so elsewhere the test is skipped.
void TestSingleInstance::anotherUsersCallIsRefused()
{
    if (::getuid() != 0) {
        QSKIP("calling as another user needs root");
    }
    DbusMockSession open(DbusMockSession::Users::Everyone);
    QVERIFY(open.isRunning());
    QVERIFY(StatusNotifierWatcherMock::start(open));
    ProgramRun first;
    QVERIFY(first.start(QStringLiteral(DORVANQUIST_EXECUTABLE), environment(open.address())));
    QVERIFY2(first.waitFor(startUpLine) >= 0, qPrintable(first.transcript()));
    QTRY_VERIFY_WITH_TIMEOUT(open.controlConnection().interface()->isServiceRegistered(busName).value(), limitMs);

    const auto call = [&](const QStringList& asUser) {
        QProcess send;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, open.address());
        send.setProcessEnvironment(environment);
        const QStringList command{u"dbus-send"_s,
                                  u"--session"_s,
                                  u"--print-reply"_s,
                                  u"--dest="_s + busName,
                                  u"/org/dorvanquist/Dorvanquist"_s,
                                  u"org.dorvanquist.Dorvanquist.ShowSettings"_s};
        const QStringList whole = asUser + command;
        send.start(whole.first(), whole.mid(1));
        send.waitForFinished(limitMs);
        return std::pair{send.exitCode(), QString::fromUtf8(send.readAllStandardError())};
    };

    const auto [refusedCode, refusal] =
        call({u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"--inh-caps=-all"_s});
    QVERIFY2(refusedCode != 0, qPrintable(refusal));
    QVERIFY2(refusal.contains(u"org.freedesktop.DBus.Error.AccessDenied"_s), qPrintable(refusal));
    // Shown at once after an answer; a second is long enough to see one that should not be.
    QTest::qWait(1000);
    QVERIFY(!settingsWindowShown());

    const auto [answeredCode, error] = call({});
    QVERIFY2(answeredCode == 0, qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(settingsWindowShown(), limitMs);
    first.process().terminate();
    QVERIFY(first.waitForExit(limitMs));
}

DORVANQUIST_TEST_GUILESS_MAIN(TestSingleInstance)

#include "tst_singleinstance.moc"

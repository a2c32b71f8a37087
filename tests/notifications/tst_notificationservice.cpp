/*
 * Checks how posts, permission requests and click responses pass between NotificationService and a
 * notification center. Before each test, init() builds the settings storage, a settings responder
 * and the application object, and the test adds its own queue, center and service on top. Tests
 * that look at what a daemon receives or answers use the Qt queue and wait for the outcome. The
 * others call the fake center's handler or read the requests it recorded, with a manual queue that
 * runs only on demand. The service goes away before the center and the queue it was built with.
 */
#include "core/engine/NotificationService.h"
#include "core/storage/PersistenceManager.h"
#include "platform/linux/FreedesktopNotificationCenter.h"
#include "platform/linux/QSettingsUserDefaults.h"
#include "platform/linux/QtApplication.h"
#include "platform/linux/QtMainQueue.h"
#include "tests/fakes/FakeUserNotificationCenter.h"
#include "tests/fakes/ManualMainQueue.h"
#include "tests/notifications/NotificationDaemonFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

// An upper bound for waits that depend on the daemon. The QTRY macros return as soon as their
// condition holds, so a long limit costs time only when a test fails.
constexpr int limitMs = 10000;

// Wall-clock seconds with their fraction, on the same scale as the time inside a request
// identifier, so the two can be compared directly. A steady clock would not do, because it does
// not count from 1970.
double secondsSince1970()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

// Stands for the settings window's owner in the responder chain.
class SettingsWindowOwner : public QObject, public SettingsResponder
{
    Q_OBJECT

public:
    // Returning true tells the application that the action is handled.
    bool showSettingsWindow() override
    {
        ++shown;
        return true;
    }

    int shown = 0;
};

// The service on the real road (center, daemon, application object, Qt main queue) where the
// daemon shows the outcome, and on a fake center for what only the service knows.
class TestNotificationService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void clickOnANotificationShowsTheSettings();
    void onlyAClickOnTheNotificationItselfShowsTheSettings_data();
    void onlyAClickOnTheNotificationItselfShowsTheSettings();
    void responsesStopWithTheService();
    void postingHonoursTheShowNotificationsSetting();
    void permissionAnswerIsPrinted_data();
    void permissionAnswerIsPrinted();
    void postPrintsOnlyAFailure();
    void requestCarriesSeverityAndTitleWithTime_data();
    void requestCarriesSeverityAndTitleWithTime();
    void postsOfOneTitleAtDifferentTimesGetDifferentIdentifiers();

private:
    // Listed from the bottom up: the defaults live in a file in the folder, the settings use the
    // defaults, and the application is given a pointer to the responder.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QSettingsUserDefaults> m_defaults;
    std::unique_ptr<PersistenceManager> m_settings;
    std::unique_ptr<SettingsWindowOwner> m_responder;
    std::unique_ptr<QtApplication> m_application;
};

// Qt Test runs this before each test function and each data row, so a changed setting or a click
// count does not carry over into the next one.
void TestNotificationService::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_defaults = std::make_unique<QSettingsUserDefaults>(m_folder->filePath(QStringLiteral("Dorvanquist.conf")));
    m_settings = std::make_unique<PersistenceManager>(*m_defaults);
    m_responder = std::make_unique<SettingsWindowOwner>();
    m_application = std::make_unique<QtApplication>();
    // The application gets a plain pointer; the responder stays owned by the fixture.
    m_application->addResponder(m_responder.get());
}

// Releases users before the things they use, the reverse of init(). Resetting an empty pointer
// does nothing, so this also works when init() stopped early on a bad folder.
void TestNotificationService::cleanup()
{
    m_application.reset();
    m_responder.reset();
    m_settings.reset();
    m_defaults.reset();
    m_folder.reset();
}

// Follows one notification all the way round: the post goes out to the daemon, and the daemon's
// click comes back through the center and the service to the responder.
void TestNotificationService::clickOnANotificationShowsTheSettings()
{
    NotificationDaemonFixture daemon;
    QVERIFY(daemon.isRunning());
    QtMainQueue queue;
    FreedesktopNotificationCenter center(daemon.session().connection(QStringLiteral("center")), queue);
    NotificationService service(center, *m_application, queue, *m_settings);

    service.post(
        QStringLiteral("Application Started"), QStringLiteral("Safari was launched because it connected"), false);
    // The click below names notification 1, so the post has to reach the daemon first.
    QTRY_COMPARE_WITH_TIMEOUT(daemon.notifyCalls().size(), 1, limitMs);

    // The daemon has the notification once it logs the call, but the center may not have read
    // the id from the answer yet; a click before that is not ours to take, so the daemon clicks
    // again until the settings come up.
    QTRY_VERIFY_WITH_TIMEOUT(m_responder->shown > 0 || !daemon.invokeAction(1, QStringLiteral("default")), limitMs);
    // The wait above also ends when invokeAction() reports failure. This check separates that case
    // from a click that really brought up the settings.
    QVERIFY(m_responder->shown > 0);
}

void TestNotificationService::onlyAClickOnTheNotificationItselfShowsTheSettings_data()
{
    // The key "default" is what the desktop notification standard uses for a click on the
    // notification itself; other keys belong to its buttons. An empty key stands for a response
    // without an action.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("shown");
    QTest::addRow("click") << QStringLiteral("default") << 1;
    QTest::addRow("another action") << QStringLiteral("Open Settings") << 0;
    QTest::addRow("no action") << QString() << 0;
}

// Calls the center's handler directly, with a queue that stands still, so the moment between the
// response and its effect can be observed. In the "click" row the count is still 0 after the
// handler returns and becomes 1 once the queue has run.
void TestNotificationService::onlyAClickOnTheNotificationItselfShowsTheSettings()
{
    QFETCH(QString, action);
    QFETCH(int, shown);
    FakeUserNotificationCenter center;
    ManualMainQueue queue;
    NotificationService service(center, *m_application, queue, *m_settings);
    // The service must have installed its handler while it was being built; the call below depends
    // on it.
    QVERIFY(center.responseHandler);

    center.responseHandler(QStringLiteral("Application Started-1766082600.25"), action);
    // The settings are asked for in a job of its own, not from inside the center's callback.
    QCOMPARE(m_responder->shown, 0);
    // The rows that expect 0 need this run too: before it the count is 0 for a real click as well,
    // so it would prove nothing.
    queue.runUntilIdle();
    QCOMPARE(m_responder->shown, shown);
}

void TestNotificationService::responsesStopWithTheService()
{
    FakeUserNotificationCenter center;
    ManualMainQueue queue;
    // Builds and destroys the service in one statement while the center lives on. A handler left
    // in the center would still refer to the destroyed service.
    std::make_unique<NotificationService>(center, *m_application, queue, *m_settings).reset();
    QVERIFY(!center.responseHandler);
}

// Posts once with the setting off and once with it on, and expects only the second to arrive. The
// second post also marks the point at which waiting for the first one can end.
void TestNotificationService::postingHonoursTheShowNotificationsSetting()
{
    NotificationDaemonFixture daemon;
    QVERIFY(daemon.isRunning());
    QtMainQueue queue;
    FreedesktopNotificationCenter center(daemon.session().connection(QStringLiteral("center")), queue);
    NotificationService service(center, *m_application, queue, *m_settings);

    // Changed after the service was built, so the service has to heed the setting as it is at the
    // time of the post.
    m_settings->setShowNotifications(false);
    service.post(QStringLiteral("Failed to Launch"), QStringLiteral("Could not start Safari"), true);
    m_settings->setShowNotifications(true);
    service.post(QStringLiteral("Application Started"), QStringLiteral("Safari was launched"), false);

    // Both would travel on one connection in order: once the second is in, the first would be.
    QTRY_VERIFY_WITH_TIMEOUT(!daemon.notifyCalls().isEmpty(), limitMs);
    const QList<QVariantList> calls = daemon.notifyCalls();
    QCOMPARE(calls.size(), 1);
    // The count alone would not tell which post got through. Argument 3 of the standard Notify
    // call is the summary, which carries the title.
    QCOMPARE(calls.constFirst().at(3), QVariant(QStringLiteral("Application Started")));
}

void TestNotificationService::permissionAnswerIsPrinted_data()
{
    QTest::addColumn<bool>("serverRuns");
    QTest::addColumn<QString>("linePrefix");
    QTest::addRow("server answers") << true << QStringLiteral("Notification permission granted: true");
    // Only the start of the error line is given, because the rest is the bus's own wording.
    QTest::addRow("no server") << false
                               << QStringLiteral(
                                      "Notification permission error: The name org.freedesktop.Notifications");
}

void TestNotificationService::permissionAnswerIsPrinted()
{
    QFETCH(bool, serverRuns);
    QFETCH(QString, linePrefix);
    NotificationDaemonFixture daemon;
    QVERIFY(daemon.isRunning());
    // Stopping the daemon before the center is created leaves the notification name without an
    // owner, which is the error the second row expects.
    if (!serverRuns) {
        QVERIFY(daemon.stopDaemon());
    }
    QtMainQueue queue;
    FreedesktopNotificationCenter center(daemon.session().connection(QStringLiteral("center")), queue);
    NotificationService service(center, *m_application, queue, *m_settings);
    // Created before the request, so the line the request leads to falls within the capture.
    ConsoleCapture console;

    service.requestPermission();

    QTRY_COMPARE_WITH_TIMEOUT(console.lines().size(), 1, limitMs);
    const QString line = console.lines().constFirst();
    QVERIFY2(line.startsWith(linePrefix), qPrintable(line));
    // A granted answer has no variable tail, so the whole line must match and not just its start.
    if (serverRuns) {
        QCOMPARE(line, linePrefix);
    }
}

// A successful post must stay silent and a failed one must print its reason. Silence cannot be
// waited for, so the first half uses a later line as its end mark.
void TestNotificationService::postPrintsOnlyAFailure()
{
    NotificationDaemonFixture daemon;
    QVERIFY(daemon.isRunning());
    QtMainQueue queue;
    FreedesktopNotificationCenter center(daemon.session().connection(QStringLiteral("center")), queue);
    NotificationService service(center, *m_application, queue, *m_settings);
    ConsoleCapture console;

    // The permission answer comes after the post's on the same connection, so by the time it is
    // printed a line from the post would be there too.
    service.post(QStringLiteral("Application Started"), QStringLiteral("Safari was launched"), false);
    service.requestPermission();
    QTRY_VERIFY_WITH_TIMEOUT(!console.lines().isEmpty(), limitMs);
    // Compares the whole list, so an extra line from the post would fail here even if the
    // permission line is right.
    QCOMPARE(console.lines(), QStringList({QStringLiteral("Notification permission granted: true")}));

    QVERIFY(daemon.stopDaemon());
    service.post(QStringLiteral("Failed to Stop"), QStringLiteral("Could not quit Safari."), true);
    // The capture still holds the permission line, so the failure is the second line and the last.
    QTRY_COMPARE_WITH_TIMEOUT(console.lines().size(), 2, limitMs);
    const QString line = console.lines().constLast();
    QVERIFY2(line.startsWith(QStringLiteral("Failed to post notification: The name org.freedesktop.Notifications")),
             qPrintable(line));
}

void TestNotificationService::requestCarriesSeverityAndTitleWithTime_data()
{
    QTest::addColumn<bool>("isError");
    QTest::addColumn<QString>("category");
    QTest::addRow("info") << false << QStringLiteral("INFO");
    QTest::addRow("error") << true << QStringLiteral("ERROR");
}

// Checks the request field by field, then takes the identifier apart. It is the title, a hyphen
// and the time in seconds, for example "Tom - Jerry <b>-1766082600.25".
void TestNotificationService::requestCarriesSeverityAndTitleWithTime()
{
    QFETCH(bool, isError);
    QFETCH(QString, category);
    FakeUserNotificationCenter center;
    ManualMainQueue queue;
    NotificationService service(center, *m_application, queue, *m_settings);
    // The title holds a hyphen of its own and something that looks like markup. It must arrive
    // unchanged, and the time cannot be found by splitting at the first hyphen.
    const QString title = QStringLiteral("Tom - Jerry <b>");

    const double before = secondsSince1970();
    service.post(title, QStringLiteral("Tom & Jerry was quit because it disconnected"), isError);
    const double after = secondsSince1970();

    // The queue has not been run, so the request must have reached the center within post()
    // itself.
    QCOMPARE(center.requests.size(), 1);
    const UserNotificationRequest& request = center.requests.constFirst();
    QCOMPARE(request.title, title);
    QCOMPARE(request.body, QStringLiteral("Tom & Jerry was quit because it disconnected"));
    QCOMPARE(request.isCritical, isError);
    QCOMPARE(request.categoryIdentifier, category);
    QVERIFY2(request.identifier.startsWith(title + u'-'), qPrintable(request.identifier));
    // Cuts by length: the title has 15 characters, so the time starts at index 16, just after the
    // joining hyphen.
    const QString time = request.identifier.mid(title.size() + 1);
    // Exponent notation such as 1.76608e+09 would drop the last digits, and posts made close
    // together could then share an identifier.
    QVERIFY2(time.contains(u'.') && !time.contains(u'e'), qPrintable(time));
    bool isNumber = false;
    const double seconds = time.toDouble(&isNumber);
    QVERIFY(isNumber);
    // The two clock readings enclose the post, so a time cut to whole seconds would normally fall
    // before the first of them.
    QVERIFY2(seconds >= before && seconds <= after, qPrintable(time));
}

void TestNotificationService::postsOfOneTitleAtDifferentTimesGetDifferentIdentifiers()
{
    FakeUserNotificationCenter center;
    ManualMainQueue queue;
    NotificationService service(center, *m_application, queue, *m_settings);

    service.post(QStringLiteral("Application Stopped"), QStringLiteral("Safari was quit"), false);
    const double first = secondsSince1970();
    // Waits until the clock has moved past a reading taken after the first post. Without this, two
    // posts within one clock tick could carry the same time.
    QTRY_VERIFY(secondsSince1970() > first);
    service.post(QStringLiteral("Application Stopped"), QStringLiteral("Safari was quit"), false);

    QCOMPARE(center.requests.size(), 2);
    // Title, text and severity are the same in both posts, so only the time can tell the
    // identifiers apart.
    QVERIFY(center.requests.at(0).identifier != center.requests.at(1).identifier);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notificationservice.moc"

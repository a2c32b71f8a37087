/*
 * Runs a FreedesktopNotificationCenter against a mock daemon and checks both directions: what a
 * posted request looks like when it arrives as a Notify call, and which signals come back to the
 * response handler. init() builds a fresh daemon, queue and center for each test, so the daemon's
 * ids start at 1 and the tests can name them as plain numbers. Answers and clicks arrive
 * asynchronously; the tests wait for them with QTRY macros, which keep the event loop turning.
 * Clicks collect in m_responses, and comparing that whole list also exposes a response that should
 * not have come.
 */
#include "platform/linux/FreedesktopNotificationCenter.h"
#include "platform/linux/QtMainQueue.h"
#include "tests/notifications/NotificationDaemonFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDBusMessage>
#include <QTest>
#include <QThread>

#include <memory>

// Lets a request be stored in a QVariant and so be a column of a data table; the macro belongs at
// global scope, hence its place before the namespace.
Q_DECLARE_METATYPE(UserNotificationRequest)

namespace {

// An upper bound only: the QTRY macros return as soon as their condition holds, so a passing test
// does not wait this long.
constexpr int limitMs = 10000;

struct Response
{
    QString requestIdentifier;
    QString actionIdentifier;
    bool onMainThread;
    friend bool operator==(const Response&, const Response&) = default;
};

// QCOMPARE finds this overload through the argument's namespace and prints its result when two
// responses differ, for example (first, default, main thread). The returned buffer is allocated
// for the caller to delete. Passing all three parts to one arg() call keeps a %1 inside an
// identifier from being substituted again.
char* toString(const Response& response)
{
    return QTest::toString(
        QStringLiteral("(%1, %2, %3)")
            .arg(response.requestIdentifier,
                 response.actionIdentifier,
                 response.onMainThread ? QStringLiteral("main thread") : QStringLiteral("other thread")));
}

// For tests where only the identifier matters; the remaining values match the "info" row of
// notifyCarriesTheRequest_data().
UserNotificationRequest request(const QString& identifier, const QString& title = QStringLiteral("Application Started"))
{
    return {identifier,
            title,
            QStringLiteral("Safari was launched because the device connected"),
            false,
            QStringLiteral("INFO")};
}

} // namespace

// The center against python3-dbusmock's notification daemon on a private bus.
class TestFreedesktopNotificationCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void notifyCarriesTheRequest_data();
    void notifyCarriesTheRequest();
    void bodyIsEscapedAndSummaryKeptAsWritten_data();
    void bodyIsEscapedAndSummaryKeptAsWritten();
    void clickReachesTheHandlerWithItsRequestIdentifier();
    void signalsThatAreNotAboutOurNotificationsAreIgnored_data();
    void signalsThatAreNotAboutOurNotificationsAreIgnored();
    void aNewServerDoesNotInheritOurIds();
    void permissionIsGrantedWhenTheServerAnswers();
    void withoutAServerPermissionAndPostingFail();
    void withoutASessionBusPermissionAndPostingFail();

private:
    // Hands the request to the center and waits for the server's answer.
    void postAndWait(const UserNotificationRequest& request);
    void sendForeignActionInvoked(uint id);

    // Declared in dependency order: the center is built on the other two, and members are
    // destroyed in reverse.
    std::unique_ptr<NotificationDaemonFixture> m_daemon;
    std::unique_ptr<QtMainQueue> m_queue;
    std::unique_ptr<FreedesktopNotificationCenter> m_center;
    QList<Response> m_responses;
};

// Qt Test calls this before each test function and again before each data row, and skips the test
// if a check in here fails.
void TestFreedesktopNotificationCenter::init()
{
    m_daemon = std::make_unique<NotificationDaemonFixture>();
    QVERIFY(m_daemon->isRunning());
    m_queue = std::make_unique<QtMainQueue>();
    m_center = std::make_unique<FreedesktopNotificationCenter>(m_daemon->session().connection(QStringLiteral("center")),
                                                               *m_queue);
    // The same test object serves all tests, so clicks recorded by an earlier one have to go.
    m_responses.clear();
    m_center->setResponseHandler([this](const QString& requestIdentifier, const QString& actionIdentifier) {
        // The test object lives in the thread that runs the tests, so comparing with its thread
        // records whether the handler was called there.
        m_responses.append({requestIdentifier, actionIdentifier, QThread::currentThread() == thread()});
    });
}

void TestFreedesktopNotificationCenter::cleanup()
{
    // The center goes first because it was given a reference to the queue and a connection from
    // the daemon's session.
    m_center.reset();
    m_queue.reset();
    m_daemon.reset();
}

void TestFreedesktopNotificationCenter::postAndWait(const UserNotificationRequest& request)
{
    // A separate flag is needed because an empty error means success and is also the initial
    // value; error alone could not tell "posted" from "no answer yet".
    bool answered = false;
    std::optional<QString> error;
    m_center->add(request, [&](const std::optional<QString>& result) {
        answered = true;
        error = result;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, limitMs);
    QCOMPARE(error, std::nullopt);
}

// Another peer on the bus sends a click in the server's name; only the bus knows it is not.
void TestFreedesktopNotificationCenter::sendForeignActionInvoked(uint id)
{
    // Path, interface, signal name and arguments equal those of a genuine click, which leaves the
    // sender as the difference the center can go by.
    QDBusMessage signal = QDBusMessage::createSignal(
        NotificationDaemonFixture::objectPath, NotificationDaemonFixture::busName, QStringLiteral("ActionInvoked"));
    signal << id << UserNotificationCenter::defaultActionIdentifier;
    // A true result means the message was queued for sending, not that the center has seen it.
    QVERIFY(m_daemon->session().controlConnection().send(signal));
}

void TestFreedesktopNotificationCenter::notifyCarriesTheRequest_data()
{
    QTest::addColumn<UserNotificationRequest>("request");
    QTest::addColumn<uchar>("urgency");
    QTest::addColumn<QString>("soundName");

    // The two rows differ in the flag and the category together, and expect a different urgency
    // and sound for each.
    QTest::addRow("info") << UserNotificationRequest{QStringLiteral("Application Started-1766082600.25"),
                                                     QStringLiteral("Application Started"),
                                                     QStringLiteral("Safari was launched because the device connected"),
                                                     false,
                                                     QStringLiteral("INFO")}
                          << uchar(1) << QStringLiteral("message-new-instant");
    QTest::addRow("error") << UserNotificationRequest{QStringLiteral("Unable to Quit-1766082600.5"),
                                                      QStringLiteral("Unable to Quit"),
                                                      QStringLiteral("Safari could not be quit gracefully."),
                                                      true,
                                                      QStringLiteral("ERROR")}
                           << uchar(2) << QStringLiteral("dialog-error");
}

void TestFreedesktopNotificationCenter::notifyCarriesTheRequest()
{
    QFETCH(UserNotificationRequest, request);
    QFETCH(uchar, urgency);
    QFETCH(QString, soundName);

    postAndWait(request);

    // postAndWait() has returned, so the daemon has already answered and its call log can be read
    // without waiting.
    const QList<QVariantList> calls = m_daemon->notifyCalls();
    QCOMPARE(calls.size(), 1);
    const QVariantList& arguments = calls.constFirst();
    QCOMPARE(arguments.size(), 8);
    QCOMPARE(arguments.at(0), QVariant(QStringLiteral("Dorvanquist")));
    // Zero in this position asks for a new notification instead of replacing an existing one.
    QCOMPARE(arguments.at(1), QVariant(0u));
    QCOMPARE(arguments.at(2), QVariant(QString()));
    QCOMPARE(arguments.at(3), QVariant(request.title));
    QCOMPARE(arguments.at(4), QVariant(request.body));
    // Actions travel as one flat list alternating key and label, so these two strings are a single
    // action. Its key is what a click later reports.
    QCOMPARE(arguments.at(5).toStringList(), QStringList({QStringLiteral("default"), QStringLiteral("Open Settings")}));
    const QVariantMap hints = arguments.at(6).toMap();
    // QMap returns its keys sorted, so the expected names are in alphabetical order. Comparing the
    // full list makes an additional hint fail as well as a missing one.
    QCOMPARE(hints.keys(),
             QStringList({QStringLiteral("desktop-entry"),
                          QStringLiteral("sound-name"),
                          QStringLiteral("urgency"),
                          QStringLiteral("x-dorvanquist-category")}));
    // The protocol's urgency is a byte; servers ignore it as any other type.
    QCOMPARE(hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(hints.value(QStringLiteral("urgency")).value<uchar>(), urgency);
    QCOMPARE(hints.value(QStringLiteral("sound-name")), QVariant(soundName));
    QCOMPARE(hints.value(QStringLiteral("desktop-entry")), QVariant(QStringLiteral("dorvanquist")));
    QCOMPARE(hints.value(QStringLiteral("x-dorvanquist-category")), QVariant(request.categoryIdentifier));
    // Minus one leaves the expiry time to the server.
    QCOMPARE(arguments.at(7), QVariant(-1));
}

void TestFreedesktopNotificationCenter::bodyIsEscapedAndSummaryKeptAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escapedBody");

    QTest::addRow("markup in a name") << QStringLiteral("Could not start <b>Tom & Jerry</b>")
                                      << QStringLiteral("Could not start &lt;b&gt;Tom &amp; Jerry&lt;/b&gt;");
    // Text that already looks like an entity is still plain text: its ampersands are escaped once
    // more, so the reader sees the entity as typed and not the character it stands for.
    QTest::addRow("entity written out") << QStringLiteral("R&amp;D &lt;3") << QStringLiteral("R&amp;amp;D &amp;lt;3");
    // Both kinds of quote must pass unchanged, which rules out QString::toHtmlEscaped() for the
    // body, since that also replaces double quotes.
    QTest::addRow("quotes and plain text")
        << QStringLiteral("Enable 'Force Quit' \"now\"") << QStringLiteral("Enable 'Force Quit' \"now\"");
}

void TestFreedesktopNotificationCenter::bodyIsEscapedAndSummaryKeptAsWritten()
{
    QFETCH(QString, text);
    QFETCH(QString, escapedBody);

    // The same text goes in as title and body, so one Notify call shows that only the body is
    // escaped.
    postAndWait({QStringLiteral("id"), text, text, false, QStringLiteral("INFO")});

    const QList<QVariantList> calls = m_daemon->notifyCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.constFirst().at(3), QVariant(text));
    QCOMPARE(calls.constFirst().at(4), QVariant(escapedBody));
}

void TestFreedesktopNotificationCenter::clickReachesTheHandlerWithItsRequestIdentifier()
{
    // Waiting for each answer before posting the next fixes the numbering: "first" gets id 1 and
    // "second" gets id 2.
    postAndWait(request(QStringLiteral("first")));
    postAndWait(request(QStringLiteral("second")));

    QVERIFY(m_daemon->invokeAction(1, QStringLiteral("default")));
    QTRY_COMPARE_WITH_TIMEOUT(m_responses.size(), 1, limitMs);
    // The daemon's signal carries only the number 1, so the center must have remembered which
    // request received it.
    QCOMPARE(m_responses.constFirst(), (Response{QStringLiteral("first"), QStringLiteral("default"), true}));

    QVERIFY(m_daemon->invokeAction(2, QStringLiteral("default")));
    QTRY_COMPARE_WITH_TIMEOUT(m_responses.size(), 2, limitMs);
    QCOMPARE(m_responses.constLast(), (Response{QStringLiteral("second"), QStringLiteral("default"), true}));
}

void TestFreedesktopNotificationCenter::signalsThatAreNotAboutOurNotificationsAreIgnored_data()
{
    // The string merely selects the branch in the test function; it is not sent anywhere.
    QTest::addColumn<QString>("signal");
    QTest::addRow("id the server never gave us") << QStringLiteral("unknown id");
    QTest::addRow("our id, sent by another peer") << QStringLiteral("another peer");
    QTest::addRow("our id, after it was closed") << QStringLiteral("closed");
}

// Each row sends its signal about the first notification, then the server reports a real click
// on the second; the signals reach the center in that order, so once the real click has arrived
// the first would have too.
void TestFreedesktopNotificationCenter::signalsThatAreNotAboutOurNotificationsAreIgnored()
{
    QFETCH(QString, signal);
    postAndWait(request(QStringLiteral("first")));
    postAndWait(request(QStringLiteral("second")));

    if (signal == QStringLiteral("unknown id")) {
        // Only ids 1 and 2 have been given out at this point.
        QVERIFY(m_daemon->invokeAction(99, QStringLiteral("default")));
    } else if (signal == QStringLiteral("another peer")) {
        sendForeignActionInvoked(1);
    } else {
        // The close has to precede the click, because the click on 1 is to be ignored only once
        // that notification is gone.
        QVERIFY(m_daemon->closeNotification(1));
        QVERIFY(m_daemon->invokeAction(1, QStringLiteral("default")));
    }
    QVERIFY(m_daemon->invokeAction(2, QStringLiteral("default")));

    // Waits for any response, not specifically the second: a wrongly accepted signal would end the
    // wait too and then fail the comparison.
    QTRY_VERIFY_WITH_TIMEOUT(!m_responses.isEmpty(), limitMs);
    QCOMPARE(m_responses, QList<Response>({{QStringLiteral("second"), QStringLiteral("default"), true}}));
}

// A restarted server numbers its notifications from 1 again: its id 1 is not our old one.
void TestFreedesktopNotificationCenter::aNewServerDoesNotInheritOurIds()
{
    // This request gets id 1 from the first daemon.
    postAndWait(request(QStringLiteral("before restart")));
    QVERIFY(m_daemon->restartDaemon());

    // The new daemon has not yet received a request, so a center still holding the old id 1 would
    // report "before restart" here.
    QVERIFY(m_daemon->invokeAction(1, QStringLiteral("default")));
    postAndWait(request(QStringLiteral("after restart")));
    // The same number now belongs to "after restart", so this second click must be delivered, and
    // the list must hold it alone.
    QVERIFY(m_daemon->invokeAction(1, QStringLiteral("default")));

    QTRY_VERIFY_WITH_TIMEOUT(!m_responses.isEmpty(), limitMs);
    QCOMPARE(m_responses, QList<Response>({{QStringLiteral("after restart"), QStringLiteral("default"), true}}));
}

void TestFreedesktopNotificationCenter::permissionIsGrantedWhenTheServerAnswers()
{
    // The outer optional stays empty until the callback runs, which keeps "no answer yet" apart
    // from a refusal.
    std::optional<std::pair<bool, std::optional<QString>>> answer;
    m_center->requestAuthorization([&](bool granted, const std::optional<QString>& error) {
        answer = {granted, error};
    });
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), limitMs);
    QCOMPARE(answer->first, true);
    QCOMPARE(answer->second, std::nullopt);
}

void TestFreedesktopNotificationCenter::withoutAServerPermissionAndPostingFail()
{
    // init() built the center while the daemon was still there, so this covers a server that
    // disappears later.
    QVERIFY(m_daemon->stopDaemon());

    std::optional<std::pair<bool, std::optional<QString>>> permission;
    m_center->requestAuthorization([&](bool granted, const std::optional<QString>& error) {
        permission = {granted, error};
    });
    // The outer level records that the callback ran, the inner one carries its error. A successful
    // post would set the outer and leave the inner empty, which the later check on posted rejects.
    std::optional<std::optional<QString>> posted;
    m_center->add(request(QStringLiteral("lost")), [&](const std::optional<QString>& error) { posted = error; });

    QTRY_VERIFY_WITH_TIMEOUT(permission.has_value() && posted.has_value(), limitMs);
    QCOMPARE(permission->first, false);
    QVERIFY(permission->second.has_value());
    // The error has to name the missing service; the second argument prints the actual text if it
    // does not.
    QVERIFY2(permission->second->contains(FreedesktopNotificationCenter::serviceName), qPrintable(*permission->second));
    QVERIFY(posted->has_value());
    QVERIFY2(posted->value().contains(FreedesktopNotificationCenter::serviceName), qPrintable(posted->value()));
}

// A desktop without a session bus: the answers still come, through the queue, as failures.
void TestFreedesktopNotificationCenter::withoutASessionBusPermissionAndPostingFail()
{
    // No connection was ever opened under this name, so the QDBusConnection is a disconnected one.
    // The local center replaces m_center here but shares its queue.
    FreedesktopNotificationCenter center(QDBusConnection(QStringLiteral("never connected")), *m_queue);
    std::optional<std::pair<bool, std::optional<QString>>> permission;
    center.requestAuthorization([&](bool granted, const std::optional<QString>& error) {
        permission = {granted, error};
    });
    std::optional<std::optional<QString>> posted;
    center.add(request(QStringLiteral("lost")), [&](const std::optional<QString>& error) { posted = error; });
    // The event loop has not run since the request, so an answer present now would mean the
    // callback was called from inside requestAuthorization().
    QVERIFY(!permission.has_value());

    QTRY_VERIFY_WITH_TIMEOUT(permission.has_value() && posted.has_value(), limitMs);
    QCOMPARE(permission->first, false);
    // Without a bus the wording is left open: some non-empty text is enough, unlike the test with
    // a stopped daemon.
    QVERIFY(permission->second.has_value() && !permission->second->isEmpty());
    QVERIFY(posted->has_value() && !posted->value().isEmpty());
}

// The Q_OBJECT class is defined in a source file, so its moc output has to be included after the
// definition.
DORVANQUIST_TEST_GUILESS_MAIN(TestFreedesktopNotificationCenter)
#include "tst_freedesktopnotificationcenter.moc"

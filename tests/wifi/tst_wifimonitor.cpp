/*
 * Runs a WiFiMonitor against a fake client, a fake location service and a queue whose time the
 * test moves, and compares what it posts as short strings. A test changes the network or the
 * location status on a fake, lets the queue run or advances it, then checks f.posts and
 * currentNetwork(). Queued work waits for runUntilIdle() or advance(), so the state between an
 * event and its effects can be checked as well. f.posts grows throughout a test, so start-up posts
 * are cleared where only later ones count.
 */
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wifi/WiFiMonitorFixture.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

using Status = LocationManager::AuthorizationStatus;
using Delivery = FakeWifiClient::Delivery;

// The monitor's logic on fakes, with time moved by hand.
class TestWiFiMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesPostAsDescribed_data();
    void changesPostAsDescribed();
    void startUpWithJoinedNetworkPostsTwice();
    void locationCheckFollowsTheStatus_data();
    void locationCheckFollowsTheStatus();
    void grantedLaterReadsAndPostsOnce();
    void authorisationChangeFollowsTheStatus_data();
    void authorisationChangeFollowsTheStatus();
    void withoutInterfaceNothingIsPosted();
    void pollAloneFindsChangesEveryFiveSeconds();
    void eventFromAnotherThreadIsCheckedOnTheMainQueue();
    void postCarriesTheNetworkHeldWhenItRuns();
    void stopEndsPollAndEvents();
    void queuedWorkOutlivesTheMonitor();
};

namespace {

// A null QString compares equal to an empty one, so "no network" needs a marker of its own to stay
// apart from the rows with an empty SSID.
const QString none = u"<none>"_s;

// A row's SSID: none means no network, "" a network reported with an empty SSID.
void setNetwork(WiFiMonitorFixture& f, const QString& ssid, Delivery delivery = Delivery::SameThread)
{
    if (ssid == none) {
        f.client.leaveNetwork(delivery);
    } else {
        f.join(ssid, delivery);
    }
}

} // namespace

void TestWiFiMonitor::changesPostAsDescribed_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // An entry reads "old SSID -> new SSID [network held when the post ran]". The brackets are
    // empty without a network, and show a BSSID for Home but none for Office or home.
    QTest::addColumn<QStringList>("posts");

    QTest::addRow("joining: the initial form, then the change from none, both with the network")
        << none << u"Home"_s
        << QStringList{u"null -> Home [Home 00:11:22:33:44:55]"_s, u"null -> Home [Home 00:11:22:33:44:55]"_s};
    QTest::addRow("leaving: one change to none without a network")
        << u"Home"_s << none << QStringList{u"Home -> null []"_s};
    QTest::addRow("switching: the new network, then the change from the old one")
        << u"Home"_s << u"Office"_s << QStringList{u"null -> Office [Office]"_s, u"Home -> Office [Office]"_s};
    QTest::addRow("SSIDs are compared exactly")
        << u"Home"_s << u"home"_s << QStringList{u"null -> home [home]"_s, u"Home -> home [home]"_s};
    QTest::addRow("the same network again: nothing") << u"Home"_s << u"Home"_s << QStringList{};
    // The precomposed form has four UTF-16 units and the decomposed one five, so a plain QString
    // comparison would see a switch and post twice.
    QTest::addRow("canonically equivalent forms are the same network: nothing")
        << u"Caf\u00e9"_s << u"Cafe\u0301"_s << QStringList{};
    QTest::addRow("decomposed, then precomposed: nothing") << u"Cafe\u0301"_s << u"Caf\u00e9"_s << QStringList{};
    QTest::addRow("an empty SSID is leaving") << u"Home"_s << QString() << QStringList{u"Home -> null []"_s};
    // QString() is not the marker, so setNetwork() really joins a network with an empty SSID here
    // instead of leaving one.
    QTest::addRow("an empty SSID with none before: nothing") << none << QString() << QStringList{};
}

void TestWiFiMonitor::changesPostAsDescribed()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, posts);
    WiFiMonitorFixture f;
    setNetwork(f, before);
    f.startUp();
    // Start-up has already posted the network from "before"; without this, those posts would be
    // counted as part of the change.
    f.posts.clear();

    // Capturing starts after start-up, so only console output from the change and the later polls
    // can fail the last check.
    ConsoleCapture console;
    setNetwork(f, after);
    f.queue.runUntilIdle();
    QCOMPARE(f.posts, posts);
    // Both the marker and an empty SSID must leave the monitor without a network.
    const bool joined = after != none && !after.isEmpty();
    QCOMPARE(f.monitor->currentNetwork().has_value(), joined);
    if (joined) {
        // As the records compare: an equivalent form of the SSID is the same network.
        QCOMPARE(*f.monitor->currentNetwork(), (WiFiNetwork{after, after, std::nullopt}));
    }

    // Later polls see no further change.
    f.queue.advance(15s);
    // The 15 s cover three polls at five-second intervals, and each must compare equal to the SSID
    // already seen.
    QCOMPARE(f.posts, posts);
    QCOMPARE(console.lines(), QStringList{});
}

void TestWiFiMonitor::startUpWithJoinedNetworkPostsTwice()
{
    WiFiMonitorFixture f;
    f.join(u"Home"_s);
    f.startUp();
    // The location check's read and the explicit read; the first poll finds no change.
    const QStringList initial(2, u"null -> Home [Home 00:11:22:33:44:55]"_s);
    QCOMPARE(f.posts, initial);
    QCOMPARE(f.monitor->currentNetwork(), (WiFiNetwork{u"Home"_s, u"Home"_s, WiFiMonitorFixture::homeBssid}));
    // The BSSID needs its own check: record equality does not cover it, as
    // changesPostAsDescribed() matches a Home that has a BSSID against a record without one.
    QCOMPARE(f.monitor->currentNetwork()->bssid, std::optional(WiFiMonitorFixture::homeBssid));
    f.queue.advance(5s);
    QCOMPARE(f.posts, initial);
}

void TestWiFiMonitor::locationCheckFollowsTheStatus_data()
{
    // The status travels as an int so that a row can also hold 7, which is none of the named
    // values used here.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("checkReads");

    QTest::addRow("not determined: asks") << int(Status::NotDetermined) << 1 << false;
    QTest::addRow("restricted") << int(Status::Restricted) << 0 << false;
    QTest::addRow("denied") << int(Status::Denied) << 0 << false;
    QTest::addRow("authorised always: reads") << int(Status::AuthorizedAlways) << 0 << true;
    QTest::addRow("authorised when in use") << int(Status::AuthorizedWhenInUse) << 0 << false;
    QTest::addRow("a status of no known meaning") << 7 << 0 << false;
}

void TestWiFiMonitor::locationCheckFollowsTheStatus()
{
    QFETCH(int, status);
    QFETCH(int, requests);
    QFETCH(bool, checkReads);
    const QString joined = u"null -> Office [Office]"_s;
    WiFiMonitorFixture f(static_cast<Status>(status));
    f.join(u"Office"_s);
    // The monitor is built by hand instead of through startUp(), so the location check runs alone
    // and its request and read can be told from those of the other steps.
    f.monitor = std::make_unique<WiFiMonitor>(f.client, f.location, f.queue, f.center);

    f.monitor->checkLocationAuthorization();
    f.queue.runUntilIdle();
    QCOMPARE(f.location.requestCount, requests);
    QCOMPARE(f.monitor->currentNetwork().has_value(), checkReads);
    QCOMPARE(f.posts, checkReads ? QStringList{joined} : QStringList{});

    // The explicit read, the poll and the event do not depend on the status.
    f.posts.clear();
    f.monitor->updateCurrentNetwork();
    f.monitor->startPolling();
    f.monitor->startEventMonitoring();
    f.queue.runUntilIdle();
    // One post in every row: the explicit read posts the initial form even if the location check
    // already did, and it records the SSID, so the first poll finds nothing new.
    QCOMPARE(f.posts, QStringList{joined});
    f.join(u"Home"_s);
    f.queue.runUntilIdle();
    // One post from the explicit read plus two for the switch: "null -> Home", then "Office ->
    // Home".
    QCOMPARE(f.posts.size(), 3);
    QCOMPARE(f.posts.last(), u"Office -> Home [Home 00:11:22:33:44:55]"_s);
    QCOMPARE(f.location.requestCount, requests);
}

void TestWiFiMonitor::grantedLaterReadsAndPostsOnce()
{
    // The system hides the SSID until the grant, so the network appears only with it.
    WiFiMonitorFixture f(Status::NotDetermined);
    f.startUp();
    QCOMPARE(f.location.requestCount, 1);
    QCOMPARE(f.posts, QStringList{});

    // No event is delivered, so the read that follows can only come from the status change.
    f.join(u"Home"_s, Delivery::None);
    f.location.changeStatus(Status::AuthorizedAlways);
    f.queue.runUntilIdle();
    QCOMPARE(f.posts, QStringList{u"null -> Home [Home 00:11:22:33:44:55]"_s});
    QVERIFY(f.monitor->currentNetwork());
    f.queue.advance(5s);
    // The read after the grant also recorded the SSID. Had it not, this poll would see a change
    // from none to Home and post again.
    QCOMPARE(f.posts.size(), 1);
    QCOMPARE(f.location.requestCount, 1);
}

void TestWiFiMonitor::authorisationChangeFollowsTheStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("networkKept");
    QTest::addColumn<QStringList>("posts");

    // After the change the network is left unannounced and the next poll reports it.
    const QString left = u"Home -> null []"_s;
    QTest::addRow("denied: forgets the network, keeps the SSID") << int(Status::Denied) << false << QStringList{left};
    QTest::addRow("restricted: the same") << int(Status::Restricted) << false << QStringList{left};
    QTest::addRow("authorised always: reads again")
        << int(Status::AuthorizedAlways) << true << QStringList{u"null -> Home [Home 00:11:22:33:44:55]"_s, left};
    QTest::addRow("authorised when in use: nothing") << int(Status::AuthorizedWhenInUse) << true << QStringList{left};
    QTest::addRow("not determined: nothing") << int(Status::NotDetermined) << true << QStringList{left};
}

void TestWiFiMonitor::authorisationChangeFollowsTheStatus()
{
    QFETCH(int, status);
    QFETCH(bool, networkKept);
    QFETCH(QStringList, posts);
    WiFiMonitorFixture f;
    f.join(u"Home"_s);
    f.startUp();
    f.posts.clear();

    f.location.changeStatus(static_cast<Status>(status));
    // Checked before the test moves the queue on, so a denied or restricted status has to drop the
    // network during the change itself.
    QCOMPARE(f.monitor->currentNetwork().has_value(), networkKept);
    // Still joined: the SSID seen last has not changed, whatever the status.
    f.queue.advance(5s);
    // The last expected post is the leave, which has not happened yet. For "authorised always" two
    // are expected in the end and one must be here by now; for the other rows it is none.
    QCOMPARE(f.posts.size(), posts.size() - 1);
    // After a denial the poll still reads Home, but an unchanged SSID does not bring the forgotten
    // network back.
    QCOMPARE(f.monitor->currentNetwork().has_value(), networkKept);

    // Leaving without an event makes the poll the one to notice. It can still name Home as the old
    // SSID after a denial, because only the network was forgotten.
    f.client.leaveNetwork(Delivery::None);
    f.queue.advance(5s);
    QCOMPARE(f.posts, posts);
}

void TestWiFiMonitor::withoutInterfaceNothingIsPosted()
{
    WiFiMonitorFixture f;
    // Has to be set before startUp(), so that the monitor never sees an interface.
    f.client.hasInterface = false;
    f.join(u"Home"_s);
    f.startUp();
    QCOMPARE(f.monitor->interface(), nullptr);

    f.join(u"Office"_s);
    f.location.changeStatus(Status::AuthorizedAlways);
    f.queue.advance(20s);
    QCOMPARE(f.posts, QStringList{});
    QVERIFY(!f.monitor->currentNetwork());
    // Stronger than having no posts: the SSID was not read even once, by the start-up, the poll or
    // the status change.
    QVERIFY(f.client.ssidReaders.isEmpty());
}

void TestWiFiMonitor::pollAloneFindsChangesEveryFiveSeconds()
{
    WiFiMonitorFixture f;
    // With the subscription refused, the default delivery of join() and leaveNetwork() reaches no
    // one, which leaves the poll as the only source.
    f.client.refuseEvents = true;
    f.startUp();
    QVERIFY(!f.client.isSubscribed());

    f.join(u"Home"_s);
    // One millisecond short of the interval: 4999 ms must show nothing, and the next 1 ms
    // completes the 5 s and runs the poll.
    f.queue.advance(4999ms);
    QCOMPARE(f.posts, QStringList{});
    f.queue.advance(1ms);
    QCOMPARE(f.posts.size(), 2);
    QCOMPARE(f.posts.last(), u"null -> Home [Home 00:11:22:33:44:55]"_s);

    // The poll repeats.
    f.client.leaveNetwork();
    f.queue.advance(4999ms);
    QCOMPARE(f.posts.size(), 2);
    f.queue.advance(1ms);
    // Joining made two posts and leaving makes one, hence three.
    QCOMPARE(f.posts.size(), 3);
    QCOMPARE(f.posts.last(), u"Home -> null []"_s);
}

void TestWiFiMonitor::eventFromAnotherThreadIsCheckedOnTheMainQueue()
{
    WiFiMonitorFixture f;
    f.startUp();
    QVERIFY(f.client.isSubscribed());
    // Drops the reads made during start-up, so the list holds only those caused by the event.
    f.client.ssidReaders.clear();

    f.join(u"Home"_s, Delivery::OtherThread);
    // The event thread only queued the check.
    QVERIFY(f.client.ssidReaders.isEmpty());
    QCOMPARE(f.posts, QStringList{});
    f.queue.runUntilIdle();
    QCOMPARE(f.posts.size(), 2);
    QVERIFY(!f.client.ssidReaders.isEmpty());
    for (const std::thread::id reader : std::as_const(f.client.ssidReaders)) {
        QCOMPARE(reader, std::this_thread::get_id());
    }
    // Time has not moved, so the posts came from the queued event check and not from a poll, which
    // would have needed 5 s.
    QCOMPARE(f.queue.now(), MainQueue::Duration(0));
}

void TestWiFiMonitor::postCarriesTheNetworkHeldWhenItRuns()
{
    WiFiMonitorFixture f;
    f.startUp();
    f.join(u"Home"_s, Delivery::None);
    // Both checks run before any post does. Each queues its posts with the old and new SSID fixed
    // at that moment, while the network in brackets is looked up when the post runs.
    f.monitor->checkForChanges();
    f.client.leaveNetwork(Delivery::None);
    f.monitor->checkForChanges();
    f.queue.runUntilIdle();
    // The two posts about Home ran after the network was gone.
    QCOMPARE(f.posts, (QStringList{u"null -> Home []"_s, u"null -> Home []"_s, u"Home -> null []"_s}));
}

void TestWiFiMonitor::stopEndsPollAndEvents()
{
    WiFiMonitorFixture f;
    f.join(u"Home"_s);
    f.startUp();
    f.posts.clear();

    f.monitor->stopMonitoring();
    QVERIFY(!f.client.isSubscribed());
    QCOMPARE(f.client.stopCount, 1);
    // The poll timer must be gone from the queue too, not merely find nothing to do when it fires.
    QCOMPARE(f.queue.pendingCount(), 0u);
    f.join(u"Office"_s);
    // Long enough for four polls, had the timer survived.
    f.queue.advance(20s);
    QCOMPARE(f.posts, QStringList{});
    // What was read last is kept.
    QCOMPARE(f.monitor->currentNetwork()->ssid, u"Home"_s);
}

void TestWiFiMonitor::queuedWorkOutlivesTheMonitor()
{
    WiFiMonitorFixture f;
    f.startUp();
    f.join(u"Home"_s);
    // At least the check queued by the event and the poll timer must be waiting; otherwise
    // destroying the monitor would prove nothing about queued work.
    QVERIFY(f.queue.pendingCount() > 1);
    // Destroyed with that work still queued, so the callbacks must notice that the monitor is gone
    // instead of using it.
    f.monitor.reset();

    // The queued check, the timer, a late event and a late status change find no monitor.
    f.queue.advance(10s);
    f.join(u"Office"_s);
    f.location.changeStatus(Status::AuthorizedAlways);
    f.queue.advance(10s);
    QCOMPARE(f.posts, QStringList{});
}

DORVANQUIST_TEST_GUILESS_MAIN(TestWiFiMonitor)
#include "tst_wifimonitor.moc"

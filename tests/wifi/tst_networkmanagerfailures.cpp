#include "tests/support/DbusMockSession.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wifi/FakeNetworkManagerService.h"
#include "tests/wifi/SubscribedWifiClient.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

using Call = FakeNetworkManagerService::Call;
using Failure = FakeNetworkManagerService::Failure;

// The client against a NetworkManager whose calls fail: an error or no answer is not a word of
// no network.
class TestNetworkManagerFailures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedCallKeepsTheNetworkAndIsTriedAgain_data();
    void failedCallKeepsTheNetworkAndIsTriedAgain();
    void triesAgainWithABoundedBackOff();
};

namespace {

enum class Trigger { Restart, NewAccessPoint, Renamed };

constexpr int waitLimitMs = 20000;
const QString none = SubscribedWifiClient::none;
const QString homeBssid = u"00:11:22:33:44:55"_s;
const QString officeBssid = u"66:77:88:99:AA:BB"_s;
// Short, so an unanswered call fails quickly; a grace period shorter than the first wait after
// a failure, so a failed call after a restart is seen outside it.
const NetworkManagerWifiInterface::Timing timing{300ms, 100ms};

// The fake NetworkManager joined to Home, and a client of it.
struct HomePeer
{
    HomePeer() { nm.join(u"Home"_s, homeBssid); }

    // Whether NetworkManager started and the client read Home from it.
    bool hasReadHome()
    {
        return bus.isRunning() && nm.start()
            && QTest::qWaitFor([this] { return wifi.ssid() == u"Home"_s; }, waitLimitMs);
    }

    DbusMockSession bus;
    FakeNetworkManagerService nm{bus};
    SubscribedWifiClient wifi{bus.connection(u"client"_s), timing};
};

} // namespace

void TestNetworkManagerFailures::failedCallKeepsTheNetworkAndIsTriedAgain_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<Trigger>("trigger");

    const std::pair<Call, const char*> afterRestart[] = {
        {Call::GetDevices, "the device list"},
        {Call::DeviceType, "a device's type"},
        {Call::ActiveAccessPoint, "the device's access point"},
        {Call::GetAll, "the access point's properties"},
    };
    for (const auto& [call, what] : afterRestart) {
        QTest::addRow("%s fails after a restart", what) << call << Failure::ErrorReply << Trigger::Restart;
        QTest::addRow("%s times out after a restart", what) << call << Failure::NoReply << Trigger::Restart;
    }
    QTest::addRow("a new access point's properties fail")
        << Call::GetAll << Failure::ErrorReply << Trigger::NewAccessPoint;
    QTest::addRow("a new access point's properties time out")
        << Call::GetAll << Failure::NoReply << Trigger::NewAccessPoint;
    QTest::addRow("a renamed access point's properties fail")
        << Call::GetAll << Failure::ErrorReply << Trigger::Renamed;
}

void TestNetworkManagerFailures::failedCallKeepsTheNetworkAndIsTriedAgain()
{
    QFETCH(Call, call);
    QFETCH(Failure, failure);
    QFETCH(Trigger, trigger);
    HomePeer peer;
    QVERIFY(peer.hasReadHome());
    FakeNetworkManagerService& nm = peer.nm;
    SubscribedWifiClient& wifi = peer.wifi;

    nm.fail(call, failure);
    // What NetworkManager tells once it answers.
    QString bssid = officeBssid;
    switch (trigger) {
    case Trigger::Restart:
        nm.stop();
        nm.join(u"Office"_s, officeBssid);
        QVERIFY(nm.start());
        break;
    case Trigger::NewAccessPoint:
        nm.join(u"Office"_s, officeBssid);
        break;
    case Trigger::Renamed:
        nm.renameAccessPoint(u"Office"_s);
        bssid = homeBssid;
        break;
    }
    // The failed call waits to be tried again; after a restart the grace period waits too.
    QTRY_COMPARE_WITH_TIMEOUT(wifi.queue.pendingCount(), trigger == Trigger::Restart ? 2u : 1u, waitLimitMs);
    if (trigger == Trigger::Restart) {
        wifi.queue.advance(timing.gracePeriod);
    }
    QCOMPARE(wifi.ssid(), u"Home"_s);
    QCOMPARE(wifi.bssid(), homeBssid);
    QCOMPARE(wifi.events, QStringList{u"Home"_s});

    const int calls = nm.callCount(call);
    wifi.queue.advance(wifi.queue.nextPendingDelay());
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Office"_s, waitLimitMs);
    QCOMPARE(wifi.bssid(), bssid);
    QCOMPARE(nm.callCount(call), calls + 1);
    QCOMPARE(wifi.events, (QStringList{u"Home"_s, u"Office"_s}));

    // NetworkManager's own word of no network is taken at once.
    nm.leave();
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), none, waitLimitMs);
    QCOMPARE(wifi.events, (QStringList{u"Home"_s, u"Office"_s, none}));
}

void TestNetworkManagerFailures::triesAgainWithABoundedBackOff()
{
    HomePeer peer;
    QVERIFY(peer.hasReadHome());
    FakeNetworkManagerService& nm = peer.nm;
    SubscribedWifiClient& wifi = peer.wifi;

    nm.fail(Call::GetAll, Failure::ErrorReply, 7);
    nm.renameAccessPoint(u"Office"_s);
    // Each wait twice the one before, up to four seconds, and then four seconds again.
    for (const MainQueue::Duration wait : {250ms, 500ms, 1000ms, 2000ms, 4000ms, 4000ms, 4000ms}) {
        // Each try is made once its wait has passed, and the next wait starts when it has failed.
        QTRY_COMPARE_WITH_TIMEOUT(wifi.queue.nextPendingDelay(), wait, waitLimitMs);
        QCOMPARE(wifi.ssid(), u"Home"_s);
        wifi.queue.advance(wait - 1ms);
        QCOMPARE(wifi.queue.pendingCount(), 1u);
        wifi.queue.advance(1ms);
    }
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Office"_s, waitLimitMs);
    QCOMPARE(nm.callCount(Call::GetAll), 1 + 8);
    QCOMPARE(wifi.queue.pendingCount(), 0u);

    // An answer starts the back-off again from its shortest wait.
    nm.fail(Call::GetAll, Failure::ErrorReply);
    nm.renameAccessPoint(u"Café"_s);
    QTRY_COMPARE_WITH_TIMEOUT(wifi.queue.nextPendingDelay(), 250ms, waitLimitMs);
    wifi.queue.advance(250ms);
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Café"_s, waitLimitMs);
    QCOMPARE(wifi.events, (QStringList{u"Home"_s, u"Office"_s, u"Café"_s}));
}

DORVANQUIST_TEST_GUILESS_MAIN(TestNetworkManagerFailures)
#include "tst_networkmanagerfailures.moc"

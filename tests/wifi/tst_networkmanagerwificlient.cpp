#include "tests/support/TestEnvironment.h"
#include "tests/wifi/NetworkManagerFixture.h"
#include "tests/wifi/SubscribedWifiClient.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// The client against python3-dbusmock's NetworkManager on a private bus.
class TestNetworkManagerWifiClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First, so the client is made before anything in the process has used an object path.
    void followsNetworkManagerAppearingLater();
    void readsSsidAndBssidOfTheWifiDevice();
    void reportsChangesOfTheActiveAccessPoint();
    void ssidBytesBecomeText_data();
    void ssidBytesBecomeText();
    void withoutNetworkManagerThereIsNoSsid();
    void restartKeepsTheNetworkAndFollowsTheNewInstance();
    void awayPastTheGracePeriodIsALeave_data();
    void awayPastTheGracePeriodIsALeave();
    void followsTheWifiDeviceBeingReplaced();
    void ignoresSignalsFromOtherSenders();
};

namespace {

constexpr int waitLimitMs = 20000;
constexpr MainQueue::Duration gracePeriod = NetworkManagerWifiInterface::Timing{}.gracePeriod;
const QString none = SubscribedWifiClient::none;
const QString homeBssid = u"00:11:22:33:44:55"_s;
const QString officeBssid = u"66:77:88:99:AA:BB"_s;

using SubscribedClient = SubscribedWifiClient;

// How NetworkManager stays away from the network longer than the grace period.
enum class Away { Gone, BackWithoutWifi, DeviceRemoved };

} // namespace

void TestNetworkManagerWifiClient::readsSsidAndBssidOfTheWifiDevice()
{
    NetworkManagerFixture nm;
    QVERIFY(nm.start());
    // The Wi-Fi device is found by its type, not its place in the list.
    QVERIFY(!nm.addEthernetDevice(u"eth0"_s).isEmpty());
    QVERIFY(!nm.addJoinedWifiDevice(u"wlan0"_s, u"Home"_s, homeBssid).isEmpty());

    SubscribedClient wifi(nm.clientConnection());
    QVERIFY(wifi.client.interface());
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Home"_s, waitLimitMs);
    QCOMPARE(wifi.bssid(), homeBssid);
    QCOMPARE(wifi.events, QStringList{u"Home"_s});
}

void TestNetworkManagerWifiClient::reportsChangesOfTheActiveAccessPoint()
{
    NetworkManagerFixture nm;
    QVERIFY(nm.start());
    const QString device = nm.addJoinedWifiDevice(u"wlan0"_s, u"Home"_s, homeBssid);
    QVERIFY(!device.isEmpty());
    const QString office = nm.addAccessPoint(device, u"office"_s, u"Office"_s, officeBssid);
    QVERIFY(!office.isEmpty());
    SubscribedClient wifi(nm.clientConnection());
    QVERIFY(wifi.subscribed);
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Home"_s, waitLimitMs);

    QVERIFY(nm.setActiveAccessPoint(device, office));
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Office"_s, waitLimitMs);
    QCOMPARE(wifi.bssid(), officeBssid);

    // NetworkManager forgets the access point, then the device points at none.
    QVERIFY(nm.removeAccessPoint(device, office));
    QVERIFY(nm.setActiveAccessPoint(device, {}));
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), none, waitLimitMs);
    QCOMPARE(wifi.bssid(), none);
    QCOMPARE(wifi.events, (QStringList{u"Home"_s, u"Office"_s, none}));
    QVERIFY(wifi.onMainThread);

    // Unsubscribed, the interface still follows but reports to no one.
    QVERIFY(wifi.client.stopMonitoringSsidChanges());
    QVERIFY(nm.setActiveAccessPoint(device, NetworkManagerFixture::accessPointPath(u"wlan0_ap"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Home"_s, waitLimitMs);
    QCOMPARE(wifi.events.size(), 3);
}

void TestNetworkManagerWifiClient::ssidBytesBecomeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("ssid");

    QTest::addRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xf0\x9f\x93\xb6") << u"Café 📶"_s;
    QTest::addRow("a byte-order mark is kept") << QByteArray("\xef\xbb\xbfHome") << u"\ufeffHome"_s;
    QTest::addRow("not UTF-8") << QByteArray("Caf\xe9") << none;
    QTest::addRow("a truncated sequence") << QByteArray("Home\xc3") << none;
    QTest::addRow("empty") << QByteArray() << none;
}

void TestNetworkManagerWifiClient::ssidBytesBecomeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, ssid);
    NetworkManagerFixture nm;
    QVERIFY(nm.start());
    QVERIFY(!nm.addJoinedWifiDevice(u"wlan0"_s, u"Home"_s, homeBssid).isEmpty());
    SubscribedClient wifi(nm.clientConnection());
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Home"_s, waitLimitMs);

    // A change of the access point's own SSID is an event too.
    QVERIFY(nm.setSsid(NetworkManagerFixture::accessPointPath(u"wlan0_ap"_s), bytes));
    QTRY_COMPARE_WITH_TIMEOUT(wifi.events.size(), 2, waitLimitMs);
    QCOMPARE(wifi.ssid(), ssid);
    QCOMPARE(wifi.bssid(), homeBssid);
}

void TestNetworkManagerWifiClient::withoutNetworkManagerThereIsNoSsid()
{
    // No bus at all: an interface that has nothing to say, and no events.
    {
        ManualMainQueue queue;
        NetworkManagerWifiClient client{QDBusConnection(u"no bus"_s), queue};
        QVERIFY(client.interface());
        QCOMPARE(client.interface()->ssid(), std::nullopt);
        QVERIFY(!client.startMonitoringSsidChanges([] {}));
    }

    // A bus without NetworkManager.
    NetworkManagerFixture nm;
    QVERIFY(nm.isBusRunning());
    QElapsedTimer clock;
    clock.start();
    SubscribedClient wifi(nm.clientConnection());
    QVERIFY(wifi.subscribed);
    QVERIFY(wifi.client.interface());
    QCOMPARE(wifi.ssid(), none);
    QCOMPARE(wifi.bssid(), none);
    // Nothing waits on the bus.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void TestNetworkManagerWifiClient::followsNetworkManagerAppearingLater()
{
    NetworkManagerFixture nm;
    SubscribedClient wifi(nm.clientConnection());
    QVERIFY(nm.start());
    // Asked before it has any device, it answers with none; the devices are then told of.
    QTRY_VERIFY_WITH_TIMEOUT(
        !nm.session()
             .methodCalls(NetworkManagerFixture::busName, NetworkManagerFixture::managerPath, u"GetDevices"_s)
             .isEmpty(),
        waitLimitMs);
    QVERIFY(!nm.addEthernetDevice(u"eth0"_s).isEmpty());
    QCOMPARE(wifi.ssid(), none);
    QVERIFY(!nm.addJoinedWifiDevice(u"wlan0"_s, u"Home"_s, homeBssid).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Home"_s, waitLimitMs);
    QCOMPARE(wifi.bssid(), homeBssid);
    QCOMPARE(wifi.events, QStringList{u"Home"_s});
}

void TestNetworkManagerWifiClient::restartKeepsTheNetworkAndFollowsTheNewInstance()
{
    NetworkManagerFixture nm;
    QVERIFY(nm.start());
    QVERIFY(!nm.addJoinedWifiDevice(u"wlan0"_s, u"Home"_s, homeBssid).isEmpty());
    SubscribedClient wifi(nm.clientConnection());
    const WifiInterface* interface = wifi.client.interface();
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Home"_s, waitLimitMs);

    QVERIFY(nm.stop());
    // Noticed: the grace period runs, and the network stays.
    QTRY_COMPARE_WITH_TIMEOUT(wifi.queue.nextPendingDelay(), gracePeriod, waitLimitMs);
    QCOMPARE(wifi.ssid(), u"Home"_s);
    QCOMPARE(wifi.bssid(), homeBssid);

    // Back, at first without its Wi-Fi device, as NetworkManager starting up may be.
    QVERIFY(nm.start());
    QVERIFY(!nm.addEthernetDevice(u"eth0"_s).isEmpty());
    const QString device = nm.addJoinedWifiDevice(u"wlan0"_s, u"Home"_s, homeBssid);
    QVERIFY(!device.isEmpty());
    // The new instance's signals are heard.
    const QString office = nm.addAccessPoint(device, u"office"_s, u"Office"_s, officeBssid);
    QVERIFY(!office.isEmpty());
    QVERIFY(nm.setActiveAccessPoint(device, office));
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Office"_s, waitLimitMs);
    QCOMPARE(wifi.bssid(), officeBssid);
    QCOMPARE(wifi.events, (QStringList{u"Home"_s, u"Office"_s}));
    QCOMPARE(wifi.client.interface(), interface);

    // Once the new instance has told of a network, the end of the grace period changes nothing.
    wifi.queue.advance(gracePeriod);
    QCOMPARE(wifi.ssid(), u"Office"_s);
    QCOMPARE(wifi.events, (QStringList{u"Home"_s, u"Office"_s}));
}

void TestNetworkManagerWifiClient::awayPastTheGracePeriodIsALeave_data()
{
    QTest::addColumn<Away>("away");

    QTest::addRow("gone") << Away::Gone;
    QTest::addRow("back without a Wi-Fi device") << Away::BackWithoutWifi;
    QTest::addRow("its Wi-Fi device removed") << Away::DeviceRemoved;
}

void TestNetworkManagerWifiClient::awayPastTheGracePeriodIsALeave()
{
    QFETCH(Away, away);
    NetworkManagerFixture nm;
    QVERIFY(nm.start());
    const QString device = nm.addJoinedWifiDevice(u"wlan0"_s, u"Home"_s, homeBssid);
    QVERIFY(!device.isEmpty());
    SubscribedClient wifi(nm.clientConnection());
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Home"_s, waitLimitMs);

    if (away == Away::DeviceRemoved) {
        QVERIFY(nm.removeDevice(device));
    } else {
        QVERIFY(nm.stop());
    }
    QTRY_COMPARE_WITH_TIMEOUT(wifi.queue.nextPendingDelay(), gracePeriod, waitLimitMs);
    if (away == Away::BackWithoutWifi) {
        QVERIFY(nm.start());
        QVERIFY(!nm.addEthernetDevice(u"eth0"_s).isEmpty());
    }
    wifi.queue.advance(gracePeriod - 1ms);
    QCOMPARE(wifi.ssid(), u"Home"_s);
    wifi.queue.advance(1ms);
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), none, waitLimitMs);
    QCOMPARE(wifi.bssid(), none);

    // A Wi-Fi device that turns up later is followed.
    if (away == Away::Gone) {
        QVERIFY(nm.start());
    }
    QVERIFY(!nm.addJoinedWifiDevice(u"wlan1"_s, u"Office"_s, officeBssid).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Office"_s, waitLimitMs);
    QCOMPARE(wifi.events, (QStringList{u"Home"_s, none, u"Office"_s}));
}

void TestNetworkManagerWifiClient::followsTheWifiDeviceBeingReplaced()
{
    NetworkManagerFixture nm;
    QVERIFY(nm.start());
    const QString first = nm.addJoinedWifiDevice(u"wlan0"_s, u"Home"_s, homeBssid);
    QVERIFY(!first.isEmpty());
    SubscribedClient wifi(nm.clientConnection());
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Home"_s, waitLimitMs);

    // NetworkManager removes its devices when it shuts down too, so the network stays for the
    // grace period.
    QVERIFY(nm.removeDevice(first));
    QTRY_COMPARE_WITH_TIMEOUT(wifi.queue.nextPendingDelay(), gracePeriod, waitLimitMs);
    QCOMPARE(wifi.ssid(), u"Home"_s);
    const QString second = nm.addJoinedWifiDevice(u"wlan1"_s, u"Office"_s, officeBssid);
    QVERIFY(!second.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Office"_s, waitLimitMs);
    QCOMPARE(wifi.bssid(), officeBssid);
    QCOMPARE(wifi.events, (QStringList{u"Home"_s, u"Office"_s}));

    // Only the new device is followed.
    QVERIFY(nm.setActiveAccessPoint(second, {}));
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), none, waitLimitMs);
}

void TestNetworkManagerWifiClient::ignoresSignalsFromOtherSenders()
{
    NetworkManagerFixture nm;
    QVERIFY(nm.start());
    const QString device = nm.addJoinedWifiDevice(u"wlan0"_s, u"Home"_s, homeBssid);
    QVERIFY(!device.isEmpty());
    const QString office = nm.addAccessPoint(device, u"office"_s, u"Office"_s, officeBssid);
    const QString cafe = nm.addAccessPoint(device, u"cafe"_s, u"Cafe"_s, officeBssid);
    QVERIFY(!office.isEmpty() && !cafe.isEmpty());
    SubscribedClient wifi(nm.clientConnection());
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Home"_s, waitLimitMs);

    // Another peer claims the device moved to Office, then that it was removed.
    QDBusConnection spoofer = nm.session().connection(u"spoofer"_s);
    QDBusMessage moved =
        QDBusMessage::createSignal(device, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    moved << u"org.freedesktop.NetworkManager.Device.Wireless"_s
          << QVariantMap{{u"ActiveAccessPoint"_s, QVariant::fromValue(QDBusObjectPath(office))}} << QStringList{};
    QDBusMessage removed = QDBusMessage::createSignal(
        NetworkManagerFixture::managerPath, NetworkManagerFixture::busName, u"DeviceRemoved"_s);
    removed << QVariant::fromValue(QDBusObjectPath(device));
    QVERIFY(spoofer.send(moved) && spoofer.send(removed));
    // The bus has routed both once it answers the spoofer's next call.
    const QDBusMessage ping = spoofer.call(QDBusMessage::createMethodCall(
        u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s, u"GetId"_s));
    QCOMPARE(ping.type(), QDBusMessage::ReplyMessage);

    QVERIFY(nm.setActiveAccessPoint(device, cafe));
    QTRY_COMPARE_WITH_TIMEOUT(wifi.ssid(), u"Cafe"_s, waitLimitMs);
    QCOMPARE(wifi.events, (QStringList{u"Home"_s, u"Cafe"_s}));
}

DORVANQUIST_TEST_GUILESS_MAIN(TestNetworkManagerWifiClient)
#include "tst_networkmanagerwificlient.moc"

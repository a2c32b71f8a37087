/*
 * Runs AppState against real storage in a temporary folder, a notification queue that the test
 * drains by hand, and an evaluator that counts the passes asked of it. Most tests build these
 * collaborators first and the state last, then change the state by a direct call or a posted
 * notification. A post takes effect only once the queue runs, so a test drains it before reading
 * the result. What the state did is then read from its getters, its signals, the pass counters and
 * a fresh load from storage. One test puts a real AppController in place of the counter to follow
 * an added rule through to the launch.
 */
#include "core/state/AppState.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TemporaryStorage.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Each call gives a rule with an id of its own, which the update tests rely on: two calls make two
// different rules with the same content. The bundle identifier stays empty where a test only needs
// a rule to be in the list.
DeviceAppBinding deckRule(const QString& bundleIdentifier = QString())
{
    return EngineFixture::usbRule(
        0x0FD9, 0x0060, QStringLiteral("Stream Deck"), bundleIdentifier, QStringLiteral("Deck App"));
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test but fills
// the rows for the slot it is named after, which then runs once per row.
class TestAppState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheStoredRulesAndSwitches_data();
    void startsFromTheStoredRulesAndSwitches();
    void devicePostsReplaceTheList_data();
    void devicePostsReplaceTheList();
    void networkPostsSetTheNetworkAndAlwaysEvaluate_data();
    void networkPostsSetTheNetworkAndAlwaysEvaluate();
    void addSavesAndEvaluates();
    void addThatLaunchesAtOnceThroughTheUsbPass();
    void updateReplacesTheRuleWithTheSameId();
    void updateOfAnUnknownRuleChangesNothing();
    void seedOnlyFillsAnEmptyListInMemory();
    void everyChangeIsSignalled();
    void postsAfterTheStateIsGoneDoNothing();
};

void TestAppState::startsFromTheStoredRulesAndSwitches_data()
{
    // An int rather than a bool, because a switch has three cases here: never stored (-1), stored
    // as off (0) and stored as on (1).
    QTest::addColumn<int>("monitoring"); // -1: absent
    QTest::addColumn<int>("wifiMonitoring");
    QTest::addRow("absent settings") << -1 << -1;
    QTest::addRow("USB off") << 0 << -1;
    QTest::addRow("Wi-Fi off") << -1 << 0;
    QTest::addRow("both on") << 1 << 1;
}

void TestAppState::startsFromTheStoredRulesAndSwitches()
{
    QFETCH(int, monitoring);
    QFETCH(int, wifiMonitoring);
    TemporaryStorage storage;
    // For -1 nothing is written, so the state meets a defaults store without the key.
    if (monitoring >= 0) {
        storage.persistence.setMonitoringEnabled(monitoring == 1);
    }
    if (wifiMonitoring >= 0) {
        storage.persistence.setWifiMonitoringEnabled(wifiMonitoring == 1);
    }
    const DeviceAppBinding usb = deckRule();
    const WiFiAppBinding wifi = EngineFixture::wifiRule(QStringLiteral("Home"), QString(), QString());
    // The rules must be stored before the state is built further down, since the test expects them
    // right after construction.
    storage.persistence.saveBindings({usb});
    storage.persistence.saveWiFiBindings({wifi});

    ManualMainQueue queue;
    NotificationCenter center(queue);
    FakeBindingEvaluator evaluator;
    AppState state(storage.persistence, center, &evaluator);
    // An absent switch counts as on: -1 != 0 and 1 != 0 both expect true, and only a stored 0
    // expects false.
    QCOMPARE(state.isMonitoring(), monitoring != 0);
    QCOMPARE(state.isWiFiMonitoring(), wifiMonitoring != 0);
    QCOMPARE(state.bindings().size(), 1);
    QCOMPARE(state.bindings().at(0).id, usb.id);
    QCOMPARE(state.wifiBindings().size(), 1);
    QCOMPARE(state.wifiBindings().at(0).id, wifi.id);
    QVERIFY(state.connectedDevices().isEmpty());
    QVERIFY(!state.currentWiFiNetwork().has_value());
    // Creating the state neither saves nor evaluates.
    QCOMPARE(evaluator.usbPasses + evaluator.wifiPasses, 0);
}

void TestAppState::devicePostsReplaceTheList_data()
{
    const USBDevice deck = EngineFixture::device(0x0FD9, 0x0060, QStringLiteral("Stream Deck"));
    // The optional keeps a post without user info apart from a post whose map is empty; both have
    // rows below.
    QTest::addColumn<std::optional<QVariantMap>>("userInfo");
    QTest::addColumn<QList<USBDevice>>("expected");
    // Must match the list the test sets before posting, because the rows with an unusable payload
    // expect it to survive unchanged.
    const QList<USBDevice> before{deck};
    const USBDevice mouse = EngineFixture::device(0x046D, 0xC52B, QStringLiteral("Receiver"));
    // The deck is in the list already and comes second here, so merging or appending instead of
    // replacing would give a different order or size.
    QTest::addRow("a new list") << std::optional<QVariantMap>(
        QVariantMap{{QStringLiteral("devices"), QVariant::fromValue(QList<USBDevice>{mouse, deck})}})
                                << QList<USBDevice>{mouse, deck};
    // An empty list is a valid payload and clears the devices, unlike a missing or mistyped entry,
    // which keeps them.
    QTest::addRow("an empty list") << std::optional<QVariantMap>(
        QVariantMap{{QStringLiteral("devices"), QVariant::fromValue(QList<USBDevice>{})}})
                                   << QList<USBDevice>{};
    QTest::addRow("no user info") << std::optional<QVariantMap>() << before;
    QTest::addRow("no devices entry") << std::optional<QVariantMap>(QVariantMap{}) << before;
    QTest::addRow("devices of the wrong kind")
        << std::optional<QVariantMap>(QVariantMap{{QStringLiteral("devices"), QStringList{QStringLiteral("deck")}}})
        << before;
    // A bare USBDevice is not taken as a list of one; the post is ignored.
    QTest::addRow("one device instead of a list")
        << std::optional<QVariantMap>(QVariantMap{{QStringLiteral("devices"), QVariant::fromValue(mouse)}}) << before;
}

void TestAppState::devicePostsReplaceTheList()
{
    QFETCH(std::optional<QVariantMap>, userInfo);
    QFETCH(QList<USBDevice>, expected);
    TemporaryStorage storage;
    ManualMainQueue queue;
    NotificationCenter center(queue);
    FakeBindingEvaluator evaluator;
    AppState state(storage.persistence, center, &evaluator);
    // Starts from a non-empty list, so that keeping the old devices and clearing them give
    // different results.
    state.setConnectedDevices({EngineFixture::device(0x0FD9, 0x0060, QStringLiteral("Stream Deck"))});

    center.post(QStringLiteral("usbDevicesChanged"), userInfo);
    queue.runUntilIdle();
    const QList<USBDevice> devices = state.connectedDevices();
    QCOMPARE(devices.size(), expected.size());
    // The sizes were compared first, and a failed QCOMPARE leaves the function, so the index is
    // valid for both lists.
    for (qsizetype i = 0; i < devices.size(); ++i) {
        QCOMPARE(devices.at(i).id, expected.at(i).id);
    }
    // The USB monitor has its own evaluation; the state adds none.
    QCOMPARE(evaluator.usbPasses, 0);
}

void TestAppState::networkPostsSetTheNetworkAndAlwaysEvaluate_data()
{
    QTest::addColumn<std::optional<QVariantMap>>("userInfo");
    QTest::addColumn<QString>("expectedSsid"); // empty: no network
    const WiFiNetwork home{QStringLiteral("Home"), QStringLiteral("Home"), QStringLiteral("aa:bb:cc:dd:ee:ff")};
    QTest::addRow("a network") << std::optional<QVariantMap>(
        QVariantMap{{QStringLiteral("previousSSID"), QString()},
                    {QStringLiteral("currentSSID"), QStringLiteral("Home")},
                    {QStringLiteral("network"), QVariant::fromValue(home)}})
                               << QStringLiteral("Home");
    // Unlike a device post, a network post without a usable payload is not ignored: it means there
    // is no network, and the old one is cleared.
    QTest::addRow("no user info") << std::optional<QVariantMap>() << QString();
    QTest::addRow("network left") << std::optional<QVariantMap>(QVariantMap{
        {QStringLiteral("previousSSID"), QStringLiteral("Home")}, {QStringLiteral("currentSSID"), QString()}})
                                  << QString();
    // A string under the network key is not read as an SSID, so even "Home" ends in no network.
    QTest::addRow("network of the wrong kind")
        << std::optional<QVariantMap>(QVariantMap{{QStringLiteral("network"), QStringLiteral("Home")}}) << QString();
}

void TestAppState::networkPostsSetTheNetworkAndAlwaysEvaluate()
{
    QFETCH(std::optional<QVariantMap>, userInfo);
    QFETCH(QString, expectedSsid);
    TemporaryStorage storage;
    ManualMainQueue queue;
    NotificationCenter center(queue);
    FakeBindingEvaluator evaluator;
    AppState state(storage.persistence, center, &evaluator);
    // An old network is set first, so the rows that expect none prove it was cleared rather than
    // never set. The setter itself asks for no evaluation, or the zero check below would fail.
    state.setCurrentWiFiNetwork(WiFiNetwork{QStringLiteral("Old"), QStringLiteral("Old"), std::nullopt});

    center.post(QStringLiteral("wifiNetworkChanged"), userInfo);
    // Posting only queues the delivery; the state must not react before the queue runs.
    QCOMPARE(evaluator.wifiPasses, 0);
    queue.runUntilIdle();
    QCOMPARE(state.currentWiFiNetwork().has_value(), !expectedSsid.isEmpty());
    if (!expectedSsid.isEmpty()) {
        QCOMPARE(state.currentWiFiNetwork()->ssid, expectedSsid);
        QCOMPARE(state.currentWiFiNetwork()->bssid, std::optional<QString>(QStringLiteral("aa:bb:cc:dd:ee:ff")));
    }
    // One pass in every row, including those that leave no network, since rules may have to act on
    // leaving one too.
    QCOMPARE(evaluator.wifiPasses, 1);
    QCOMPARE(evaluator.usbPasses, 0);
}

void TestAppState::addSavesAndEvaluates()
{
    TemporaryStorage storage;
    ManualMainQueue queue;
    NotificationCenter center(queue);
    FakeBindingEvaluator evaluator;
    AppState state(storage.persistence, center, &evaluator);
    const DeviceAppBinding first = deckRule();
    state.addBinding(first);
    // No test for a repeated id or trigger: the same rule twice is two entries.
    state.addBinding(first);
    state.addWiFiBinding(EngineFixture::wifiRule(QStringLiteral("Home"), QString(), QString()));
    QCOMPARE(state.bindings().size(), 2);
    // One pass for each added rule, even for the repeated one. The counts are read without
    // draining the queue, so evaluation is requested within the add call itself.
    QCOMPARE(evaluator.usbPasses, 2);
    QCOMPARE(evaluator.wifiPasses, 1);
    QCOMPARE(storage.persistence.loadBindings().size(), 2);
    QCOMPARE(storage.persistence.loadWiFiBindings().size(), 1);
}

void TestAppState::addThatLaunchesAtOnceThroughTheUsbPass()
{
    TemporaryStorage storage;
    EngineFixture engine;
    // The controller needs the rules from the state, and the state needs the controller as its
    // evaluator. The pointer breaks this circle: the callbacks capture it by reference and look at
    // it only when called, so it must be set before the first pass.
    AppState* statePointer = nullptr;
    // The engine reads the rules and the switch from the state, as the shared engine does.
    AppController controller(AppController::Collaborators{
        engine.usbMonitor,
        engine.wifiMonitor,
        [&statePointer] {
            return RuleState<DeviceAppBinding>{statePointer->bindings(), statePointer->isMonitoring()};
        },
        [&statePointer] {
            return RuleState<WiFiAppBinding>{statePointer->wifiBindings(), statePointer->isWiFiMonitoring()};
        },
        engine.workspace,
        engine.shortcuts,
        engine.notifications,
        engine.queue,
        engine.processes,
    });
    NotificationCenter center(engine.queue);
    AppState state(storage.persistence, center, &controller);
    // From here on the callbacks may run. The state is declared after the controller and so is
    // destroyed before it, which keeps the evaluator alive for the state's whole life.
    statePointer = &state;
    const QString app = QStringLiteral("com.elgato.StreamDeck");
    engine.workspace.install(app, QStringLiteral("/usr/share/applications/com.elgato.StreamDeck.desktop"));
    // Vendor and product match the rule from deckRule, and the installed identifier matches the
    // one passed to it. The add below therefore finds its device connected and its app present.
    engine.usbMonitor.devices = {EngineFixture::device(0x0FD9, 0x0060, QStringLiteral("Stream Deck"))};

    ConsoleCapture console;
    state.addBinding(deckRule(app));
    QVERIFY(console.lines().contains(QStringLiteral("      🚀 Action: LAUNCH Deck App")));
    // The queue is not run in this test, so the launch has happened by the time addBinding
    // returns.
    QCOMPARE(engine.workspace.openedPaths.size(), 1);
    QCOMPARE(storage.persistence.loadBindings().size(), 1);
}

void TestAppState::updateReplacesTheRuleWithTheSameId()
{
    TemporaryStorage storage;
    ManualMainQueue queue;
    NotificationCenter center(queue);
    FakeBindingEvaluator evaluator;
    AppState state(storage.persistence, center, &evaluator);
    const DeviceAppBinding first = deckRule();
    const DeviceAppBinding second = deckRule();
    // Two rules with equal content but different ids: only matching by id can pick the second.
    // setBindings changes memory alone, so the single pass counted below belongs to the update.
    state.setBindings({first, second});
    DeviceAppBinding edited = second;
    edited.isEnabled = false;
    edited.deviceName = QStringLiteral("Renamed");
    state.updateBinding(edited);
    QCOMPARE(state.bindings().size(), 2);
    // The first rule keeps its name and the edited one keeps its position, so an update replaces
    // in place.
    QCOMPARE(state.bindings().at(0).deviceName, QStringLiteral("Stream Deck"));
    QCOMPARE(state.bindings().at(1).deviceName, QStringLiteral("Renamed"));
    QCOMPARE(state.bindings().at(1).isEnabled, false);
    QCOMPARE(evaluator.usbPasses, 1);
    // The first rule had not been saved before, yet the stored list has an entry at index 1: an
    // update saves the whole list, not just the edited rule.
    QCOMPARE(storage.persistence.loadBindings().at(1).deviceName, QStringLiteral("Renamed"));

    WiFiAppBinding wifi = EngineFixture::wifiRule(QStringLiteral("Home"), QString(), QString());
    state.setWifiBindings({wifi});
    // The SSID changes while the id stays, so the rule is still found although its trigger is now
    // another network.
    wifi.ssid = QStringLiteral("Office");
    state.updateWiFiBinding(wifi);
    QCOMPARE(state.wifiBindings().at(0).ssid, QStringLiteral("Office"));
    QCOMPARE(evaluator.wifiPasses, 1);
    QCOMPARE(storage.persistence.loadWiFiBindings().at(0).ssid, QStringLiteral("Office"));
}

void TestAppState::updateOfAnUnknownRuleChangesNothing()
{
    TemporaryStorage storage;
    ManualMainQueue queue;
    NotificationCenter center(queue);
    FakeBindingEvaluator evaluator;
    AppState state(storage.persistence, center, &evaluator);
    state.setBindings({deckRule()});
    // Created after setBindings, so the change made there is not counted.
    QSignalSpy changes(&state, &AppState::bindingsChanged);
    // A fresh deckRule has the same content as the one in the list but another id, so it counts as
    // unknown and is not added either.
    state.updateBinding(deckRule());
    state.updateWiFiBinding(EngineFixture::wifiRule(QStringLiteral("Home"), QString(), QString()));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(evaluator.usbPasses + evaluator.wifiPasses, 0);
    // Nothing was saved: there is still no rule file.
    QVERIFY(!QFileInfo::exists(storage.persistence.storageDirectory() + QStringLiteral("/bindings.json")));
}

void TestAppState::seedOnlyFillsAnEmptyListInMemory()
{
    TemporaryStorage storage;
    ManualMainQueue queue;
    NotificationCenter center(queue);
    FakeBindingEvaluator evaluator;
    {
        // The inner scope destroys this state before the next one is built on the same storage, as
        // a restart would.
        AppState state(storage.persistence, center, &evaluator);
        state.seedUITestRule();
        QCOMPARE(state.bindings().size(), 1);
        const DeviceAppBinding seed = state.bindings().at(0);
        QCOMPARE(seed.deviceVendorID, 0x1234);
        QCOMPARE(seed.deviceProductID, 0x5678);
        QCOMPARE(seed.deviceName, QStringLiteral("Test USB Device"));
        QCOMPARE(seed.appBundleIdentifier, QStringLiteral("com.apple.TextEdit"));
        QCOMPARE(seed.appName, QStringLiteral("TextEdit"));
        QCOMPARE(seed.appPath, QStringLiteral("/Applications/TextEdit.app"));
        QVERIFY(seed.isEnabled && seed.killOnDisconnect && seed.launchOnConnect && !seed.forceQuitAllowed);
        QCOMPARE(seed.forceQuitTimeout, 1.0);
        QCOMPARE(seed.shortcuts, ShortcutConfiguration());
        QVERIFY(!seed.id.isNull());
        // A second seed finds a rule and does nothing. The unchanged id shows that the rule was
        // not even replaced by an equal one.
        state.seedUITestRule();
        QCOMPARE(state.bindings().size(), 1);
        QCOMPARE(state.bindings().at(0).id, seed.id);
        QCOMPARE(evaluator.usbPasses, 0);
    }
    // Not saved: a new state finds no rules.
    AppState restarted(storage.persistence, center, &evaluator);
    QVERIFY(restarted.bindings().isEmpty());

    // Any rule blocks the seed, not only an earlier seed: the deck rule is still first afterwards.
    restarted.setBindings({deckRule()});
    restarted.seedUITestRule();
    QCOMPARE(restarted.bindings().at(0).deviceName, QStringLiteral("Stream Deck"));
}

void TestAppState::everyChangeIsSignalled()
{
    TemporaryStorage storage;
    ManualMainQueue queue;
    NotificationCenter center(queue);
    FakeBindingEvaluator evaluator;
    AppState state(storage.persistence, center, &evaluator);
    QSignalSpy monitoring(&state, &AppState::isMonitoringChanged);
    QSignalSpy wifiMonitoring(&state, &AppState::isWiFiMonitoringChanged);
    QSignalSpy network(&state, &AppState::currentWiFiNetworkChanged);
    QSignalSpy rules(&state, &AppState::bindingsChanged);
    QSignalSpy wifiRules(&state, &AppState::wifiBindingsChanged);
    // With nothing stored both switches start as on, so turning them off is a real change for
    // each.
    state.setIsMonitoring(false);
    state.setIsWiFiMonitoring(false);
    state.addBinding(deckRule());
    state.addWiFiBinding(EngineFixture::wifiRule(QStringLiteral("Home"), QString(), QString()));
    // Joining a network brings two posts, hence two changes and two passes.
    const QVariantMap joined{{QStringLiteral("network"),
                              QVariant::fromValue(WiFiNetwork{QStringLiteral("Home"), QStringLiteral("Home"), {}})}};
    center.post(QStringLiteral("wifiNetworkChanged"), joined);
    center.post(QStringLiteral("wifiNetworkChanged"), joined);
    queue.runUntilIdle();
    QCOMPARE(monitoring.count(), 1);
    QCOMPARE(wifiMonitoring.count(), 1);
    QCOMPARE(rules.count(), 1);
    QCOMPARE(wifiRules.count(), 1);
    QCOMPARE(network.count(), 2);
    // One pass from adding the Wi-Fi rule and one from each of the two posts: 1 + 2 = 3. Wi-Fi
    // monitoring is off by now, so the state asks for a pass whatever the switch says.
    QCOMPARE(evaluator.wifiPasses, 3);
    QCOMPARE(state.property("isMonitoring").toBool(), false);
}

void TestAppState::postsAfterTheStateIsGoneDoNothing()
{
    TemporaryStorage storage;
    ManualMainQueue queue;
    NotificationCenter center(queue);
    FakeBindingEvaluator evaluator;
    auto state = std::make_unique<AppState>(storage.persistence, center, &evaluator);
    // With a living state this post would cost one Wi-Fi pass even without user info, so the zero
    // below shows that the delivery was dropped.
    center.post(QStringLiteral("wifiNetworkChanged"));
    center.post(QStringLiteral("usbDevicesChanged"),
                QVariantMap{{QStringLiteral("devices"), QVariant::fromValue(QList<USBDevice>{})}});
    // The posts are already queued here and are delivered only after the state is destroyed; the
    // order of post, reset and run is the point of the test.
    state.reset();
    queue.runUntilIdle();
    QCOMPARE(evaluator.wifiPasses, 0);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"

/*
 * Runs evaluation passes of the engine on fakes and checks the console lines, launches, quit
 * requests, notifications and shortcut runs that result. A test first sets the rules and which
 * devices or network are present, and then calls a pass. The pass decides, prints and asks for
 * launches or quits before it returns, while launch successes, quit answers and shortcut runs
 * arrive only when the manual queue is run. Checks placed before runUntilIdle therefore see the
 * decision alone, and those after it see the consequences. Several tables cover USB and Wi-Fi
 * through one flag, because both kinds must decide alike.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

namespace {

// A rule holds the id, and the fake workspace resolves it to the path once the application is
// installed there. The launch lines print both.
const QString streamDeckApp = QStringLiteral("com.elgato.StreamDeck");
const QString streamDeckPath = QStringLiteral("/usr/share/applications/com.elgato.StreamDeck.desktop");

// The lines a USB pass prints for a rule, up to its decision.
QStringList usbRuleHeader(const DeviceAppBinding& rule, bool connected)
{
    const auto text = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // The header stops before the "App running" line, because a rule without an application prints
    // a different line in that place.
    return {QStringLiteral("   🔗 Evaluating: ") + rule.deviceName + QStringLiteral(" → ") + rule.appName,
            QStringLiteral("      Device VID:PID = ") + usbIdHexText(rule.deviceVendorID) + u':'
                + usbIdHexText(rule.deviceProductID),
            QStringLiteral("      Device connected: ") + text(connected),
            QStringLiteral("      Launch on connect: ") + text(rule.launchOnConnect),
            QStringLiteral("      Kill on disconnect: ") + text(rule.killOnDisconnect)};
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. Rename such a pair together, or QFETCH finds no data.
class TestEvaluation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchedOffPassPrintsThreeLinesAndTouchesNothing_data();
    void switchedOffPassPrintsThreeLinesAndTouchesNothing();
    void usbPassWithNoEnabledRule();
    void usbPassThatLaunchesPrintsEveryLineInOrder();
    void decisionTable_data();
    void decisionTable();
    void ruleWithoutApplicationOnlyRunsShortcuts();
    void shortcutsRunOnEveryPassForTheDirection();
    void ruleWithoutShortcutsStartsNoShortcutTask();
    void devicePresenceByVendorAndProduct_data();
    void devicePresenceByVendorAndProduct();
    void wifiPassComparesTheSsidExactly_data();
    void wifiPassComparesTheSsidExactly();
    void wifiPassWithoutNetworkQuitsRunningApplications_data();
    void wifiPassWithoutNetworkQuitsRunningApplications();
    void twoRulesForOneApplicationAreDecidedIndependently();
    void passLooksAtTheRunningApplicationsOnce_data();
    void passLooksAtTheRunningApplicationsOnce();
    void stateIsReadOncePerPass();
};

void TestEvaluation::switchedOffPassPrintsThreeLinesAndTouchesNothing_data()
{
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<QStringList>("expected");
    // The lists are complete: one more line from a switched-off pass, such as a device count,
    // makes the comparison fail.
    QTest::addRow("USB") << false
                         << QStringList{QStringLiteral("🔍 [AppController] Evaluating all bindings..."),
                                        QStringLiteral("   Monitoring enabled: false"),
                                        QStringLiteral("   ⏸️ Monitoring disabled, skipping evaluation")};
    QTest::addRow("Wi-Fi") << true
                           << QStringList{QStringLiteral("📶 [AppController] Evaluating all WiFi bindings..."),
                                          QStringLiteral("   WiFi monitoring enabled: false"),
                                          QStringLiteral("   ⏸️ WiFi monitoring disabled, skipping evaluation")};
}

void TestEvaluation::switchedOffPassPrintsThreeLinesAndTouchesNothing()
{
    QFETCH(bool, wifi);
    QFETCH(QStringList, expected);
    EngineFixture engine;
    DeviceAppBinding usb = EngineFixture::usbRule(0x0FD9, 0x0060, QStringLiteral("Stream Deck"), streamDeckApp,
                                                  QStringLiteral("Stream Deck"));
    usb.shortcuts.shortcutsOnConnect = {QStringLiteral("Lights On")};
    WiFiAppBinding net = EngineFixture::wifiRule(QStringLiteral("Home"), streamDeckApp, QStringLiteral("Stream Deck"));
    net.shortcuts.shortcutsOnConnect = {QStringLiteral("Lights On")};
    // The second value is the monitoring switch. The device or network is present and each rule
    // has a shortcut to run, so only this false keeps the pass from asking about the application
    // and starting the shortcut.
    engine.usbState = {{usb}, false};
    engine.wifiState = {{net}, false};
    engine.usbMonitor.devices = {EngineFixture::device(0x0FD9, 0x0060, QStringLiteral("Stream Deck"))};
    engine.wifiMonitor.joinNetwork(QStringLiteral("Home"));

    ConsoleCapture console;
    if (wifi) {
        engine.controller->evaluateAllWiFiBindings();
    } else {
        engine.controller->evaluateAllBindings();
    }
    // Shortcuts start from the queue, so an empty run list would prove nothing before the queue
    // has been drained.
    engine.queue.runUntilIdle();
    QCOMPARE(console.lines(), expected);
    // Not even the question whether the application runs may be asked.
    QVERIFY(engine.workspace.runningQueries.isEmpty());
    QVERIFY(engine.workspace.openedPaths.isEmpty());
    QVERIFY(engine.shortcuts.runs.isEmpty());
}

void TestEvaluation::usbPassWithNoEnabledRule()
{
    EngineFixture engine;
    DeviceAppBinding disabled = EngineFixture::usbRule(0x0FD9, 0x0060, QStringLiteral("Stream Deck"), streamDeckApp,
                                                       QStringLiteral("Stream Deck"));
    // Here the monitoring switch is on and the rule itself is off. The pass runs to its end but
    // counts no active binding, and the shortcut stays unused although the device is present.
    disabled.isEnabled = false;
    disabled.shortcuts.shortcutsOnConnect = {QStringLiteral("Lights On")};
    engine.usbState = {{disabled}, true};
    // The second device is named "Unknown", which the listing replaces with a name made from its
    // ids; 0xAB is padded to 0x00AB there.
    engine.usbMonitor.devices = {EngineFixture::device(0x0FD9, 0x0060, QStringLiteral("Stream Deck")),
                                 EngineFixture::device(0x1234, 0xAB, QStringLiteral("Unknown"))};

    ConsoleCapture console;
    engine.controller->evaluateAllBindings();
    engine.queue.runUntilIdle();
    // The whole output is compared, including the empty line that closes a pass.
    QCOMPARE(console.lines(),
             QStringList({QStringLiteral("🔍 [AppController] Evaluating all bindings..."),
                          QStringLiteral("   Monitoring enabled: true"),
                          QStringLiteral("   📱 Connected devices: 2"),
                          QStringLiteral("      - Stream Deck (VID: 0x0FD9, PID: 0x0060)"),
                          QStringLiteral("      - USB Device (0x1234:0x00AB) (VID: 0x1234, PID: 0x00AB)"),
                          QStringLiteral("   📋 Active bindings: 0"),
                          QStringLiteral("✅ [AppController] Evaluation complete"),
                          QString()}));
    QVERIFY(engine.shortcuts.runs.isEmpty());
}

void TestEvaluation::usbPassThatLaunchesPrintsEveryLineInOrder()
{
    EngineFixture engine;
    const DeviceAppBinding rule = EngineFixture::usbRule(0x0FD9, 0x0060, QStringLiteral("Stream Deck"), streamDeckApp,
                                                         QStringLiteral("Stream Deck"));
    engine.usbState = {{rule}, true};
    engine.usbMonitor.devices = {EngineFixture::device(0x0FD9, 0x0060, QStringLiteral("Stream Deck"))};
    // Without this the launch would find no path, and the "Found app at" line and the success
    // report would not come.
    engine.workspace.install(streamDeckApp, streamDeckPath);

    ConsoleCapture console;
    engine.controller->evaluateAllBindings();
    QStringList expected{QStringLiteral("🔍 [AppController] Evaluating all bindings..."),
                         QStringLiteral("   Monitoring enabled: true"),
                         QStringLiteral("   📱 Connected devices: 1"),
                         QStringLiteral("      - Stream Deck (VID: 0x0FD9, PID: 0x0060)"),
                         QStringLiteral("   📋 Active bindings: 1")};
    expected << usbRuleHeader(rule, true);
    expected << QStringLiteral("      App running: false") << QStringLiteral("      ✅ Device CONNECTED")
             << QStringLiteral("      🚀 Action: LAUNCH Stream Deck")
             << QStringLiteral("      🚀 Launching Stream Deck (Bundle ID: com.elgato.StreamDeck)")
             << QStringLiteral("      📍 Found app at: ") + streamDeckPath
             << QStringLiteral("✅ [AppController] Evaluation complete") << QString();
    // Compared before the queue runs: the pass has already printed its end while the outcome of
    // the launch is still open.
    QCOMPARE(console.lines(), expected);

    // The launch reports back through the main queue, after the pass.
    engine.queue.runUntilIdle();
    // The capture keeps all lines since it began, so mid() drops those already checked and leaves
    // what the queue added.
    QCOMPARE(console.lines().mid(expected.size()), QStringList{QStringLiteral("      ✅ Successfully launched Stream Deck")});
    // Application and device are both called "Stream Deck" here, so this text does not show which
    // of the two names comes first.
    QCOMPARE(engine.notifications.posts,
             QList<FakeNotificationPoster::Post>({{QStringLiteral("Application Started"),
                                                   QStringLiteral("Stream Deck was launched because Stream Deck is "
                                                                  "connected."),
                                                   false}}));
}

void TestEvaluation::decisionTable_data()
{
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("launchOnConnect");
    QTest::addColumn<bool>("killOnDisconnect");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("actionLine");
    QTest::addColumn<int>("launches");
    QTest::addColumn<int>("quitRequests");

    const QString launch = QStringLiteral("      🚀 Action: LAUNCH Editor");
    const QString skipRunning = QStringLiteral("      ⏭️ Action: SKIP (already running)");
    const QString skipLaunchOff = QStringLiteral("      ⏭️ Action: SKIP (launch on connect disabled)");
    const QString terminate = QStringLiteral("      💀 Action: TERMINATE Editor");
    const QString skipStopped = QStringLiteral("      ⏭️ Action: SKIP (already stopped)");
    const QString skipKillOff = QStringLiteral("      ⏭️ Action: SKIP (kill on disconnect disabled)");

    // Eight rows for each kind, sixteen in all, so a change to the decision for one kind alone
    // shows up as a failure in the other's rows or its own.
    for (const bool wifi : {false, true}) {
        const char* kind = wifi ? "Wi-Fi" : "USB";
        // The values follow the columns: trigger present, launch on, kill on, not running. That
        // gives the launch line, one opened path and no quit request.
        QTest::addRow("%s present, launch on, stopped", kind) << wifi << true << true << true << false << launch << 1 << 0;
        QTest::addRow("%s present, launch on, running", kind) << wifi << true << true << true << true << skipRunning << 0 << 0;
        QTest::addRow("%s present, launch off, stopped", kind)
            << wifi << true << false << true << false << skipLaunchOff << 0 << 0;
        // Quitting is only ever decided when the trigger is absent.
        QTest::addRow("%s present, launch off, running, kill on", kind)
            << wifi << true << false << true << true << skipLaunchOff << 0 << 0;
        // Launch on connect is on in this row and has no say, since the trigger is absent; the
        // running instance gets exactly one quit request.
        QTest::addRow("%s absent, kill on, running", kind) << wifi << false << true << true << true << terminate << 0 << 1;
        QTest::addRow("%s absent, kill on, stopped", kind) << wifi << false << true << true << false << skipStopped << 0 << 0;
        QTest::addRow("%s absent, kill off, running", kind)
            << wifi << false << true << false << true << skipKillOff << 0 << 0;
        // Two reasons to skip hold at once here, and the switch is named rather than the stopped
        // state. The row with launch off and the application running shows the same order on the
        // connect side.
        QTest::addRow("%s absent, kill off, stopped", kind)
            << wifi << false << true << false << false << skipKillOff << 0 << 0;
    }
}

void TestEvaluation::decisionTable()
{
    QFETCH(bool, wifi);
    QFETCH(bool, present);
    QFETCH(bool, launchOnConnect);
    QFETCH(bool, killOnDisconnect);
    QFETCH(bool, running);
    QFETCH(QString, actionLine);
    QFETCH(int, launches);
    QFETCH(int, quitRequests);

    EngineFixture engine;
    const QString editor = QStringLiteral("org.gnome.TextEditor");
    // Installed in every row, so a row that opens nothing does so by decision and not because the
    // path is missing.
    engine.workspace.install(editor, QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop"));
    // Stays null in the rows where the application is stopped, which the quit count at the end has
    // to allow for.
    std::shared_ptr<FakeRunningApplication> instance;
    if (running) {
        instance = engine.workspace.run(editor, 4242);
    }
    if (wifi) {
        WiFiAppBinding rule = EngineFixture::wifiRule(QStringLiteral("Office"), editor, QStringLiteral("Editor"));
        rule.launchOnConnect = launchOnConnect;
        rule.killOnDisconnect = killOnDisconnect;
        engine.wifiState = {{rule}, true};
        // Absent means joined to a different network here; having no network at all is covered by
        // a separate test.
        engine.wifiMonitor.joinNetwork(present ? QStringLiteral("Office") : QStringLiteral("Cafe"));
    } else {
        DeviceAppBinding rule = EngineFixture::usbRule(0x046D, 0xC52B, QStringLiteral("Unifying Receiver"), editor,
                                                       QStringLiteral("Editor"));
        rule.launchOnConnect = launchOnConnect;
        rule.killOnDisconnect = killOnDisconnect;
        engine.usbState = {{rule}, true};
        // When the trigger is absent the device list simply stays empty.
        if (present) {
            engine.usbMonitor.devices = {EngineFixture::device(0x046D, 0xC52B, QStringLiteral("Unifying Receiver"))};
        }
    }

    ConsoleCapture console;
    if (wifi) {
        engine.controller->evaluateAllWiFiBindings();
    } else {
        engine.controller->evaluateAllBindings();
    }
    const QStringList lines = console.lines();
    const QString noun = wifi ? QStringLiteral("Network") : QStringLiteral("Device");
    const QString presence = present ? QStringLiteral("      ✅ ") + noun + QStringLiteral(" CONNECTED")
                                     : QStringLiteral("      ❌ ") + noun + QStringLiteral(" DISCONNECTED");
    // USB and Wi-Fi passes print different lines before this point, so the presence line is
    // searched for and its neighbours are checked relative to it.
    const qsizetype presenceAt = lines.indexOf(presence);
    // indexOf gives -1 when the line is missing, and 0 would leave no line before it to read. On
    // failure the full output is printed.
    QVERIFY2(presenceAt > 0, qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.at(presenceAt - 1), QStringLiteral("      App running: ") + (running ? QStringLiteral("true")
                                                                                          : QStringLiteral("false")));
    QCOMPARE(lines.at(presenceAt + 1), actionLine);
    // The queue has not been run, so this also shows that opening and asking to quit happen within
    // the pass itself.
    QCOMPARE(engine.workspace.openedPaths.size(), launches);
    QCOMPARE(instance ? instance->terminateCalls : 0, quitRequests);
}

void TestEvaluation::ruleWithoutApplicationOnlyRunsShortcuts()
{
    EngineFixture engine;
    // The empty bundle identifier is what makes this a rule without an application; the device
    // name is still needed for the shortcut run.
    DeviceAppBinding rule = EngineFixture::usbRule(0x1050, 0x0407, QStringLiteral("YubiKey"), QString(), QString());
    rule.shortcuts.shortcutsOnConnect = {QStringLiteral("Unlock"), QStringLiteral("Mount Vault")};
    engine.usbState = {{rule}, true};
    engine.usbMonitor.devices = {EngineFixture::device(0x1050, 0x0407, QStringLiteral("YubiKey"))};

    ConsoleCapture console;
    engine.controller->evaluateAllBindings();
    const QStringList lines = console.lines();
    const qsizetype at = lines.indexOf(QStringLiteral("      No app configured (shortcuts only)"));
    QVERIFY(at > 0);
    // The presence line is followed directly by the end of the pass, so no action line may be
    // printed, not even a skip.
    QCOMPARE(lines.at(at + 1), QStringLiteral("      ✅ Device CONNECTED"));
    QCOMPARE(lines.at(at + 2), QStringLiteral("✅ [AppController] Evaluation complete"));
    QVERIFY(engine.workspace.runningQueries.isEmpty());

    // The shortcuts start only after the pass has ended.
    QVERIFY(engine.shortcuts.runs.isEmpty());
    engine.queue.runUntilIdle();
    // Both shortcuts travel in one run that carries the whole configuration, not in one run for
    // each name.
    QCOMPARE(engine.shortcuts.runs.size(), 1);
    QCOMPARE(engine.shortcuts.runs.at(0).configuration, rule.shortcuts);
    QCOMPARE(engine.shortcuts.runs.at(0).isConnected, true);
    QCOMPARE(engine.shortcuts.runs.at(0).ruleName, QStringLiteral("YubiKey"));
}

void TestEvaluation::shortcutsRunOnEveryPassForTheDirection()
{
    EngineFixture engine;
    const QString editor = QStringLiteral("org.gnome.TextEditor");
    WiFiAppBinding rule = EngineFixture::wifiRule(QStringLiteral("Home"), editor, QStringLiteral("Editor"));
    // An empty on-connect list still counts: the other list is not empty.
    rule.shortcuts.shortcutsOnDisconnect = {QStringLiteral("Away Mode")};
    engine.wifiState = {{rule}, true};
    // The application is already running, so the first two passes skip the launch. The shortcuts
    // must run all the same, because they do not depend on the application's state.
    engine.workspace.run(editor, 100);
    engine.wifiMonitor.joinNetwork(QStringLiteral("Home"));

    engine.controller->evaluateAllWiFiBindings();
    // Nothing has changed since the first pass, and the shortcuts still run again: they follow
    // each pass, not a change of network.
    engine.controller->evaluateAllWiFiBindings();
    // An empty name stands for leaving the network, so the third pass goes in the disconnect
    // direction.
    engine.wifiMonitor.joinNetwork(QString());
    engine.controller->evaluateAllWiFiBindings();
    // All three runs start only now, when the network is already gone. The first two must still
    // report connected, so the direction has to be fixed during the pass and not looked up when
    // the task runs.
    engine.queue.runUntilIdle();

    QCOMPARE(engine.shortcuts.runs.size(), 3);
    QCOMPARE(engine.shortcuts.runs.at(0).isConnected, true);
    QCOMPARE(engine.shortcuts.runs.at(1).isConnected, true);
    QCOMPARE(engine.shortcuts.runs.at(2).isConnected, false);
    // A Wi-Fi rule is named by its network in quotes after "WiFi", while a USB rule goes by its
    // bare device name.
    QCOMPARE(engine.shortcuts.runs.at(2).ruleName, QStringLiteral("WiFi 'Home'"));
}

void TestEvaluation::ruleWithoutShortcutsStartsNoShortcutTask()
{
    EngineFixture engine;
    engine.usbState = {{EngineFixture::usbRule(0x0FD9, 0x0060, QStringLiteral("Stream Deck"), streamDeckApp,
                                               QStringLiteral("Stream Deck"))},
                       true};
    // With the application running the pass decides to skip. A launch would put its own report on
    // the queue and spoil the count of zero below.
    engine.workspace.run(streamDeckApp, 7);
    engine.usbMonitor.devices = {EngineFixture::device(0x0FD9, 0x0060, QStringLiteral("Stream Deck"))};
    engine.controller->evaluateAllBindings();
    // QCOMPARE wants the same type on both sides, hence the explicit std::size_t.
    QCOMPARE(engine.queue.pendingCount(), std::size_t(0));
    QVERIFY(engine.shortcuts.runs.isEmpty());
}

void TestEvaluation::devicePresenceByVendorAndProduct_data()
{
    QTest::addColumn<QList<USBDevice>>("devices");
    QTest::addColumn<bool>("connected");
    const USBDevice deck = EngineFixture::device(0x0FD9, 0x0060, QStringLiteral("Stream Deck"), 0x01100000);
    QTest::addRow("the device") << QList<USBDevice>{deck} << true;
    // The second device differs in name and location, and neither takes part in the match. Two
    // matches must still lead to one decision for the rule.
    QTest::addRow("the same model on two ports counts once")
        << QList<USBDevice>{deck, EngineFixture::device(0x0FD9, 0x0060, QStringLiteral("Other name"), 0x01200000)}
        << true;
    // One matching half of the id pair is not enough; this row and the next each change the other
    // half.
    QTest::addRow("same vendor, other product") << QList<USBDevice>{EngineFixture::device(0x0FD9, 0x0063, QString())}
                                                << false;
    QTest::addRow("same product, other vendor") << QList<USBDevice>{EngineFixture::device(0x046D, 0x0060, QString())}
                                                << false;
    QTest::addRow("no devices") << QList<USBDevice>{} << false;
}

void TestEvaluation::devicePresenceByVendorAndProduct()
{
    QFETCH(QList<USBDevice>, devices);
    QFETCH(bool, connected);
    EngineFixture engine;
    const DeviceAppBinding rule = EngineFixture::usbRule(0x0FD9, 0x0060, QStringLiteral("Stream Deck"), streamDeckApp,
                                                         QStringLiteral("Stream Deck"));
    engine.usbState = {{rule}, true};
    engine.usbMonitor.devices = devices;
    ConsoleCapture console;
    engine.controller->evaluateAllBindings();
    QVERIFY(console.lines().contains(QStringLiteral("      Device connected: ")
                                     + (connected ? QStringLiteral("true") : QStringLiteral("false"))));
    QCOMPARE(engine.workspace.openedPaths.isEmpty(), true); // not installed: the launch fails, nothing opens
    // The failed launch is posted without the queue being run. There is one post even with two
    // matching devices, since the rule is evaluated once; an absent device leads to no launch and
    // no post.
    QCOMPARE(engine.notifications.posts.size(), connected ? 1 : 0);
}

void TestEvaluation::wifiPassComparesTheSsidExactly_data()
{
    QTest::addColumn<QString>("ruleSsid");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<bool>("connected");
    QTest::addRow("same") << QStringLiteral("Home") << QStringLiteral("Home") << true;
    QTest::addRow("case differs") << QStringLiteral("home") << QStringLiteral("Home") << false;
    // The blank belongs to the name: neither side is trimmed before the comparison.
    QTest::addRow("trailing blank") << QStringLiteral("Home ") << QStringLiteral("Home") << false;
    // The rule has the composed letter and the network the decomposed one. Comparing the raw code
    // units would call them different, so the match has to treat canonically equivalent text as
    // equal.
    QTest::addRow("canonically equivalent") << QStringLiteral("Caf\u00e9") << QStringLiteral("Cafe\u0301") << true;
}

void TestEvaluation::wifiPassComparesTheSsidExactly()
{
    QFETCH(QString, ruleSsid);
    QFETCH(QString, joined);
    QFETCH(bool, connected);
    EngineFixture engine;
    // A rule without an application keeps this test to the comparison; its header line therefore
    // ends right after the arrow.
    engine.wifiState = {{EngineFixture::wifiRule(ruleSsid, QString(), QString())}, true};
    engine.wifiMonitor.joinNetwork(joined);
    ConsoleCapture console;
    engine.controller->evaluateAllWiFiBindings();
    const QStringList lines = console.lines();
    // Both names must be printed as they were given. In the accent row the first keeps the
    // decomposed and the second the composed spelling, so equivalence may affect only the verdict
    // and not the output.
    QCOMPARE(lines.mid(0, 5),
             QStringList({QStringLiteral("📶 [AppController] Evaluating all WiFi bindings..."),
                          QStringLiteral("   WiFi monitoring enabled: true"),
                          QStringLiteral("   📶 Current SSID: '") + joined + u'\'',
                          QStringLiteral("   📋 Active WiFi bindings: 1"),
                          QStringLiteral("   🔗 Evaluating: '") + ruleSsid + QStringLiteral("' → ")}));
    QCOMPARE(lines.at(5), QStringLiteral("      Network connected: ")
                              + (connected ? QStringLiteral("true") : QStringLiteral("false")));
}

void TestEvaluation::wifiPassWithoutNetworkQuitsRunningApplications_data()
{
    QTest::addColumn<bool>("hasInterface");
    QTest::addRow("no network joined") << true;
    QTest::addRow("no Wi-Fi interface") << false;
}

void TestEvaluation::wifiPassWithoutNetworkQuitsRunningApplications()
{
    QFETCH(bool, hasInterface);
    EngineFixture engine;
    const QString editor = QStringLiteral("org.gnome.TextEditor");
    engine.wifiState = {{EngineFixture::wifiRule(QStringLiteral("Office"), editor, QStringLiteral("Editor"))}, true};
    auto instance = engine.workspace.run(editor, 55);
    // A machine without a Wi-Fi interface must act like one that has joined no network: in both
    // rows the rule counts as disconnected and the application is asked to quit.
    engine.wifiMonitor.hasInterface = hasInterface;
    engine.wifiMonitor.joinNetwork(QString());
    ConsoleCapture console;
    engine.controller->evaluateAllWiFiBindings();
    const QStringList lines = console.lines();
    // The missing name is printed as 'none', so the line never shows empty quotes here.
    QCOMPARE(lines.at(2), QStringLiteral("   📶 Current SSID: 'none'"));
    QVERIFY(lines.contains(QStringLiteral("      ❌ Network DISCONNECTED")));
    QVERIFY(lines.contains(QStringLiteral("      💀 Action: TERMINATE Editor")));
    // The request has been made by the time the pass returns; the notification waits for the
    // application's answer.
    QCOMPARE(instance->terminateCalls, 1);
    // The application's answer comes back through the main queue.
    engine.queue.runUntilIdle();
    QCOMPARE(engine.notifications.posts.at(0).body, QStringLiteral("Editor was quit because you left 'Office'."));
}

void TestEvaluation::twoRulesForOneApplicationAreDecidedIndependently()
{
    EngineFixture engine;
    const QString editor = QStringLiteral("org.gnome.TextEditor");
    engine.workspace.install(editor, QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop"));
    // Two different devices, both present, lead to the same application, so each rule has its own
    // reason to launch it.
    engine.usbState = {{EngineFixture::usbRule(0x0FD9, 0x0060, QStringLiteral("Deck"), editor, QStringLiteral("Editor")),
                        EngineFixture::usbRule(0x046D, 0xC52B, QStringLiteral("Mouse"), editor, QStringLiteral("Editor"))},
                       true};
    engine.usbMonitor.devices = {EngineFixture::device(0x0FD9, 0x0060, QString()),
                                 EngineFixture::device(0x046D, 0xC52B, QString())};
    ConsoleCapture console;
    engine.controller->evaluateAllBindings();
    // The first launch is not awaited, so the second rule also finds the application stopped.
    QCOMPARE(console.lines().count(QStringLiteral("      🚀 Action: LAUNCH Editor")), 2);
    // The application is asked about once for each rule, even though both rules name the same one.
    QCOMPARE(engine.workspace.runningQueries, QStringList({editor, editor}));
    QCOMPARE(engine.workspace.openedPaths.size(), 2);
}

void TestEvaluation::passLooksAtTheRunningApplicationsOnce_data()
{
    QTest::addColumn<bool>("wifi");
    QTest::addRow("USB") << false;
    QTest::addRow("Wi-Fi") << true;
}

// Each rule still asks about its own application, by its id and by its path, but all of them
// from one look at the running applications.
void TestEvaluation::passLooksAtTheRunningApplicationsOnce()
{
    QFETCH(bool, wifi);
    EngineFixture engine;
    const QString editor = QStringLiteral("org.gnome.TextEditor");
    const QString browsed = QStringLiteral("org.example.Browsed");
    const QString browsedPath = QStringLiteral("/home/u/Downloads/org.example.Browsed.desktop");
    const QString idle = QStringLiteral("org.example.Idle");
    engine.workspace.run(editor, 10);
    // This one runs under its path only, so a lookup by id alone would miss it and report it as
    // stopped.
    engine.workspace.run(browsedPath, 11);
    // One application found by id, one by path, one not running, and an empty id for a rule
    // without an application.
    const QStringList ids{editor, browsed, idle, QString()};
    for (const QString& id : ids) {
        DeviceAppBinding usb = EngineFixture::usbRule(0x0FD9, 0x0060, QStringLiteral("Deck"), id, id);
        WiFiAppBinding net = EngineFixture::wifiRule(QStringLiteral("Home"), id, id);
        if (id == browsed) {
            usb.appPath = net.appPath = browsedPath;
        }
        // Only the list is filled and the monitoring switch keeps its default; the checks below
        // need passes that are not skipped.
        engine.usbState.bindings.append(usb);
        engine.wifiState.bindings.append(net);
    }
    engine.usbMonitor.devices = {EngineFixture::device(0x0FD9, 0x0060, QStringLiteral("Deck"))};
    engine.wifiMonitor.joinNetwork(QStringLiteral("Home"));

    ConsoleCapture console;
    if (wifi) {
        engine.controller->evaluateAllWiFiBindings();
    } else {
        engine.controller->evaluateAllBindings();
    }

    QCOMPARE(engine.workspace.snapshotsTaken, 1);
    // The first three ids are asked about in rule order. The fourth rule has no application and
    // must not cause a query.
    QCOMPARE(engine.workspace.runningQueries, ids.first(3));
    QCOMPARE(console.lines().filter(QStringLiteral("App running: ")),
             QStringList({QStringLiteral("      App running: true"),
                          QStringLiteral("      App running: true"),
                          QStringLiteral("      App running: false")}));
    // Two of the three applications are running, and each is skipped for that reason. The idle one
    // goes on to a launch, which opens nothing because it is not installed.
    QCOMPARE(console.lines().count(QStringLiteral("      ⏭️ Action: SKIP (already running)")), 2);

    // The next pass looks again.
    if (wifi) {
        engine.controller->evaluateAllWiFiBindings();
    } else {
        engine.controller->evaluateAllBindings();
    }
    // The look is shared within a pass but not kept for the next one, which would otherwise decide
    // on outdated applications.
    QCOMPARE(engine.workspace.snapshotsTaken, 2);
}

void TestEvaluation::stateIsReadOncePerPass()
{
    EngineFixture engine;
    // Two rules, so reading the state once for each rule would give a count of 2.
    engine.usbState = {{EngineFixture::usbRule(1, 2, QStringLiteral("A"), QString(), QString()),
                        EngineFixture::usbRule(3, 4, QStringLiteral("B"), QString(), QString())},
                       true};
    engine.controller->evaluateAllBindings();
    engine.controller->evaluateAllWiFiBindings();
    // The counters run from the fixture's construction. A value of 1 therefore also means that
    // building the controller reads nothing and that neither pass reads the other kind's state.
    QCOMPARE(engine.usbStateReads, 1);
    QCOMPARE(engine.wifiStateReads, 1);
}

// The moc include after this line is needed because the class with Q_OBJECT is defined in a source
// file and not in a header.
DORVANQUIST_TEST_GUILESS_MAIN(TestEvaluation)
#include "tst_evaluation.moc"

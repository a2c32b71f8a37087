/*
 * Checks what the panel shows for a given application state and what its buttons do. Most tests
 * build a MenuBarView on a PanelFixture, change the state, and read the result from child widgets
 * found by object name, so those names are part of what the tests rely on. The refresh test also
 * steps the fixture's queue by hand, to tell what happens during the click from what arrives
 * later. The last test shows a filled panel and saves a picture of it.
 */
#include "tests/menubar/PanelFixture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/menubar/BindingRowCompact.h"
#include "ui/menubar/DeviceRowCompact.h"
#include "ui/menubar/MenuBarView.h"
#include "ui/menubar/TrayPanel.h"
#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/FilledCircle.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace {

// The text of the note with that name, or nothing when the panel shows no such note.
std::optional<QString> noteText(const MenuBarView& view, const QString& name)
{
    const auto* note = view.findChild<QLabel*>(name);
    // An absent note and a note with empty text are different results, so the first is nullopt and
    // not an empty string.
    return note ? std::optional<QString>(note->text()) : std::nullopt;
}

QList<DeviceRowCompact*> deviceRows(const MenuBarView& view)
{
    // The rows come in the order in which they are children of the view, and the callers compare
    // them with the model by index.
    return view.findChildren<DeviceRowCompact*>(QStringLiteral("DeviceRowCompact"));
}

QList<BindingRowCompact*> ruleRows(const MenuBarView& view)
{
    return view.findChildren<BindingRowCompact*>(QStringLiteral("BindingRowCompact"));
}

QList<USBDevice> devices(int count)
{
    QList<USBDevice> result;
    for (int i = 0; i < count; ++i) {
        // Product and location both rise with i, so the devices differ from one another. Two calls
        // with the same count must give the same ids, because the test compares rows with a
        // freshly built list.
        result.append(PanelFixture::device(0x1234, 0x0100 + i, QStringLiteral("Device %1").arg(i), QString(), i));
    }
    return result;
}

void click(const MenuBarView& view, const QString& button)
{
    auto* found = view.findChild<QToolButton*>(button);
    // A failed check returns from this helper only; the test is marked as failed, but its caller
    // carries on.
    QVERIFY2(found, qPrintable(button));
    // The click is handled before mouseClick returns, so callers can read their counters right
    // away.
    QTest::mouseClick(found, Qt::LeftButton);
}

} // namespace

// Every test builds its own fixture and view, so no rows or counts carry over from one data row to
// the next.
class TestMenuBarView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dotFollowsUsbMonitoringOnly_data();
    void dotFollowsUsbMonitoringOnly();
    void showsAtMostFiveDevices_data();
    void showsAtMostFiveDevices();
    void showsAtMostThreeEnabledRules_data();
    void showsAtMostThreeEnabledRules();
    void ruleIsAttachedWhenItsModelIsConnected_data();
    void ruleIsAttachedWhenItsModelIsConnected();
    void ruleRowFollowsLaterDeviceChanges();
    void deviceRowNamesTheVendor_data();
    void deviceRowNamesTheVendor();
    void refreshScansThenEvaluatesTheListBeforeTheScan();
    void settingsAndQuitCallTheirActions();
    void writesAPictureOfThePanel();
};

void TestMenuBarView::dotFollowsUsbMonitoringOnly_data()
{
    QTest::addColumn<bool>("usb");
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<QColor>("expected");
    // Wi-Fi monitoring alone must not turn the dot green.
    QTest::addRow("USB off, Wi-Fi on") << false << true << NamedColors::orange();
    QTest::addRow("USB on, Wi-Fi off") << true << false << NamedColors::green();
    QTest::addRow("both off") << false << false << NamedColors::orange();
}

void TestMenuBarView::dotFollowsUsbMonitoringOnly()
{
    QFETCH(bool, usb);
    QFETCH(bool, wifi);
    QFETCH(QColor, expected);
    PanelFixture fixture;
    MenuBarView view(fixture.state, fixture.services());
    // The view exists before the flags are set. Whatever the state starts with, at least one data
    // row changes the USB flag, so the dot has to follow the state and not just read it once.
    fixture.state.setIsWiFiMonitoring(wifi);
    fixture.state.setIsMonitoring(usb);
    auto* dot = view.findChild<FilledCircle*>(QStringLiteral("monitoringDot"));
    QVERIFY(dot);
    QCOMPARE(dot->color(), expected);
}

void TestMenuBarView::showsAtMostFiveDevices_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    // An empty optional means that there is no overflow note at all.
    QTest::addColumn<std::optional<QString>>("overflow");
    QTest::addRow("none") << 0 << 0 << std::optional<QString>();
    QTest::addRow("one") << 1 << 1 << std::optional<QString>();
    QTest::addRow("five") << 5 << 5 << std::optional<QString>();
    QTest::addRow("six") << 6 << 5 << std::optional<QString>(QStringLiteral("+1 more..."));
    // Five rows are shown, so the note counts the rest: 8 - 5 = 3.
    QTest::addRow("eight") << 8 << 5 << std::optional<QString>(QStringLiteral("+3 more..."));
}

void TestMenuBarView::showsAtMostFiveDevices()
{
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(std::optional<QString>, overflow);
    PanelFixture fixture;
    MenuBarView view(fixture.state, fixture.services());
    // A longer list first, so the rows shown are those of the last change, not left over.
    fixture.state.setConnectedDevices(devices(9));
    // Going from nine devices to eight has to turn +4 into +3, and going to none has to remove the
    // note. No events are processed before the rows are read, so old rows still waiting as
    // children for a later delete would be counted.
    fixture.state.setConnectedDevices(devices(count));

    const QList<DeviceRowCompact*> shown = deviceRows(view);
    QCOMPARE(shown.size(), rows);
    for (int i = 0; i < rows; ++i) {
        // Comparing ids in order shows that the first devices of the list are kept, not just any
        // five.
        QCOMPARE(shown.at(i)->device().id, devices(count).at(i).id);
    }
    QCOMPARE(noteText(view, QStringLiteral("devicesOverflowText")), overflow);
    QCOMPARE(noteText(view, QStringLiteral("noDevicesText")),
             count == 0 ? std::optional<QString>(QStringLiteral("No USB devices detected")) : std::nullopt);
}

void TestMenuBarView::showsAtMostThreeEnabledRules_data()
{
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<bool>("withWiFiRule");
    QTest::addColumn<QStringList>("expectedApps");
    QTest::addColumn<std::optional<QString>>("overflow");
    const QStringList none;
    QTest::addRow("no rules") << QList<bool>{} << false << none << std::optional<QString>();
    // Disabled rules count as none here, so the panel gives the same note as for an empty list.
    QTest::addRow("none enabled") << QList<bool>{false, false} << false << none << std::optional<QString>();
    // The section lists device rules only, so an enabled Wi-Fi rule neither gets a row nor removes
    // the note.
    QTest::addRow("an enabled Wi-Fi rule only") << QList<bool>{} << true << none << std::optional<QString>();
    QTest::addRow("three enabled") << QList<bool>{true, true, true} << true
                                   << QStringList{QStringLiteral("App 0"),
                                                  QStringLiteral("App 1"),
                                                  QStringLiteral("App 2")}
                                   << std::optional<QString>();
    // Rule 1 is disabled, which leaves 0, 2, 3 and 4. The first three get rows and only rule 4 is
    // counted as more; counting the disabled one would give +2.
    QTest::addRow("four enabled, a disabled one between")
        << QList<bool>{true, false, true, true, true} << false
        << QStringList{QStringLiteral("App 0"), QStringLiteral("App 2"), QStringLiteral("App 3")}
        << std::optional<QString>(QStringLiteral("+1 more..."));
}

void TestMenuBarView::showsAtMostThreeEnabledRules()
{
    QFETCH(QList<bool>, enabled);
    QFETCH(bool, withWiFiRule);
    QFETCH(QStringList, expectedApps);
    QFETCH(std::optional<QString>, overflow);
    PanelFixture fixture;
    MenuBarView view(fixture.state, fixture.services());
    if (withWiFiRule) {
        WiFiAppBinding wifi;
        wifi.id = QUuid::createUuid();
        wifi.ssid = QStringLiteral("Home");
        wifi.appName = QStringLiteral("Wi-Fi App");
        wifi.isEnabled = true;
        fixture.state.setWifiBindings({wifi});
    }
    QList<DeviceAppBinding> rules;
    for (int i = 0; i < enabled.size(); ++i) {
        // The index goes into both the product id and the app name, so the names read back tell
        // which rules were picked.
        rules.append(
            PanelFixture::rule(0x1234, i, QStringLiteral("App %1").arg(i), QStringLiteral("Device"), enabled.at(i)));
    }
    fixture.state.setBindings(rules);

    QStringList shownApps;
    for (const BindingRowCompact* row : ruleRows(view)) {
        // ElidedLabel returns its full text, so a narrow row does not affect the comparison.
        shownApps.append(row->findChild<ElidedLabel*>(QStringLiteral("appName"))->text());
    }
    QCOMPARE(shownApps, expectedApps);
    QCOMPARE(noteText(view, QStringLiteral("rulesOverflowText")), overflow);
    QCOMPARE(noteText(view, QStringLiteral("noRulesText")),
             expectedApps.isEmpty() ? std::optional<QString>(QStringLiteral("No rules configured")) : std::nullopt);
}

void TestMenuBarView::ruleIsAttachedWhenItsModelIsConnected_data()
{
    QTest::addColumn<USBDevice>("attached");
    QTest::addColumn<bool>("expected");
    // Only the vendor and product ids decide. Name, maker and location all differ from the rule's
    // device here, and it is still a match.
    QTest::addRow("same model, other name and port")
        << PanelFixture::device(0x0FD9, 0x0060, QStringLiteral("My Deck"), QStringLiteral("Corsair"), 0x01230000)
        << true;
    QTest::addRow("same vendor, other product")
        << PanelFixture::device(0x0FD9, 0x0063, QStringLiteral("Stream Deck")) << false;
    QTest::addRow("same product, other vendor")
        << PanelFixture::device(0x046D, 0x0060, QStringLiteral("Stream Deck")) << false;
}

void TestMenuBarView::ruleIsAttachedWhenItsModelIsConnected()
{
    QFETCH(USBDevice, attached);
    QFETCH(bool, expected);
    PanelFixture fixture;
    MenuBarView view(fixture.state, fixture.services());
    fixture.state.setBindings(
        {PanelFixture::rule(0x0FD9, 0x0060, QStringLiteral("Deck App"), QStringLiteral("Stream Deck"))});
    // The unrelated device comes first, so a match has to be searched for through the whole list.
    fixture.state.setConnectedDevices({PanelFixture::device(0x1050, 0x0407, QStringLiteral("YubiKey")), attached});

    const QList<BindingRowCompact*> rows = ruleRows(view);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0)->isDeviceConnected(), expected);
    const auto* symbol = rows.at(0)->findChild<SymbolImage*>(QStringLiteral("connectionSymbol"));
    QVERIFY(symbol);
    QCOMPARE(symbol->systemImage(), expected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    // The secondary colour depends on the palette, so the expected value is taken from the view's
    // own.
    QCOMPARE(symbol->color(), expected ? NamedColors::green() : NamedColors::secondary(view.palette()));
}

void TestMenuBarView::ruleRowFollowsLaterDeviceChanges()
{
    PanelFixture fixture;
    // Here the rules are set before the view exists, so it has to pick them up when constructed,
    // without a change signal.
    fixture.state.setBindings(
        {PanelFixture::rule(0x0FD9, 0x0060, QStringLiteral("Deck App"), QStringLiteral("Stream Deck"))});
    MenuBarView view(fixture.state, fixture.services());
    QCOMPARE(ruleRows(view).at(0)->isDeviceConnected(), false);

    // The device list arrives as the monitor publishes it; the rule list itself is unchanged.
    fixture.state.setConnectedDevices({PanelFixture::device(0x0FD9, 0x0060, QStringLiteral("Stream Deck"))});
    // A device change may update or replace the row, but must not add a second one.
    QCOMPARE(ruleRows(view).size(), 1);
    // The rows are looked up again after each change, because a pointer kept from before would
    // dangle if the view had rebuilt them.
    QCOMPARE(ruleRows(view).at(0)->isDeviceConnected(), true);

    // Removing the device must undo the match as well, while the rule keeps its row.
    fixture.state.setConnectedDevices({});
    QCOMPARE(ruleRows(view).at(0)->isDeviceConnected(), false);
    QCOMPARE(noteText(view, QStringLiteral("noDevicesText")),
             std::optional<QString>(QStringLiteral("No USB devices detected")));
}

void TestMenuBarView::deviceRowNamesTheVendor_data()
{
    QTest::addColumn<USBDevice>("device");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("detail");
    // For a vendor id with a known name, that name wins over the string reported by the device.
    // The product id 0x00AB also shows the padding to four digits.
    QTest::addRow("known vendor beats its own string")
        << PanelFixture::device(0x046D, 0x00AB, QStringLiteral("Headset"), QStringLiteral("Logi Inc."))
        << QStringLiteral("Headset") << QStringLiteral("Logitech \u2022 0x046D:0x00AB");
    // Four digits are a minimum: the five of 0xABCDE are kept whole. The product name Unknown
    // counts as no name, so the row is called after its vendor.
    QTest::addRow("unknown vendor keeps its own string")
        << PanelFixture::device(0x1234, 0xABCDE, QStringLiteral("Unknown"), QStringLiteral("Acme"))
        << QStringLiteral("Acme Device") << QStringLiteral("Acme \u2022 0x1234:0xABCDE");
    // With neither name nor vendor to go by, the row's name is built from the two ids.
    QTest::addRow("nothing known") << PanelFixture::device(
        0x1234, 0x5678, QStringLiteral("Unknown"), QStringLiteral("Unknown"))
                                   << QStringLiteral("USB Device (0x1234:0x5678)")
                                   << QStringLiteral("Unknown \u2022 0x1234:0x5678");
    QTest::addRow("names that look like markup")
        << PanelFixture::device(0x1234, 0x0001, QStringLiteral("<b>Pad</b>"), QStringLiteral("A&B"))
        << QStringLiteral("<b>Pad</b>") << QStringLiteral("A&B \u2022 0x1234:0x0001");
}

void TestMenuBarView::deviceRowNamesTheVendor()
{
    QFETCH(USBDevice, device);
    QFETCH(QString, name);
    QFETCH(QString, detail);
    PanelFixture fixture;
    MenuBarView view(fixture.state, fixture.services());
    fixture.state.setConnectedDevices({device});

    const QList<DeviceRowCompact*> rows = deviceRows(view);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0)->findChild<ElidedLabel*>(QStringLiteral("deviceName"))->text(), name);
    const auto* detailLabel = rows.at(0)->findChild<QLabel*>(QStringLiteral("deviceDetail"));
    QCOMPARE(detailLabel->text(), detail);
    // Record names are shown as they are, never read as markup.
    QCOMPARE(detailLabel->textFormat(), Qt::PlainText);
}

void TestMenuBarView::refreshScansThenEvaluatesTheListBeforeTheScan()
{
    PanelFixture fixture;
    MenuBarView view(fixture.state, fixture.services());
    // Attached, but its attach event has not been handled: neither the monitor nor the state
    // knows it yet.
    UsbRegistryEntry deck;
    deck.vendorId = 0x0FD9;
    deck.productId = 0x0060;
    deck.productString = QStringLiteral("Stream Deck");
    // The entry is put into the registry without any event, so only a new listing can find it.
    fixture.registry.entries.append(deck);

    // Both start at -1, a value that neither count can have, so a pass that never runs is not
    // mistaken for one that saw 0.
    int listingsAtPass = -1;
    qsizetype devicesAtPass = -1;
    // Runs inside the USB pass and notes what was true at that moment, which the totals read
    // afterwards could not tell.
    fixture.engine.onUsbPass = [&] {
        listingsAtPass = fixture.registry.listingCount;
        devicesAtPass = fixture.monitor.connectedDevices().size();
    };
    click(view, QStringLiteral("refreshButton"));

    QCOMPARE(fixture.engine.usbPasses, 1);
    // The registry had already been listed once when the pass ran, yet the monitor's list below
    // was still empty: the scan comes first, but its result is only published through the queue.
    QCOMPARE(listingsAtPass, 1);
    QCOMPARE(devicesAtPass, 0);
    QCOMPARE(fixture.engine.wifiPasses, 0);
    // The queue has not run yet, so the panel shows no device either.
    QVERIFY(deviceRows(view).isEmpty());

    // Runs the queued work, which is where the scanned list reaches the state and then the view.
    fixture.queue.runUntilIdle();
    const QList<DeviceRowCompact*> rows = deviceRows(view);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0)->device().productID, 0x0060);
    // The publication of the new list evaluates nothing more.
    QCOMPARE(fixture.engine.usbPasses, 1);
    // This evaluator is counted apart from the engine, so a pass started from the state's side
    // would show up here.
    QCOMPARE(fixture.stateEvaluator.usbPasses + fixture.stateEvaluator.wifiPasses, 0);
}

void TestMenuBarView::settingsAndQuitCallTheirActions()
{
    PanelFixture fixture;
    MenuBarView view(fixture.state, fixture.services());

    click(view, QStringLiteral("settingsButton"));
    // Both counters are checked after each click, so two buttons wired the wrong way round would
    // be noticed.
    QCOMPARE(fixture.settingsOpened, 1);
    QCOMPARE(fixture.application.terminations, 0);

    click(view, QStringLiteral("quitButton"));
    QCOMPARE(fixture.application.terminations, 1);
    QCOMPARE(fixture.settingsOpened, 1);
    QCOMPARE(fixture.engine.usbPasses, 0);
    // Neither button may start a scan or a rule pass on the way.
    QCOMPARE(fixture.registry.listingCount, 0);
}

void TestMenuBarView::writesAPictureOfThePanel()
{
    PanelFixture fixture;
    // Six devices are one more than the panel lists, so the picture includes the overflow note.
    // The fourth has a name too long for its row and shows the shortening.
    fixture.state.setConnectedDevices({
        PanelFixture::device(0x0FD9, 0x0060, QStringLiteral("Stream Deck"), QStringLiteral("Elgato"), 0x01100000),
        PanelFixture::device(
            0x046D, 0xC52B, QStringLiteral("Unifying Receiver"), QStringLiteral("Logitech"), 0x01200000),
        PanelFixture::device(0x1050, 0x0407, QStringLiteral("YubiKey"), QStringLiteral("Yubico"), 0x01300000),
        PanelFixture::device(0x1234,
                             0x5678,
                             QStringLiteral("A device with a name far too long for one line"),
                             QStringLiteral("Acme"),
                             0x01400000),
        PanelFixture::device(0x28DE, 0x1142, QStringLiteral("Steam Controller"), QStringLiteral("Valve"), 0x01500000),
        PanelFixture::device(0x05AC, 0x024F, QStringLiteral("Magic Keyboard"), QStringLiteral("Apple"), 0x01600000),
    });
    // Four of the five rules are enabled, so three get rows and one is counted as more. The second
    // belongs to a device that is not in the list above, so the picture has both kinds of
    // connection symbol.
    fixture.state.setBindings({
        PanelFixture::rule(0x0FD9, 0x0060, QStringLiteral("OBS Studio"), QStringLiteral("Stream Deck")),
        PanelFixture::rule(0x0A12, 0x0001, QStringLiteral("Audacity"), QStringLiteral("USB Microphone")),
        PanelFixture::rule(0x1050, 0x0407, QStringLiteral("KeePassXC"), QStringLiteral("YubiKey"), false),
        PanelFixture::rule(0x046D, 0xC52B, QStringLiteral("Solaar"), QStringLiteral("Unifying Receiver")),
        PanelFixture::rule(0x28DE, 0x1142, QStringLiteral("Steam"), QStringLiteral("Steam Controller")),
    });
    TrayPanel panel(fixture.state, fixture.services());
    panel.showNear(QRect(700, 0, 24, 24));

    // grab() renders the widget itself, so whatever else is on the screen does not get into the
    // picture.
    const QImage picture = panel.grab().toImage();
    QVERIFY(!picture.isNull());
    // On a scaled display the image has more pixels, so the width is compared in
    // device-independent units: 280 for the content plus the frame on both sides.
    QCOMPARE(qRound(picture.deviceIndependentSize().width()), 280 + 2 * panel.frameWidth());
    QSet<QRgb> colours;
    // Every second pixel in each direction, a quarter of them all, is enough to count colours.
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) {
            colours.insert(picture.pixel(x, y));
        }
    }
    // A panel that painted only its background would give one colour or very few; text edges and
    // symbols bring many more.
    QVERIFY2(colours.size() > 10, "the picture is nearly one colour");
    // The picture goes into the build directory, so a test run leaves the source tree alone.
    const QString path = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("menubar-panel.png"));
    // save() reports failure only through its result, so it is checked, with the path as the
    // message.
    QVERIFY2(picture.save(path), qPrintable(path));
    qInfo("Panel picture: %s", qPrintable(path));
}

DORVANQUIST_TEST_MAIN(TestMenuBarView)
#include "tst_menubarview.moc"

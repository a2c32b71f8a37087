/*
 * Drives the USB rule sheet, AddRuleView, against a fake application state and checks what the
 * user sees, when saving is possible and what reaches the rule list and bindings.json. A test
 * builds a ViewFixture, publishes devices through fixture.state, makes the sheet from
 * fixture.environment() and then works it with clicks or with the AddSheetTest helpers. The
 * fixture is declared before the sheet, so the sheet is destroyed first, while the state behind it
 * still exists. The helpers at the top reduce the visible rows to plain lists, so a check can
 * compare titles, order and selection in one step.
 */
#include "tests/addsheets/AddSheetTest.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/AddRuleView.h"
#include "ui/editors/DeviceSelectionRow.h"
#include "ui/toolkit/RoundedPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QThreadPool>

using namespace AddSheetTest;

namespace {

// Collects the rows afresh at each call, because a newly published device list can add, remove or
// reorder them. The pointers belong to the sheet, so don't keep one across setConnectedDevices()
// unless the test is about that very row surviving.
QList<DeviceSelectionRow*> rows(const AddRuleView& sheet)
{
    // Lay the sheet out first, as the next frame would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<DeviceSelectionRow*> shown;
    for (auto* row : sheet.findChildren<DeviceSelectionRow*>()) {
        // isVisibleTo() asks whether the row would show if the sheet did, so the answer does not
        // depend on the sheet itself being on screen. Rows that still exist as children but are
        // hidden are left out.
        if (row->isVisibleTo(&sheet)) {
            shown.append(row);
        }
    }
    // Top to bottom, as the user reads them.
    std::sort(shown.begin(), shown.end(), [&sheet](QWidget* a, QWidget* b) {
        // Positions are mapped into the sheet's coordinates because a row's own y() counts from
        // its direct parent. The order of findChildren() is that of the object tree, which need
        // not match the screen.
        return a->mapTo(&sheet, QPoint()).y() < b->mapTo(&sheet, QPoint()).y();
    });
    return shown;
}

// Writes each visible row as its title, with " *" added when it is selected. A chosen row titled
// "Widget" reads "Widget *", so one comparison covers content, order and selection.
QStringList rowTitles(const AddRuleView& sheet)
{
    QStringList titles;
    for (auto* row : rows(sheet)) {
        titles.append(row->title() + (row->isSelected() ? QStringLiteral(" *") : QString()));
    }
    return titles;
}

// A box that cannot be found counts as not shown, and so does one that exists but is hidden.
bool noDeviceBoxShown(const AddRuleView& sheet)
{
    auto* box = sheet.findChild<RoundedPanel*>(QStringLiteral("noDeviceBox"));
    return box && box->isVisibleTo(&sheet);
}

// Two models with different vendor and product numbers, 0x0FD9:0x0060 and 0x1050:0x0407, so a
// saved binding can be traced to one of them by its numbers alone.
const USBDevice streamDeck = makeTestDevice(0x0FD9, 0x0060, QStringLiteral("Stream Deck"), QStringLiteral("Elgato"), 1);
const USBDevice yubiKey = makeTestDevice(0x1050, 0x0407, QStringLiteral("YubiKey"), QStringLiteral("Yubico"), 2);

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the test of the same name. Each test makes its own fixture, so no rule or device
// carries over from one to the next.
class TestAddRuleView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutDevicesShowsTheBoxAndCannotSave();
    void deviceListFollowsTheStateWhileOpen();
    void enablingNeedsADeviceAndAShortcutOrApp_data();
    void enablingNeedsADeviceAndAShortcutOrApp();
    void devicesOfOneModelAreSelectedTogether();
    void detachedSelectionIsStillSaved();
    void rowCaptionNamesTheVendor_data();
    void rowCaptionNamesTheVendor();
    void savedRuleHoldsEveryMemberInOrder_data();
    void savedRuleHoldsEveryMemberInOrder();
    void writesPictures();
};

// Covers the sheet with an empty device list: the note takes the place of the rows, and neither
// the button nor a direct call to saveRule() gets a rule stored.
void TestAddRuleView::withoutDevicesShowsTheBoxAndCannotSave()
{
    ViewFixture fixture;
    AddRuleView sheet(fixture.environment());
    sheet.show();
    QCOMPARE(sheet.objectName(), QStringLiteral("AddRuleSheet"));
    QCOMPARE(sheet.size(), QSize(500, 650));
    QVERIFY(noDeviceBoxShown(sheet));
    auto* note =
        sheet.findChild<RoundedPanel*>(QStringLiteral("noDeviceBox"))->findChild<QLabel*>(QStringLiteral("noteText"));
    QCOMPARE(note->text(), QStringLiteral("No USB devices connected. Connect a device first."));
    QVERIFY(rows(sheet).isEmpty());

    // With a shortcut chosen, the device is the one thing still missing, so the disabled button
    // can be put down to that. Calling saveRule() directly then goes past the button and must
    // still store nothing and leave the sheet open.
    chooseShortcut(sheet, QStringLiteral("Lights on"));
    QVERIFY(!saveButton(sheet)->isEnabled());
    sheet.saveRule();
    QVERIFY(fixture.state.bindings().isEmpty());
    QVERIFY(sheet.isVisible());
}

// Republishes the device list under an open sheet and checks that rows, selection, focus and the
// save button each react as they should. It uses present() rather than show(), because hasFocus()
// is true only in an active window.
void TestAddRuleView::deviceListFollowsTheStateWhileOpen()
{
    ViewFixture fixture;
    AddRuleView sheet(fixture.environment());
    QVERIFY(present(sheet));

    fixture.state.setConnectedDevices({streamDeck});
    QVERIFY(!noDeviceBoxShown(sheet));
    QCOMPARE(rowTitles(sheet), QStringList{QStringLiteral("Stream Deck")});

    // This pointer is kept on purpose. Comparing it later with the row found in the sheet shows
    // that the same widget was moved, not replaced by a new one that looks alike.
    DeviceSelectionRow* deckRow = rows(sheet).first();
    QTest::mouseClick(deckRow, Qt::LeftButton);
    deckRow->setFocus();
    QVERIFY(deckRow->hasFocus());
    chooseShortcut(sheet, QStringLiteral("Lights on"));
    QVERIFY(saveButton(sheet)->isEnabled());

    // A republished list keeps the row, its selection and its focus, and shows the state's order.
    fixture.state.setConnectedDevices({yubiKey, streamDeck});
    // The state now lists the other device first, so the kept row moves from first to last while
    // its " *" stays with it.
    QCOMPARE(rowTitles(sheet), (QStringList{QStringLiteral("YubiKey"), QStringLiteral("Stream Deck *")}));
    QCOMPARE(rows(sheet).last(), deckRow);
    QVERIFY(deckRow->hasFocus());

    // With the last device gone there is no row left to show the choice, yet the button stays
    // enabled: the selection is held apart from the rows. detachedSelectionIsStillSaved() follows
    // the same case through to the saved rule.
    fixture.state.setConnectedDevices({});
    QVERIFY(noDeviceBoxShown(sheet));
    QVERIFY(rows(sheet).isEmpty());
    QVERIFY(saveButton(sheet)->isEnabled());
}

// Saving needs a device together with at least one of application, connect shortcut or disconnect
// shortcut. The rows try the device alone, the device with each of the three singly, and then the
// others without a device.
void TestAddRuleView::enablingNeedsADeviceAndAShortcutOrApp_data()
{
    QTest::addColumn<bool>("device");
    QTest::addColumn<bool>("app");
    QTest::addColumn<QString>("onConnect");
    QTest::addColumn<QString>("onDisconnect");
    QTest::addColumn<bool>("enabled");
    const QString on = QStringLiteral("Lights on");
    const QString off = QStringLiteral("Lights off");
    QTest::addRow("device only") << true << false << QString() << QString() << false;
    QTest::addRow("device and an application") << true << true << QString() << QString() << true;
    QTest::addRow("device and a shortcut on connect") << true << false << on << QString() << true;
    QTest::addRow("device and a shortcut on disconnect") << true << false << QString() << off << true;
    QTest::addRow("application without a device") << false << true << QString() << QString() << false;
    QTest::addRow("shortcuts without a device") << false << false << on << off << false;
}

void TestAddRuleView::enablingNeedsADeviceAndAShortcutOrApp()
{
    QFETCH(bool, device);
    QFETCH(bool, app);
    QFETCH(QString, onConnect);
    QFETCH(QString, onDisconnect);
    QFETCH(bool, enabled);
    ViewFixture fixture;
    // The device is connected in every row of the table. Where the device column is false it is
    // listed but not clicked, so those rows test a missing choice and not a missing device.
    fixture.state.setConnectedDevices({streamDeck});
    AddRuleView sheet(fixture.environment());
    sheet.show();
    if (device) {
        QTest::mouseClick(rows(sheet).first(), Qt::LeftButton);
    }
    if (app) {
        chooseApplication(
            fixture, sheet, application(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor")));
    }
    // Empty strings leave both lists empty, so this line can run for every row of the table and
    // still stand for "no shortcut".
    chooseShortcut(sheet, onConnect, onDisconnect);
    QCOMPARE(saveButton(sheet)->isEnabled(), enabled);

    // A click on a disabled button does nothing, so the same line serves both outcomes: one
    // binding and a closed sheet when enabled, no binding and an open sheet when not.
    QTest::mouseClick(saveButton(sheet), Qt::LeftButton);
    if (!enabled) {
        // The action checks again for itself.
        sheet.saveRule();
    }
    QCOMPARE(fixture.state.bindings().size(), enabled ? 1 : 0);
    QCOMPARE(sheet.isVisible(), !enabled);
}

// Selection goes by vendor and product number, the pair a binding stores, so two attached devices
// of one model are chosen and released together. Clicks, a screen reader's action and the saved
// rule must all agree on this.
void TestAddRuleView::devicesOfOneModelAreSelectedTogether()
{
    ViewFixture fixture;
    // The two devices differ in their last argument and in nothing else, so whatever marks both of
    // them can't depend on it.
    const USBDevice left =
        makeTestDevice(0x1050, 0x0407, QStringLiteral("YubiKey"), QStringLiteral("Yubico"), 0x01100000);
    const USBDevice right =
        makeTestDevice(0x1050, 0x0407, QStringLiteral("YubiKey"), QStringLiteral("Yubico"), 0x01200000);
    fixture.state.setConnectedDevices({left, streamDeck, right});
    AddRuleView sheet(fixture.environment());
    sheet.show();
    QCOMPARE(rows(sheet).size(), 3);

    // Clicks the third row. The first carries the same pair, 0x1050:0x0407, and is marked with it,
    // while the row between them stays plain.
    QTest::mouseClick(rows(sheet).last(), Qt::LeftButton);
    QCOMPARE(rowTitles(sheet),
             (QStringList{QStringLiteral("YubiKey *"), QStringLiteral("Stream Deck"), QStringLiteral("YubiKey *")}));
    // A screen reader hears each row as a check box named by the device, checked while chosen.
    for (DeviceSelectionRow* row : rows(sheet)) {
        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(row);
        QVERIFY(seen);
        QCOMPARE(seen->role(), QAccessible::CheckBox);
        QCOMPARE(seen->text(QAccessible::Name), row->title());
        // The checked flag is a bit-field in the accessibility state. The cast makes it an
        // ordinary bool that QCOMPARE can take beside the other side of the comparison.
        QCOMPARE(bool(seen->state().checked), row->title() == QStringLiteral("YubiKey"));
    }
    // A screen reader's Toggle chooses as a click does.
    QAccessibleInterface* deck = QAccessible::queryAccessibleInterface(rows(sheet).at(1));
    deck->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(rowTitles(sheet),
             (QStringList{QStringLiteral("YubiKey"), QStringLiteral("Stream Deck *"), QStringLiteral("YubiKey")}));
    // Chooses the pair again through the third row. The next click lands on the first row, which
    // is already marked although it was not the one clicked, so a row that toggled itself off
    // would show up here.
    QTest::mouseClick(rows(sheet).last(), Qt::LeftButton);
    // Clicking the chosen row again keeps it chosen.
    QTest::mouseClick(rows(sheet).first(), Qt::LeftButton);
    // Checks the row's own selection and its button state separately, because a click on a
    // checkable button can flip the second without touching the first.
    QVERIFY(rows(sheet).first()->isSelected());
    QVERIFY(rows(sheet).first()->isChecked());

    chooseShortcut(sheet, QStringLiteral("Unlock"));
    QTest::mouseClick(saveButton(sheet), Qt::LeftButton);
    // Two rows are marked, but one rule is stored, since both stand for the same pair of numbers.
    QCOMPARE(fixture.state.bindings().size(), 1);
    QCOMPARE(fixture.state.bindings().first().deviceVendorID, qint64(0x1050));
    QCOMPARE(fixture.state.bindings().first().deviceProductID, qint64(0x0407));
}

// A device chosen and then unplugged can still be saved. The rule has to carry its numbers and its
// name, although the state no longer lists the device at that point.
void TestAddRuleView::detachedSelectionIsStillSaved()
{
    ViewFixture fixture;
    fixture.state.setConnectedDevices({streamDeck, yubiKey});
    AddRuleView sheet(fixture.environment());
    sheet.show();
    QTest::mouseClick(rows(sheet).last(), Qt::LeftButton);
    chooseShortcut(sheet, QString(), QStringLiteral("Lock screen"));

    // Takes away the chosen device and leaves the other, so saving whatever row is still visible
    // would give 0x0FD9:0x0060 and fail the checks below.
    fixture.state.setConnectedDevices({streamDeck});
    QCOMPARE(rowTitles(sheet), QStringList{QStringLiteral("Stream Deck")});
    QVERIFY(saveButton(sheet)->isEnabled());
    QTest::mouseClick(saveButton(sheet), Qt::LeftButton);

    QCOMPARE(fixture.state.bindings().size(), 1);
    const DeviceAppBinding saved = fixture.state.bindings().first();
    QCOMPARE(saved.deviceVendorID, qint64(0x1050));
    QCOMPARE(saved.deviceProductID, qint64(0x0407));
    QCOMPARE(saved.deviceName, QStringLiteral("YubiKey"));
}

// The caption is the vendor, a bullet and the two numbers as four upper-case hex digits, so 0x00AB
// keeps its zeros. The first row expects a shorter vendor name than the device reports, and the
// second, with no entry in the table, shows the reported name unchanged. The last row has
// "Unknown" as its product name, which the title replaces with one built from the numbers.
void TestAddRuleView::rowCaptionNamesTheVendor_data()
{
    QTest::addColumn<USBDevice>("device");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addRow("vendor in the table") << makeTestDevice(
        0x0FD9, 0x0060, QStringLiteral("Stream Deck"), QStringLiteral("Elgato Systems GmbH"))
                                         << QStringLiteral("Stream Deck")
                                         << QStringLiteral("Elgato \u2022 0x0FD9:0x0060");
    QTest::addRow("vendor not in the table")
        << makeTestDevice(0x1234, 0x00AB, QStringLiteral("Widget"), QStringLiteral("Acme <b>Labs</b>"))
        << QStringLiteral("Widget") << QStringLiteral("Acme <b>Labs</b> \u2022 0x1234:0x00AB");
    QTest::addRow("nameless device") << makeTestDevice(0x1234, 0x5678, QStringLiteral("Unknown"))
                                     << QStringLiteral("USB Device (0x1234:0x5678)")
                                     << QStringLiteral("Unknown \u2022 0x1234:0x5678");
}

void TestAddRuleView::rowCaptionNamesTheVendor()
{
    QFETCH(USBDevice, device);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    ViewFixture fixture;
    fixture.state.setConnectedDevices({device});
    AddRuleView sheet(fixture.environment());
    sheet.show();
    DeviceSelectionRow* row = rows(sheet).first();
    QCOMPARE(row->findChild<QLabel*>(QStringLiteral("rowTitle"))->text(), title);
    auto* shownCaption = row->findChild<QLabel*>(QStringLiteral("deviceCaption"));
    QCOMPARE(shownCaption->text(), caption);
    // text() returns the raw string in either format, so the comparison above would pass even if
    // the label rendered the tags as bold type. Plain text makes "<b>" appear as written.
    QCOMPARE(shownCaption->textFormat(), Qt::PlainText);
    QCOMPARE(row->accessibleName(), title);
}

// Each switch is turned off once, and the last row has no application, for which the application
// members are expected as empty strings and not left out.
void TestAddRuleView::savedRuleHoldsEveryMemberInOrder_data()
{
    QTest::addColumn<bool>("launch");
    QTest::addColumn<bool>("quit");
    QTest::addColumn<bool>("app");
    QTest::addRow("switches untouched, application") << true << true << true;
    QTest::addRow("launch switched off, application") << false << true << true;
    QTest::addRow("quit switched off, shortcuts only") << true << false << false;
}

// Saves one rule through the sheet and reads it back from bindings.json, so the check covers the
// stored form and not just the objects in memory.
void TestAddRuleView::savedRuleHoldsEveryMemberInOrder()
{
    QFETCH(bool, launch);
    QFETCH(bool, quit);
    QFETCH(bool, app);
    ViewFixture fixture;
    // Without a product name it is saved under its vendor's.
    const USBDevice receiver = makeTestDevice(0x046D, 0xC52C, QStringLiteral("Unknown"), QStringLiteral("Logitech"), 3);
    fixture.state.setConnectedDevices({receiver});
    AddRuleView sheet(fixture.environment());
    sheet.show();
    QTest::mouseClick(rows(sheet).first(), Qt::LeftButton);
    setSwitches(sheet, launch, quit);
    const ApplicationInfo editor = application(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"));
    if (app) {
        chooseApplication(fixture, sheet, editor);
    }
    sheet.shortcutEditor()->setShortcuts(
        {{QStringLiteral("Mouse mode"), QStringLiteral("Dim")}, {QStringLiteral("Undim")}});
    // The count is taken after all the setup, so the difference of one belongs to the save and to
    // nothing that publishing the device may have caused.
    const int passesBefore = fixture.evaluator.usbPasses;
    QTest::mouseClick(saveButton(sheet), Qt::LeftButton);

    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QVERIFY(!sheet.isVisible());
    QCOMPARE(fixture.evaluator.usbPasses, passesBefore + 1);
    const JsonCoding::OrderedJson stored = storedRules(fixture, QStringLiteral("bindings.json"));
    QCOMPARE(stored.size(), std::size_t(1));
    const JsonCoding::OrderedJson& rule = stored.at(0);
    // The names are compared as a sequence, so a member that is added, dropped or moved fails
    // here. killOnDisconnect comes before launchOnConnect in this file; the Wi-Fi rules have the
    // two the other way round.
    QCOMPARE(keysOf(rule),
             (QByteArrayList{"id",
                             "deviceVendorID",
                             "deviceProductID",
                             "deviceName",
                             "appBundleIdentifier",
                             "appName",
                             "appPath",
                             "isEnabled",
                             "killOnDisconnect",
                             "launchOnConnect",
                             "forceQuitAllowed",
                             "forceQuitTimeout",
                             "shortcuts"}));
    // The id can't be known in advance. fromString() gives a null QUuid for text it can't parse,
    // so this checks that the id is well formed and not null.
    QVERIFY(!QUuid::fromString(text(rule["id"])).isNull());
    QCOMPARE(rule["deviceVendorID"].get<qint64>(), qint64(0x046D));
    QCOMPARE(rule["deviceProductID"].get<qint64>(), qint64(0xC52C));
    QCOMPARE(text(rule["deviceName"]), QStringLiteral("Logitech Device"));
    QCOMPARE(text(rule["appBundleIdentifier"]), app ? editor.id : QString());
    QCOMPARE(text(rule["appName"]), app ? editor.name : QString());
    QCOMPARE(text(rule["appPath"]), app ? editor.path : QString());
    QCOMPARE(rule["isEnabled"].get<bool>(), true);
    QCOMPARE(rule["killOnDisconnect"].get<bool>(), quit);
    QCOMPARE(rule["launchOnConnect"].get<bool>(), launch);
    // The test sets neither of these, so they are the values a new rule starts with: no forced
    // quit, and a timeout of 1.0.
    QCOMPARE(rule["forceQuitAllowed"].get<bool>(), false);
    QCOMPARE(rule["forceQuitTimeout"].get<double>(), 1.0);
    // dump() without arguments writes compact JSON, so the expected string has no spaces. It also
    // fixes the order of the shortcuts within each list.
    QCOMPARE(rule["shortcuts"].dump(),
             std::string(R"({"shortcutsOnConnect":["Mouse mode","Dim"],"shortcutsOnDisconnect":["Undim"]})"));
}

// Saves one picture of the sheet without devices and one filled in. The inner block destroys the
// first sheet before any device is published, and the overlong product name shows how a row copes
// with text wider than the sheet.
void TestAddRuleView::writesPictures()
{
    ViewFixture fixture;
    {
        AddRuleView empty(fixture.environment());
        empty.show();
        savePicture(empty, QStringLiteral("add-rule-no-device"));
    }
    fixture.state.setConnectedDevices(
        {streamDeck,
         yubiKey,
         makeTestDevice(0x1234,
                        0x5678,
                        QStringLiteral("A device whose product name is far too long for one line of the sheet"),
                        QStringLiteral("Acme"),
                        4)});
    // The number in the id is padded to two digits, so index 7 gives "org.example.App07" with the
    // name "Application 7".
    for (int index = 0; index < 40; ++index) {
        fixture.installedApplications.append(
            application(QStringLiteral("org.example.App%1").arg(index, 2, 10, QLatin1Char('0')),
                        QStringLiteral("Application %1").arg(index)));
    }
    AddRuleView filled(fixture.environment());
    filled.show();
    // Waits for the pool first and drains the queue second. The other way round, the queue could
    // be empty when it is run and the scan's result would arrive after the picture.
    QThreadPool::globalInstance()->waitForDone();
    fixture.queue.runUntilIdle();
    chooseApplication(fixture, filled, fixture.installedApplications.at(2));
    QTest::mouseClick(rows(filled).first(), Qt::LeftButton);
    filled.shortcutEditor()->setShortcuts({{QStringLiteral("Stream mode")}, {QStringLiteral("Desk mode")}});
    savePicture(filled, QStringLiteral("add-rule-filled"));
}

// The moc file has to be included after the class, because a Q_OBJECT class defined in a .cpp file
// has no header from which its meta-object code could be built.
DORVANQUIST_TEST_MAIN(TestAddRuleView)
#include "tst_addruleview.moc"

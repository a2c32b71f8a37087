/*
 * Drives the devices tab against made-up USB entries and a queue moved by hand, and checks what
 * its widgets show. Entries put into fixture.registry reach the tab through
 * usbMonitor.scanDevices() or a click on one of its buttons, and the tests then run the queue so
 * that the result arrives. The same queue keeps the time, so the half-second refreshing state is
 * checked to the millisecond without waiting. Tab wraps the view and finds its widgets by object
 * name, which makes those names something the tests rely on. The row cases leave the tab out and
 * build a DeviceRow straight from a USBDevice.
 */
#include "tests/editorpieces/PiecePictures.h"
#include "tests/fakes/TestDevices.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewFixture.h"
#include "ui/settings/DeviceRow.h"
#include "ui/settings/DevicesView.h"
#include "ui/toolkit/SymbolImage.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Two entries left at the defaults share a location and have no serial, so just their IDs and
// names tell them apart.
UsbRegistryEntry entry(qint64 vendor,
                       qint64 product,
                       const QString& vendorName,
                       const QString& productName,
                       std::optional<QString> serial = std::nullopt,
                       quint32 location = 0x01100000)
{
    // The members are filled by position. Vendor and product have the same type, so swapping them
    // would still compile.
    return UsbRegistryEntry{vendor, product, vendorName, productName, serial, location};
}

// The tab as the settings window holds it.
struct Tab
{
    // The view works on the fixture's environment, so the fixture must be declared before the tab
    // and outlive it.
    explicit Tab(ViewFixture& fixture) : view(fixture.environment())
    {
        // The fixed height keeps the list of fourteen rows taller than its viewport, which the
        // scrolling checks need.
        view.resize(600, 450);
        // isVisible() is false for a child of a hidden window, so the visibility checks need the
        // view shown.
        view.show();
    }

    QPushButton& refresh() { return *view.findChild<QPushButton*>(u"refreshButton"_s); }
    QPushButton& scan() { return *view.findChild<QPushButton*>(u"ScanDevicesButton"_s); }
    bool showsEmptyState() const { return view.findChild<QWidget*>(u"DevicesEmptyState"_s)->isVisible(); }
    QList<DeviceRow*> rows() const
    {
        QList<DeviceRow*> rows = view.findChildren<DeviceRow*>();
        // In the list's order, whether or not it has been laid out yet.
        std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) {
            // Sorting by layout index needs all rows to sit in one parent's layout, because both
            // indexes are taken from the list that holds a.
            QLayout* list = a->parentWidget()->layout();
            return list->indexOf(a) < list->indexOf(b);
        });
        return rows;
    }
    // Returns the names as the labels show them, which can differ from the registry's: the entry
    // "USB Receiver" with IDs 046D:C52B reads "Unifying Receiver".
    QStringList names() const
    {
        QStringList names;
        for (const DeviceRow* row : rows()) {
            names.append(row->findChild<QLabel*>(u"deviceName"_s)->text());
        }
        return names;
    }

    DevicesView view;
};

} // namespace

class TestDevicesView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyListShowsTheEmptyState();
    void refreshIsDisabledForHalfASecondAfterTheScan();
    void theFirstResetEndsTheRefreshingState();
    void listFollowsTheStateInPlace();
    void rowSymbolFollowsTheVendorText_data();
    void rowSymbolFollowsTheVendorText();
    void rowTexts_data();
    void rowTexts();
};

void TestDevicesView::emptyListShowsTheEmptyState()
{
    ViewFixture fixture;
    Tab tab(fixture);
    QVERIFY(tab.showsEmptyState());
    QVERIFY(!tab.view.findChild<QScrollArea*>(u"deviceList"_s)->isVisible());
    QCOMPARE(tab.view.findChild<QLabel*>(u"NoDevicesText"_s)->text(), u"No USB Devices Detected"_s);
    QCOMPARE(tab.scan().text(), u"Scan for Devices"_s);
    QCOMPARE(tab.refresh().text(), u"Refresh"_s);
    PiecePictures::save(tab.view, u"devices-empty"_s);

    // Taken just before the click, so listings made while the fixture and the tab were set up
    // don't count.
    const int listings = fixture.registry.listingCount;
    QTest::mouseClick(&tab.scan(), Qt::LeftButton);
    // The registry is read within the click itself, before the queue has run anything.
    QCOMPARE(fixture.registry.listingCount, listings + 1);
    QVERIFY(tab.view.isRefreshing());
    QVERIFY(!tab.refresh().isEnabled());
    // Scan stays usable during the refreshing state; theFirstResetEndsTheRefreshingState() depends
    // on this to start a second scan.
    QVERIFY(tab.scan().isEnabled());
    fixture.queue.runUntilIdle();
    // Still nothing attached.
    QVERIFY(tab.showsEmptyState());
}

void TestDevicesView::refreshIsDisabledForHalfASecondAfterTheScan()
{
    ViewFixture fixture;
    fixture.registry.entries = {entry(0x046D, 0xC52B, u"Logitech"_s, u"USB Receiver"_s)};
    // Scanned and drained before the tab exists, so the tab starts with the device in its list and
    // no earlier job is left to mix with those of the refresh.
    fixture.usbMonitor.scanDevices();
    fixture.queue.runUntilIdle();
    Tab tab(fixture);
    QCOMPARE(tab.names(), QStringList{u"Unifying Receiver"_s});
    fixture.registry.entries.append(entry(0x1050, 0x0407, u"Yubico"_s, u"Key"_s, u"123"_s, 0x01200000));
    // The first scan may have evaluated rules, so the count is compared with this value and not
    // with zero.
    const int passes = fixture.evaluator.usbPasses;

    QTest::mouseClick(&tab.refresh(), Qt::LeftButton);
    QVERIFY(!tab.refresh().isEnabled());
    // One millisecond short of the limit: 499 ms still finds the button disabled, and the 1 ms
    // step below brings the total to exactly 500.
    fixture.queue.advance(499ms);
    QVERIFY(!tab.refresh().isEnabled());
    // The new list came with the first job, long before the end of the refreshing state.
    QCOMPARE(tab.names(), (QStringList{u"Unifying Receiver"_s, u"YubiKey"_s}));
    fixture.queue.advance(1ms);
    QVERIFY(tab.refresh().isEnabled());
    QVERIFY(!tab.view.isRefreshing());
    // A refresh evaluates no rule.
    QCOMPARE(fixture.evaluator.usbPasses, passes);
}

void TestDevicesView::theFirstResetEndsTheRefreshingState()
{
    ViewFixture fixture;
    Tab tab(fixture);
    // Two scans overlap here. The first, at 0 ms, sets a reset for 500 ms, and the second, at 300
    // ms, sets one for 800 ms.
    QTest::mouseClick(&tab.scan(), Qt::LeftButton);
    fixture.queue.advance(300ms);
    QTest::mouseClick(&tab.scan(), Qt::LeftButton);
    fixture.queue.advance(200ms);
    // The time is now 500 ms. The first reset has ended the state although the second scan is just
    // 200 ms old; a new scan does not extend it.
    QVERIFY(tab.refresh().isEnabled());
    // At 800 ms the second reset finds the state already over and changes nothing.
    fixture.queue.advance(300ms);
    QVERIFY(tab.refresh().isEnabled());
    QCOMPARE(fixture.queue.pendingCount(), std::size_t(0));

    // A reset due after the tab is gone does nothing.
    auto* view = new DevicesView(fixture.environment());
    // QPointer turns null when its object is destroyed, which confirms the deletion without
    // touching the dead view.
    QPointer<DevicesView> guard(view);
    view->refresh();
    delete view;
    // Reaches the moment the reset was due. The job still leaves the queue, but it must notice
    // that the view is gone before using it.
    fixture.queue.advance(500ms);
    QVERIFY(!guard);
    QCOMPARE(fixture.queue.pendingCount(), std::size_t(0));
}

void TestDevicesView::listFollowsTheStateInPlace()
{
    ViewFixture fixture;
    // Each gadget gets its own product ID and location: number 11 has product 0x010B and location
    // 0x011B0000.
    for (int i = 0; i < 12; ++i) {
        fixture.registry.entries.append(
            entry(0x1234, 0x0100 + i, u"Acme"_s, u"Gadget %1"_s.arg(i), std::nullopt, 0x01100000 + (i << 16)));
    }
    fixture.registry.entries.append(entry(0x05AC, 0x12A8, u"Apple Inc."_s, u"iPhone"_s, u"F2LX1234"_s));
    fixture.registry.entries.append(entry(0x0FD9, 0x0060, u"Elgato"_s, u"Stream Deck"_s, u"AL12"_s, 0x02100000));
    fixture.usbMonitor.scanDevices();
    fixture.queue.runUntilIdle();
    Tab tab(fixture);
    QVERIFY(!tab.showsEmptyState());
    // Twelve gadgets, the phone and the Stream Deck.
    QCOMPARE(tab.rows().size(), 14);
    QCOMPARE(tab.names().first(), u"Gadget 0"_s);
    QCOMPARE(tab.names().last(), u"Stream Deck"_s);
    PiecePictures::save(tab.view, u"devices-list"_s);

    auto* scroll = tab.view.findChild<QScrollArea*>(u"deviceList"_s)->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    // A position in the middle differs from both ends, so a list that jumped to the top or bottom
    // during the update would be noticed.
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();
    // Keeps the widget itself and not its text, to tell a reused row from a rebuilt one with the
    // same name.
    DeviceRow* kept = tab.rows().at(5);
    fixture.registry.detach(0);
    fixture.usbMonitor.scanDevices();
    fixture.queue.runUntilIdle();

    QCOMPARE(tab.rows().size(), 13);
    QVERIFY(!tab.names().contains(u"Gadget 0"_s));
    // With the first row gone, the row at index 5 moves to index 4. The same pointer there means
    // the update removed one row and left the others alive.
    QCOMPARE(tab.rows().at(4), kept);
    QCOMPARE(scroll->value(), position);

    fixture.registry.entries.clear();
    fixture.usbMonitor.scanDevices();
    fixture.queue.runUntilIdle();
    QVERIFY(tab.showsEmptyState());
    // findChildren() also returns hidden widgets, so the rows must have left the view and not
    // merely be hidden behind the empty state.
    QVERIFY(tab.rows().isEmpty());
}

// The first two columns go into the device, the last two are what the row must show. The ID 0x9999
// serves the rows where the device's own vendor name is shown unchanged.
void TestDevicesView::rowSymbolFollowsTheVendorText_data()
{
    QTest::addColumn<qint64>("vendorID");
    QTest::addColumn<QString>("vendorName");
    QTest::addColumn<QString>("shownVendor");
    QTest::addColumn<QString>("symbol");

    QTest::addRow("logitech in any case")
        << qint64(0x9999) << u"LOGITECH Inc."_s << u"LOGITECH Inc."_s << u"computermouse"_s;
    // The ID 0x046D gives the vendor text "Logitech" although the device calls itself "Unknown",
    // and the symbol follows that text.
    QTest::addRow("a Logitech keyboard by its table name")
        << qint64(0x046D) << u"Unknown"_s << u"Logitech"_s << u"computermouse"_s;
    QTest::addRow("elgato") << qint64(0x9999) << u"Corsair Elgato"_s << u"Corsair Elgato"_s << u"keyboard"_s;
    QTest::addRow("yubico") << qint64(0x1050) << u"Yubico.com"_s << u"Yubico"_s << u"key.fill"_s;
    QTest::addRow("apple") << qint64(0x9999) << u"Apple Inc."_s << u"Apple Inc."_s << u"apple.logo"_s;
    // The text contains both names, so this row fixes the order of the checks: Logitech is matched
    // ahead of Apple.
    QTest::addRow("logitech before apple")
        << qint64(0x9999) << u"Apple and Logitech"_s << u"Apple and Logitech"_s << u"computermouse"_s;
    // The table's name decides over the device's own.
    QTest::addRow("table first") << qint64(0x05AC) << u"Logitech clone"_s << u"Apple"_s << u"apple.logo"_s;
    QTest::addRow("anyone else") << qint64(0x9999) << u"Acme"_s << u"Acme"_s << u"cable.connector.horizontal"_s;
}

void TestDevicesView::rowSymbolFollowsTheVendorText()
{
    QFETCH(qint64, vendorID);
    QFETCH(QString, vendorName);
    QFETCH(QString, shownVendor);
    QFETCH(QString, symbol);
    USBDevice device = makeTestDevice(vendorID, 0x0001, u"Thing"_s, vendorName);

    // The static functions are checked first, then the widgets of a real row, so a failure tells a
    // wrong choice of text or symbol from a row that shows it wrongly.
    QCOMPARE(DeviceRow::vendorText(device), shownVendor);
    QCOMPARE(DeviceRow::iconName(device), symbol);
    DeviceRow row(device);
    QCOMPARE(row.findChild<QLabel*>(u"vendorText"_s)->text(), shownVendor);
    QCOMPARE(row.findChild<SymbolImage*>(u"deviceSymbol"_s)->systemImage(), symbol);

    // The row shows a device's new record in place.
    device.vendorName = u"Acme"_s;
    // The ID has to change along with the name. With 0x046D left in place the row would still read
    // "Logitech" and keep the mouse symbol.
    device.vendorID = 0x9999;
    row.setDevice(device);
    QCOMPARE(row.findChild<SymbolImage*>(u"deviceSymbol"_s)->systemImage(), u"cable.connector.horizontal"_s);
    // One symbol after the update means setDevice() changed the existing widget instead of adding
    // a second one.
    QCOMPARE(row.findChildren<SymbolImage*>().size(), 1);
}

// The IDs are expected as four upper-case hex digits with leading zeros, so 0x00AB reads "0x00AB".
// An empty serialText stands for a hidden serial label.
void TestDevicesView::rowTexts_data()
{
    QTest::addColumn<qint64>("vendorID");
    QTest::addColumn<qint64>("productID");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<std::optional<QString>>("serial");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("serialText");

    QTest::addRow("four digits") << qint64(0x1234) << qint64(0x5678) << u"Pad"_s << std::optional<QString>(u"A1"_s)
                                 << u"0x1234:0x5678"_s << u"SN: A1"_s;
    QTest::addRow("leading zeros") << qint64(0x046D) << qint64(0x00AB) << u"Mouse"_s << std::optional<QString>()
                                   << u"0x046D:0x00AB"_s << QString();
    // A serial that is present but empty is treated like a missing one: no bare "SN: " may appear.
    QTest::addRow("empty serial") << qint64(0x0001) << qint64(0xFFFF) << u"Tiny"_s << std::optional<QString>(u""_s)
                                  << u"0x0001:0xFFFF"_s << QString();
    // Device strings come from the hardware, so tags in them must appear letter by letter and not
    // as formatting.
    QTest::addRow("markup shown as written")
        << qint64(0xABCD) << qint64(0x0042) << u"<b>Bold</b>"_s << std::optional<QString>(u"<i>x</i>"_s)
        << u"0xABCD:0x0042"_s << u"SN: <i>x</i>"_s;
}

void TestDevicesView::rowTexts()
{
    QFETCH(qint64, vendorID);
    QFETCH(qint64, productID);
    QFETCH(QString, productName);
    QFETCH(std::optional<QString>, serial);
    QFETCH(QString, ids);
    QFETCH(QString, serialText);
    USBDevice device = makeTestDevice(vendorID, productID, productName, u"Acme"_s);
    device.serialNumber = serial;
    QWidget host;
    // The host owns the row and deletes it, so the row needs no delete of its own.
    auto* row = new DeviceRow(device, &host);
    // Without a shown host, isVisible() would be false for the serial label in every data row.
    host.show();

    QCOMPARE(row->findChild<QLabel*>(u"deviceName"_s)->text(), device.displayName());
    QCOMPARE(row->findChild<QLabel*>(u"deviceName"_s)->textFormat(), Qt::PlainText);
    QCOMPARE(row->findChild<QLabel*>(u"idText"_s)->text(), ids);
    auto* serialLabel = row->findChild<QLabel*>(u"serialText"_s);
    QCOMPARE(serialLabel->isVisible(), !serialText.isEmpty());
    // The text of a hidden label is left unchecked, since nobody sees it.
    if (!serialText.isEmpty()) {
        QCOMPARE(serialLabel->text(), serialText);
    }
}

// The test class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
DORVANQUIST_TEST_MAIN(TestDevicesView)
#include "tst_devicesview.moc"

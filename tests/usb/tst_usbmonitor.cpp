/*
 * Checks USBMonitor's rules without hardware: which registry entries become devices and under
 * which names, when a scan publishes, and how plug events lead to an evaluation. MonitorFixture
 * supplies a fake registry, a queue whose clock moves only when told, and itself as the rule
 * engine, so counts and times can be compared exactly. A test sets up the registry, calls the
 * monitor, then runs or advances the queue, because results arrive there and not during the call.
 * The later tests cover failed registrations, stopping, and a monitor destroyed while work is
 * still queued.
 */
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/usb/MonitorFixture.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Lets a registry entry be a column of a data table. It has to stand at file scope, before the
// first use as a column type.
Q_DECLARE_METATYPE(UsbRegistryEntry)

// The monitor's logic on a fake registry, with time moved by hand.
class TestUsbMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsAndExcludesDevices_data();
    void buildsAndExcludesDevices();
    void publishesEveryScanInRegistryOrder();
    void failedScanPublishesNothing();
    void devicesPresentAtStartCauseNoEvent();
    void eventScansHalfASecondLaterThenEvaluates_data();
    void eventScansHalfASecondLaterThenEvaluates();
    void eventsAreNotMerged();
    void registrationFailuresPrintTheirLines_data();
    void registrationFailuresPrintTheirLines();
    void stopEndsEventsAndKeepsTheList();
    void destroyedMonitorsPublicationStillPosts();
    void destroyedMonitorsEventStillEvaluates();
};

namespace {

// The location and serial number are fixed, so rows built with this differ only in ids and names.
// The location 0x01200000 appears as 18874368 in the expected ids.
UsbRegistryEntry fullEntry(qint64 vendor, qint64 product, const char* vendorString, const char* productString)
{
    UsbRegistryEntry entry = MonitorFixture::entry(vendor, product, 0x01200000);
    entry.vendorString = QString::fromUtf8(vendorString);
    entry.productString = QString::fromUtf8(productString);
    entry.serialNumber = QStringLiteral("SN1");
    return entry;
}

// Every field of a device, so rows compare them all at once.
QStringList fields(const USBDevice& device)
{
    return {device.id,
            QString::number(device.vendorID),
            QString::number(device.productID),
            device.vendorName,
            device.productName,
            device.serialNumber.value_or(QStringLiteral("<none>")),
            QString::number(device.locationID)};
}

} // namespace

void TestUsbMonitor::buildsAndExcludesDevices_data()
{
    QTest::addColumn<UsbRegistryEntry>("entry");
    QTest::addColumn<QStringList>("expected"); // empty: not listed

    // Builds the expected fields from the id, whose parts are vendor, product and location:
    // "4057:96:18874368" also supplies the fields 4057, 96 and 18874368. The order must match that
    // of fields(), and the serial number that of fullEntry().
    const auto listed = [](const char* id, const char* vendorName, const char* productName) {
        const QStringList parts = QString::fromUtf8(id).split(u':');
        return QStringList{QString::fromUtf8(id),
                           parts.at(0),
                           parts.at(1),
                           QString::fromUtf8(vendorName),
                           QString::fromUtf8(productName),
                           u"SN1"_s,
                           parts.at(2)};
    };

    QTest::addRow("tables win over the device's strings")
        << fullEntry(0x0FD9, 0x0060, "Elgato Systems GmbH", "Stream Deck Original")
        << listed("4057:96:18874368", "Elgato", "Stream Deck");
    QTest::addRow("unknown vendor keeps its strings")
        << fullEntry(0x1234, 0x5678, "Acme", "Widget") << listed("4660:22136:18874368", "Acme", "Widget");
    // The two names are looked up separately: the vendor name comes from the table, while the
    // product name falls back to the device's own string.
    QTest::addRow("known vendor, product not in the table")
        << fullEntry(0x046D, 0x1234, "Logitech Inc.", "Mouse") << listed("1133:4660:18874368", "Logitech", "Mouse");
    // This row and the next one guard against excluding a whole vendor: 0818 and 0608 are listed,
    // while 0817, 2817 and 0610 of the same vendors are expected to be left out further down.
    QTest::addRow("VIA Labs with another product is listed")
        << fullEntry(0x2109, 0x0818, "VIA", "Billboard") << listed("8457:2072:18874368", "VIA Labs", "Billboard");
    QTest::addRow("Genesys Logic with another product is listed")
        << fullEntry(0x05E3, 0x0608, "GenesysLogic", "USB2.0 Hub")
        << listed("1507:1544:18874368", "GenesysLogic", "USB2.0 Hub");

    // Only the vendor id is required. A missing product id or location counts as 0, which gives
    // the id 4660:0:0.
    UsbRegistryEntry bare;
    bare.vendorId = 0x1234;
    QTest::addRow("only a vendor id: zeros, Unknown, no serial")
        << bare << QStringList{u"4660:0:0"_s, u"4660"_s, u"0"_s, u"Unknown"_s, u"Unknown"_s, u"<none>"_s, u"0"_s};
    UsbRegistryEntry knownProduct = bare;
    knownProduct.vendorId = 0x046D;
    knownProduct.productId = 0xC52B;
    QTest::addRow("product table without a product string")
        << knownProduct
        << QStringList{
               u"1133:50475:0"_s, u"1133"_s, u"50475"_s, u"Logitech"_s, u"Unifying Receiver"_s, u"<none>"_s, u"0"_s};
    // All 32 bits set must read as 4294967295. Through a signed 32-bit type it would come out as
    // -1 and change the device's id.
    UsbRegistryEntry farLocation = MonitorFixture::entry(0x1234, 0x1, 0xFFFFFFFF);
    QTest::addRow("location written unsigned")
        << farLocation
        << QStringList{
               u"4660:1:4294967295"_s, u"4660"_s, u"1"_s, u"Unknown"_s, u"Unknown"_s, u"<none>"_s, u"4294967295"_s};

    // The id is cleared after construction, so this row has no vendor id at all, while the next
    // has one that is 0. Both are left out, even with full names.
    UsbRegistryEntry noVendor = fullEntry(0, 0x0060, "Elgato", "Stream Deck");
    noVendor.vendorId.reset();
    QTest::addRow("no vendor id") << noVendor << QStringList{};
    QTest::addRow("vendor id 0") << fullEntry(0, 0x0060, "Elgato", "Stream Deck") << QStringList{};
    QTest::addRow("Intel, although the table names it") << fullEntry(0x8087, 0x0024, "Intel", "Hub") << QStringList{};
    QTest::addRow("Linux Foundation root hub") << fullEntry(0x1D6B, 0x0002, "Linux", "Root Hub") << QStringList{};
    QTest::addRow("VIA Labs 0817") << fullEntry(0x2109, 0x0817, "VIA", "Hub") << QStringList{};
    QTest::addRow("VIA Labs 2817") << fullEntry(0x2109, 0x2817, "VIA", "Hub") << QStringList{};
    QTest::addRow("Genesys Logic 0610") << fullEntry(0x05E3, 0x0610, "GenesysLogic", "Hub") << QStringList{};
}

void TestUsbMonitor::buildsAndExcludesDevices()
{
    QFETCH(UsbRegistryEntry, entry);
    QFETCH(QStringList, expected);
    MonitorFixture f;
    // One entry for each row, so the result is either one device or none. The scan only queues its
    // publication, and the list is read after the queue has run.
    f.registry.entries = {entry};
    f.monitor->scanDevices();
    f.queue.runUntilIdle();
    const QList<USBDevice> devices = f.monitor->connectedDevices();
    QCOMPARE(devices.size(), expected.isEmpty() ? 0 : 1);
    if (!expected.isEmpty()) {
        QCOMPARE(fields(devices.first()), expected);
    }
}

void TestUsbMonitor::publishesEveryScanInRegistryOrder()
{
    MonitorFixture f;
    // The same model sits at locations 2 and 1, in that order, so sorting by location or merging
    // equal models would show. The 1D6B entry between them is excluded and must leave no gap.
    f.registry.entries = {
        f.entry(0x0FD9, 0x0060, 2), f.entry(0x1D6B, 0x0003, 1), f.entry(0x0FD9, 0x0060, 1), f.entry(0x1050, 0x0407, 3)};
    f.monitor->scanDevices();
    // Published on the main queue, not during the scan.
    QVERIFY(f.monitor->connectedDevices().isEmpty());
    f.queue.runUntilIdle();
    // Two of the same model are two entries, in the registry's order.
    const QStringList expected{u"4057:96:2"_s, u"4057:96:1"_s, u"4176:1031:3"_s};
    QCOMPARE(f.connectedIds(), expected);
    QCOMPARE(f.posts.size(), 1);
    QCOMPARE(f.lastPostedIds(), expected);

    // An empty registry is a result like any other.
    f.registry.entries.clear();
    f.monitor->scanDevices();
    f.queue.runUntilIdle();
    QCOMPARE(f.posts.size(), 2);
    QCOMPARE(f.lastPostedIds(), QStringList{});
    QCOMPARE(f.connectedIds(), QStringList{});
    // Scans asked for directly publish but do not evaluate the rules. Only attach and detach
    // events lead to an evaluation.
    QCOMPARE(f.evaluations.size(), 0);
}

void TestUsbMonitor::failedScanPublishesNothing()
{
    MonitorFixture f;
    f.registry.entries = {f.entry(0x1050, 0x0407, 3)};
    f.monitor->scanDevices();
    f.monitor->startMonitoring();
    f.queue.runUntilIdle();
    QCOMPARE(f.posts.size(), 1);

    // From here on listings fail. The list and the post count must stay as they were, since a
    // failed listing says nothing about what is plugged in and must not read as an empty one.
    f.registry.failListing = true;
    f.monitor->scanDevices();
    f.queue.runUntilIdle();
    QCOMPARE(f.posts.size(), 1);
    QCOMPARE(f.connectedIds(), QStringList{u"4176:1031:3"_s});

    // An event whose scan fails still has the rules evaluated, against the list in place.
    f.registry.attach(f.entry(0x046D, 0xC52B, 4));
    // One second is enough to pass the half-second wait between an event and its scan.
    f.queue.advance(1s);
    QCOMPARE(f.posts.size(), 1);
    QCOMPARE(f.evaluations.size(), 1);
    QCOMPARE(f.evaluatedIds(0), QStringList{u"4176:1031:3"_s});
}

void TestUsbMonitor::devicesPresentAtStartCauseNoEvent()
{
    MonitorFixture f;
    f.registry.entries = {f.entry(0x1050, 0x0407, 3), f.entry(0x046D, 0xC52B, 4)};
    f.monitor->scanDevices();
    f.monitor->startMonitoring();
    // Far longer than the wait after an event, so a scan scheduled for the devices already present
    // would have run by now. The pending count below also rules out one set for later.
    f.queue.advance(10s);
    QCOMPARE(f.registry.listingCount, 1);
    QCOMPARE(f.posts.size(), 1);
    QCOMPARE(f.evaluations.size(), 0);
    QCOMPARE(f.queue.pendingCount(), std::size_t(0));
    QCOMPARE(f.connectedIds(), (QStringList{u"4176:1031:3"_s, u"1133:50475:4"_s}));
}

void TestUsbMonitor::eventScansHalfASecondLaterThenEvaluates_data()
{
    QTest::addColumn<bool>("attach");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // Both rows start with the one device the test puts in the registry. The attach row adds a
    // second after it, and the detach row removes it by index 0.
    QTest::addRow("attach") << true << QStringList{u"4176:1031:3"_s}
                            << QStringList{u"4176:1031:3"_s, u"1133:50475:4"_s};
    QTest::addRow("detach") << false << QStringList{u"4176:1031:3"_s} << QStringList{};
}

void TestUsbMonitor::eventScansHalfASecondLaterThenEvaluates()
{
    QFETCH(bool, attach);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    MonitorFixture f;
    f.registry.entries = {f.entry(0x1050, 0x0407, 3)};
    f.monitor->scanDevices();
    f.monitor->startMonitoring();
    f.queue.runUntilIdle();
    // The scan at the start has already listed once, so the checks below compare with this count
    // and not with zero.
    const int listings = f.registry.listingCount;

    if (attach) {
        f.registry.attach(f.entry(0x046D, 0xC52B, 4));
    } else {
        f.registry.detach(0);
    }
    // The registry has changed already, but the monitor keeps the list of its last publication
    // until the scan after the event.
    QCOMPARE(f.connectedIds(), before);
    f.queue.advance(499ms);
    QCOMPARE(f.registry.listingCount, listings);
    QCOMPARE(f.connectedIds(), before);
    // The engine is looked up only when the first evaluation runs.
    QCOMPARE(f.evaluatorLookups, 0);

    // Crosses the half-second mark: 499 + 1 = 500 ms. In this one step the registry is listed, the
    // list published and the rules evaluated.
    f.queue.advance(1ms);
    QCOMPARE(f.registry.listingCount, listings + 1);
    // One post from the scan at the start and one from the scan after the event.
    QCOMPARE(f.posts.size(), 2);
    QCOMPARE(f.lastPostedIds(), after);
    QCOMPARE(f.evaluations.size(), 1);
    // The clock still stood at zero when the event came, so the evaluation's time is the delay
    // itself.
    QCOMPARE(f.evaluations.first().time, MainQueue::Duration(500ms));
    // The evaluation already sees the new list, so publication must come before it.
    QCOMPARE(f.evaluatedIds(0), after);
    QCOMPARE(f.evaluatorLookups, 1);
}

void TestUsbMonitor::eventsAreNotMerged()
{
    MonitorFixture f;
    f.monitor->startMonitoring();
    f.registry.attach(f.entry(0x1050, 0x0407, 3));
    // Less than the half-second wait, so the second event comes while the first is still pending.
    // Each keeps its own delay: 0 + 500 = 500 ms and 200 + 500 = 700 ms.
    f.queue.advance(200ms);
    f.registry.attach(f.entry(0x046D, 0xC52B, 4));
    f.queue.advance(1s);
    const QStringList both{u"4176:1031:3"_s, u"1133:50475:4"_s};
    QCOMPARE(f.registry.listingCount, 2);
    QCOMPARE(f.posts.size(), 2);
    QCOMPARE(f.evaluations.size(), 2);
    QCOMPARE(f.evaluations.at(0).time, MainQueue::Duration(500ms));
    QCOMPARE(f.evaluations.at(1).time, MainQueue::Duration(700ms));
    // The first scan ran after both attaches.
    QCOMPARE(f.evaluatedIds(0), both);
    QCOMPARE(f.evaluatedIds(1), both);

    // One wake-up that saw both directions is two events.
    f.registry.wakeUp({.attached = true, .detached = true});
    f.queue.advance(1s);
    // Two more scans, posts and evaluations, one for each direction: 2 + 2 = 4.
    QCOMPARE(f.registry.listingCount, 4);
    QCOMPARE(f.posts.size(), 4);
    QCOMPARE(f.evaluations.size(), 4);
}

void TestUsbMonitor::registrationFailuresPrintTheirLines_data()
{
    QTest::addColumn<bool>("portFails");
    QTest::addColumn<int>("matching");
    QTest::addColumn<int>("termination");
    QTest::addColumn<QStringList>("lines");
    // How many evaluations a single attach, and after it a single detach, must cause. A direction
    // whose registration failed counts 0.
    QTest::addColumn<int>("attachPasses");
    QTest::addColumn<int>("detachPasses");

    QTest::addRow("all installed") << false << 0 << 0 << QStringList{} << 1 << 1;
    // Both result codes are 0 here, yet neither direction works: without the port the codes do not
    // matter, and only one line is printed.
    QTest::addRow("no port: nothing installed")
        << true << 0 << 0 << QStringList{u"Failed to create notification port"_s} << 0 << 0;
    QTest::addRow("matching fails, detach still works")
        << false << -19 << 0 << QStringList{u"Failed to add matching notification: -19"_s} << 0 << 1;
    QTest::addRow("termination fails, attach still works")
        << false << 0 << -12 << QStringList{u"Failed to add termination notification: -12"_s} << 1 << 0;
    // A result other than 0 is a failure, whatever its sign, and is printed as a signed decimal.
    // The line for matching comes before the one for termination.
    QTest::addRow("both fail, codes signed") << false << -536870199 << 5
                                             << QStringList{u"Failed to add matching notification: -536870199"_s,
                                                            u"Failed to add termination notification: 5"_s}
                                             << 0 << 0;
}

void TestUsbMonitor::registrationFailuresPrintTheirLines()
{
    QFETCH(bool, portFails);
    QFETCH(int, matching);
    QFETCH(int, termination);
    QFETCH(QStringList, lines);
    QFETCH(int, attachPasses);
    QFETCH(int, detachPasses);
    MonitorFixture f;
    // The failures must be set before startMonitoring(), because that call is what registers.
    f.registry.failPortCreation = portFails;
    f.registry.matchingFailure = matching;
    f.registry.terminationFailure = termination;
    {
        // The block ends the capture object's life before the events below, so only what
        // registration prints is compared.
        ConsoleCapture console;
        f.monitor->startMonitoring();
        QCOMPARE(console.lines(), lines);
    }

    f.registry.attach(f.entry(0x1050, 0x0407, 3));
    f.queue.advance(1s);
    QCOMPARE(f.evaluations.size(), attachPasses);
    f.registry.detach(0);
    f.queue.advance(1s);
    // Evaluations add up over both steps. With matching failed, the attach leaves 0 and the detach
    // brings 0 + 1 = 1.
    QCOMPARE(f.evaluations.size(), attachPasses + detachPasses);

    // Scans work whatever failed.
    f.registry.entries = {f.entry(0x046D, 0xC52B, 4)};
    f.monitor->scanDevices();
    f.queue.runUntilIdle();
    QCOMPARE(f.connectedIds(), QStringList{u"1133:50475:4"_s});
}

void TestUsbMonitor::stopEndsEventsAndKeepsTheList()
{
    MonitorFixture f;
    f.monitor->startMonitoring();
    f.registry.attach(f.entry(0x1050, 0x0407, 3));
    f.queue.advance(1s);
    QCOMPARE(f.connectedIds(), QStringList{u"4176:1031:3"_s});

    f.monitor->stopMonitoring();
    QVERIFY(!f.registry.isNotifying());
    // Counts taken after stopping, so the checks show that the two later changes add nothing, even
    // with two seconds for a scan to come due.
    const int listings = f.registry.listingCount;
    const qsizetype posts = f.posts.size();
    f.registry.attach(f.entry(0x046D, 0xC52B, 4));
    f.registry.detach(0);
    f.queue.advance(2s);
    QCOMPARE(f.registry.listingCount, listings);
    QCOMPARE(f.posts.size(), posts);
    QCOMPARE(f.evaluations.size(), 1);
    // The registry has changed since, but stopping neither clears the list nor refreshes it.
    QCOMPARE(f.connectedIds(), QStringList{u"4176:1031:3"_s});
}

void TestUsbMonitor::destroyedMonitorsPublicationStillPosts()
{
    MonitorFixture f;
    f.registry.entries = {f.entry(0x1050, 0x0407, 3)};
    f.monitor->scanDevices();
    // Destroyed between the scan and its publication. The queued work therefore has to carry the
    // scanned list itself and must not reach back into the monitor.
    f.monitor.reset();
    f.queue.runUntilIdle();
    QCOMPARE(f.posts.size(), 1);
    // Read from the post's payload. connectedIds() would go through the monitor pointer, which is
    // null by now.
    QCOMPARE(f.lastPostedIds(), QStringList{u"4176:1031:3"_s});
}

void TestUsbMonitor::destroyedMonitorsEventStillEvaluates()
{
    MonitorFixture f;
    f.monitor->startMonitoring();
    f.registry.attach(f.entry(0x1050, 0x0407, 3));
    f.queue.advance(100ms);
    // The event came at 0 ms and its scan is due at 500 ms, so the monitor goes away at 100 ms
    // with the delayed work still queued.
    f.monitor.reset();
    f.queue.advance(1s);
    // No monitor to scan with, but the rules are still evaluated.
    QCOMPARE(f.registry.listingCount, 0);
    QCOMPARE(f.posts.size(), 0);
    QCOMPARE(f.evaluations.size(), 1);
    // The marker shows that the fixture had no monitor to ask when the evaluation ran, so it
    // cannot have come before the destruction.
    QCOMPARE(f.evaluatedIds(0), QStringList{u"<monitor gone>"_s});

    // The registry may still call back; nothing is left to schedule.
    f.registry.attach(f.entry(0x046D, 0xC52B, 4));
    // Checked straight after the attach, without moving the clock, so even work delayed by half a
    // second would still be counted here.
    QCOMPARE(f.queue.pendingCount(), std::size_t(0));
}

DORVANQUIST_TEST_GUILESS_MAIN(TestUsbMonitor)
#include "tst_usbmonitor.moc"

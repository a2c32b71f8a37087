/*
 * Drives UdevUsbRegistry through libudev against mocked USB devices and checks what it lists and
 * when it reports changes. Each test gets a fresh testbed from init(), adds devices as lists of
 * sysfs attributes, and compares the registry's entries after describe() has flattened them to
 * text. For notifications, a ChangeRecorder collects the callback's calls while the QTRY macros
 * run the event loop that delivers them. One test puts a real USBMonitor on top to see which
 * devices reach the rule evaluation. Registries are locals of the tests, so they are gone before
 * cleanup() drops the testbed.
 */
#include "tests/usb/UmockdevBed.h"

#include "core/engine/BindingEvaluating.h"
#include "core/monitors/USBMonitor.h"
#include "core/support/NotificationCenter.h"
#include "platform/linux/QtMainQueue.h"
#include "platform/linux/UdevUsbRegistry.h"
#include "tests/support/TestEnvironment.h"

#include <libudev.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

// The udev registry against umockdev's sysfs and uevents.
class TestUdevUsbRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function, and around each row of a data
    // table, so no device leaks from one row into the next.
    void init();
    void cleanup();
    // Qt Test pairs a slot with its table by the _data suffix, so renaming one of the two means
    // renaming both.
    void readsEachAttribute_data();
    void readsEachAttribute();
    void locationFromBusAndDevpath_data();
    void locationFromBusAndDevpath();
    void listsDevicesAndHubsButNotInterfaces();
    void listsInUdevsOrder();
    void aDeviceReplacedUnderItsNameIsReadAnew();
    void monitorLeavesOutHubsAndExcludedIds();
    void reportsAttachAndDetachOnTheMainThread();
    void oneWakeUpDrainsEveryPendingEvent();
    void attachAndDetachInOneWakeUpNeedNoAttributes();
    void stopEndsNotifications();

private:
    std::unique_ptr<UmockdevBed> m_bed;
};

namespace {

// Stands for an optional field that holds nothing, so that a missing attribute and an attribute
// with text can share one column of expected strings.
const QString absent = u"<absent>"_s;

// Values stay text, as sysfs holds them: the ids are hexadecimal without a prefix, the bus and the
// ports decimal. device("0fd9", "0060", "1", "2") is expected to read as vendor 4057, product 96
// and location 0x01200000, which is 18874368.
QStringList device(const char* vendor, const char* product, const char* bus, const char* devpath)
{
    return {u"idVendor"_s,
            QString::fromUtf8(vendor),
            u"idProduct"_s,
            QString::fromUtf8(product),
            u"busnum"_s,
            QString::fromUtf8(bus),
            u"devpath"_s,
            QString::fromUtf8(devpath)};
}

// Takes out the name and the value after it, which keeps the list in pairs. The name must be in
// the list, and the first match counts, so no earlier value may equal it.
QStringList without(QStringList attributes, const QString& name)
{
    const qsizetype index = attributes.indexOf(name);
    attributes.remove(index, 2);
    return attributes;
}

// Overwrites the element after the name. The name has to be present: without a match the index
// would be -1 + 1 = 0, and the first attribute's name would be overwritten instead.
QStringList replaced(QStringList attributes, const QString& name, const QString& value)
{
    attributes[attributes.indexOf(name) + 1] = value;
    return attributes;
}

// Flattens an entry in a fixed order: vendor, product, the two names, serial, location. Tests pick
// fields by position, with mid(0, 2) for the ids and last() for the location, so a new field must
// not shift these.
QStringList describe(const UsbRegistryEntry& entry)
{
    // Generic because the ids and the location are optionals of different integer types. Numbers
    // come out in decimal, so expected values are the decimal form of the hexadecimal attributes.
    const auto number = [](auto value) { return value ? QString::number(*value) : absent; };
    return {number(entry.vendorId),
            number(entry.productId),
            entry.vendorString.value_or(absent),
            entry.productString.value_or(absent),
            entry.serialNumber.value_or(absent),
            number(entry.locationId)};
}

// A listing that gives nothing becomes an empty list, so a test that expects entries fails at its
// comparison instead of reading an empty optional.
QList<UsbRegistryEntry> listed(UdevUsbRegistry& registry)
{
    return registry.attachedDevices().value_or(QList<UsbRegistryEntry>{});
}

// Records each wake-up and whether it came on the main thread.
struct ChangeRecorder
{
    QList<UsbRegistryChanges> changes;
    bool allOnMainThread = true;

    // The returned function keeps a pointer to this recorder, so the recorder must stay alive and
    // in place for as long as events are being delivered.
    UsbRegistry::ChangeCallback callback()
    {
        return [this](UsbRegistryChanges seen) {
            // Accumulates over the calls: one call on another thread turns the flag false for
            // good.
            allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            changes.append(seen);
        };
    }
    QStringList kinds() const
    {
        QStringList result;
        for (const UsbRegistryChanges& seen : changes) {
            // Both flags are tested first, because either single test would also match a call that
            // carries both and hide the merge.
            result.append(seen.attached && seen.detached ? u"both"_s : seen.attached ? u"attached"_s : u"detached"_s);
        }
        return result;
    }
};

} // namespace

void TestUdevUsbRegistry::init()
{
    // The bed has to exist before the check below and before a test creates its registry. If the
    // check fails, Qt Test skips the test function, so nothing runs against the machine's own
    // devices.
    m_bed = std::make_unique<UmockdevBed>();
    QVERIFY2(UmockdevBed::isMocked(), "run the test under umockdev-wrapper");
}

void TestUdevUsbRegistry::cleanup()
{
    m_bed.reset();
}

void TestUdevUsbRegistry::readsEachAttribute_data()
{
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<QStringList>("expected");

    // The base for the rows below. Each row drops or changes one or two attributes and expects the
    // other fields unchanged, which shows that a bad attribute costs only its own field and not
    // the whole entry.
    const QStringList full = device("0fd9", "0060", "1", "2")
        + QStringList{u"manufacturer"_s, u"Elgato"_s, u"product"_s, u"Stream Deck"_s, u"serial"_s, u"AL1"_s};
    QTest::addRow("every attribute") << full
                                     << QStringList{
                                            u"4057"_s, u"96"_s, u"Elgato"_s, u"Stream Deck"_s, u"AL1"_s, u"18874368"_s};
    QTest::addRow("no manufacturer") << without(
        full, u"manufacturer"_s) << QStringList{u"4057"_s, u"96"_s, absent, u"Stream Deck"_s, u"AL1"_s, u"18874368"_s};
    QTest::addRow("no product") << without(full, u"product"_s)
                                << QStringList{u"4057"_s, u"96"_s, u"Elgato"_s, absent, u"AL1"_s, u"18874368"_s};
    QTest::addRow("no serial") << without(full, u"serial"_s)
                               << QStringList{u"4057"_s, u"96"_s, u"Elgato"_s, u"Stream Deck"_s, absent, u"18874368"_s};
    QTest::addRow("no idProduct") << without(
        full, u"idProduct"_s) << QStringList{u"4057"_s, absent, u"Elgato"_s, u"Stream Deck"_s, u"AL1"_s, u"18874368"_s};
    QTest::addRow("no idVendor") << without(
        full, u"idVendor"_s) << QStringList{absent, u"96"_s, u"Elgato"_s, u"Stream Deck"_s, u"AL1"_s, u"18874368"_s};
    QTest::addRow("idVendor not hexadecimal")
        << replaced(full, u"idVendor"_s, u"0fzz"_s)
        << QStringList{absent, u"96"_s, u"Elgato"_s, u"Stream Deck"_s, u"AL1"_s, u"18874368"_s};
    // A prefix that C-style parsing would accept still makes the id absent: only bare hexadecimal
    // digits count.
    QTest::addRow("idVendor with a prefix")
        << replaced(full, u"idVendor"_s, u"0x0fd9"_s)
        << QStringList{absent, u"96"_s, u"Elgato"_s, u"Stream Deck"_s, u"AL1"_s, u"18874368"_s};
    // 0x10060 is 65632, above the 16-bit limit of 65535. The id must come out absent, not cut down
    // to 0x0060, which would read as 96.
    QTest::addRow("idProduct beyond 16 bits")
        << replaced(full, u"idProduct"_s, u"10060"_s)
        << QStringList{u"4057"_s, absent, u"Elgato"_s, u"Stream Deck"_s, u"AL1"_s, u"18874368"_s};
    QTest::addRow("upper-case hexadecimal")
        << replaced(replaced(full, u"idVendor"_s, u"0FD9"_s), u"idProduct"_s, u"C52B"_s)
        << QStringList{u"4057"_s, u"50475"_s, u"Elgato"_s, u"Stream Deck"_s, u"AL1"_s, u"18874368"_s};
    QTest::addRow("UTF-8 strings")
        << replaced(full, u"manufacturer"_s, u"Müller & Söhne"_s)
        << QStringList{u"4057"_s, u"96"_s, u"Müller & Söhne"_s, u"Stream Deck"_s, u"AL1"_s, u"18874368"_s};
}

void TestUdevUsbRegistry::readsEachAttribute()
{
    QFETCH(QStringList, attributes);
    QFETCH(QStringList, expected);
    m_bed->add(u"1-2"_s, attributes);
    UdevUsbRegistry registry;
    const QList<UsbRegistryEntry> entries = listed(registry);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(describe(entries.first()), expected);
}

void TestUdevUsbRegistry::locationFromBusAndDevpath_data()
{
    QTest::addColumn<QString>("bus"); // null: no busnum attribute
    QTest::addColumn<QString>("devpath"); // null: no devpath attribute
    QTest::addColumn<QString>("expected");

    // Gives decimal text, since that is how describe() writes the location. The literals in the
    // rows stay hexadecimal because the layout shows there: the bus in the top byte, then one hex
    // digit for each port from the left.
    const auto hex = [](quint32 value) { return QString::number(value); };
    // Bus 1 gives 0x01 in the top byte, ports 2 and 3 the next two digits, and unused tiers stay
    // 0.
    QTest::addRow("bus 1, ports 2.3") << u"1"_s << u"2.3"_s << hex(0x01230000);
    QTest::addRow("one tier") << u"1"_s << u"2"_s << hex(0x01200000);
    QTest::addRow("six tiers") << u"3"_s << u"1.2.3.4.5.6"_s << hex(0x03123456);
    // The upper limits of the layout: 255 fills the byte and 15 fills a digit. The rows with port
    // 16, bus 256 and a seventh tier go one step beyond and expect no location at all, not a
    // truncated one.
    QTest::addRow("largest bus and port") << u"255"_s << u"15.15"_s << hex(0xFFFF0000);
    // Devpath 0 alone stands for the root hub and adds no port digits. A 0 further down is
    // rejected, since 1.0 would give 0x01100000, the same as port 1 itself.
    QTest::addRow("root hub") << u"2"_s << u"0"_s << hex(0x02000000);
    QTest::addRow("port above 15") << u"1"_s << u"2.16"_s << absent;
    QTest::addRow("seven tiers") << u"1"_s << u"1.2.3.4.5.6.7"_s << absent;
    QTest::addRow("bus above 255") << u"256"_s << u"1"_s << absent;
    QTest::addRow("port 0 below a hub") << u"1"_s << u"1.0"_s << absent;
    QTest::addRow("empty tier") << u"1"_s << u"1..2"_s << absent;
    QTest::addRow("port not a number") << u"1"_s << u"1.a"_s << absent;
    QTest::addRow("bus not a number") << u"x"_s << u"1"_s << absent;
    QTest::addRow("negative bus") << u"-1"_s << u"1"_s << absent;
    QTest::addRow("no busnum") << QString() << u"1"_s << absent;
    QTest::addRow("no devpath") << u"1"_s << QString() << absent;
}

void TestUdevUsbRegistry::locationFromBusAndDevpath()
{
    QFETCH(QString, bus);
    QFETCH(QString, devpath);
    QFETCH(QString, expected);
    QStringList attributes{u"idVendor"_s, u"1234"_s};
    // isNull() and not isEmpty(): a null string leaves the attribute out altogether, which is a
    // different case from an attribute with empty text.
    if (!bus.isNull()) {
        attributes << u"busnum"_s << bus;
    }
    if (!devpath.isNull()) {
        attributes << u"devpath"_s << devpath;
    }
    // The device is named 1-2 in all rows, yet the six-tier row on bus 3 expects 0x03123456, so
    // the location must come from the attributes and not from the name.
    m_bed->add(u"1-2"_s, attributes);
    UdevUsbRegistry registry;
    const QList<UsbRegistryEntry> entries = listed(registry);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(describe(entries.first()).last(), expected);
}

void TestUdevUsbRegistry::listsDevicesAndHubsButNotInterfaces()
{
    const QByteArray mouse = m_bed->add(u"1-1"_s, device("046d", "c52b", "1", "1"));
    m_bed->add(u"1-1:1.0"_s, {u"bInterfaceClass"_s, u"03"_s}, "usb_interface", mouse);
    m_bed->add(u"1-2"_s, device("1a40", "0101", "1", "2") + QStringList{u"bDeviceClass"_s, u"09"_s});
    m_bed->add(u"usb1"_s, device("1d6b", "0002", "1", "0") + QStringList{u"bDeviceClass"_s, u"09"_s});
    UdevUsbRegistry registry;
    QStringList products;
    for (const UsbRegistryEntry& entry : listed(registry)) {
        // Keeps only vendor and product, such as 1133:50475 for 046d:c52b. The sort below takes
        // the order out of this test, since listsInUdevsOrder() checks it.
        products.append(describe(entry).mid(0, 2).join(u':'));
    }
    products.sort();
    // Hubs are devices to the registry; leaving them out is the monitor's choice.
    QCOMPARE(products, (QStringList{u"1133:50475"_s, u"6720:257"_s, u"7531:2"_s}));
}

// Hub tiers, buses and names that sort differently as text than as paths, added out of order.
void TestUdevUsbRegistry::listsInUdevsOrder()
{
    // Vendor ids run from 1 to 7 in the order of adding, so a list of vendor ids alone tells in
    // which order the devices were listed.
    const QByteArray secondBus = m_bed->add(u"usb2"_s, device("0001", "0003", "2", "0"));
    m_bed->add(u"2-1"_s, device("0002", "0001", "2", "1"), "usb_device", secondBus);
    const QByteArray firstBus = m_bed->add(u"usb1"_s, device("0003", "0002", "1", "0"));
    m_bed->add(u"1-10"_s, device("0004", "0001", "1", "10"), "usb_device", firstBus);
    const QByteArray hub = m_bed->add(u"1-1"_s, device("0005", "0001", "1", "1"), "usb_device", firstBus);
    m_bed->add(u"1-1.10"_s, device("0006", "0001", "1", "1.10"), "usb_device", hub);
    const QByteArray port2 = m_bed->add(u"1-1.2"_s, device("0007", "0001", "1", "1.2"), "usb_device", hub);
    m_bed->add(u"1-1.2:1.0"_s, {u"bInterfaceClass"_s, u"03"_s}, "usb_interface", port2);

    // The order udev's own listing gives.
    QList<qint64> expected;
    // Asks libudev directly instead of writing the order down, so the test holds the registry to
    // whatever order udev itself gives.
    udev* context = udev_new();
    udev_enumerate* enumerate = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(enumerate, "usb");
    udev_enumerate_add_match_property(enumerate, "DEVTYPE", "usb_device");
    QCOMPARE(udev_enumerate_scan_devices(enumerate), 0);
    udev_list_entry* item = nullptr;
    udev_list_entry_foreach(item, udev_enumerate_get_list_entry(enumerate))
    {
        // The entry's name is the device's syspath. It belongs to the enumeration, so the
        // enumeration is released only after the loop.
        udev_device* found = udev_device_new_from_syspath(context, udev_list_entry_get_name(item));
        expected.append(QByteArray(udev_device_get_sysattr_value(found, "idVendor")).toLongLong(nullptr, 16));
        udev_device_unref(found);
    }
    udev_enumerate_unref(enumerate);
    udev_unref(context);
    // Seven devices without the interface. This guards the comparison at the end, which two empty
    // lists would also pass.
    QCOMPARE(expected.size(), 7);

    UdevUsbRegistry registry;
    QList<qint64> vendors;
    for (const UsbRegistryEntry& entry : listed(registry)) {
        // A missing vendor id becomes -1, which no device here has, so it cannot pass for a match.
        vendors.append(entry.vendorId.value_or(-1));
    }
    QCOMPARE(vendors, expected);
}

// A listing reads a device it has read before only when it may have changed: unplugging one
// and plugging in another in its place must not list the first.
void TestUdevUsbRegistry::aDeviceReplacedUnderItsNameIsReadAnew()
{
    UdevUsbRegistry registry;
    ChangeRecorder recorder;
    // Listening starts before the first add, so the registry can learn of both the plugging in and
    // the replacement.
    registry.startNotifications(recorder.callback());
    const QByteArray first = m_bed->add(u"1-1"_s, device("046d", "c52b", "1", "1"));
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.changes.isEmpty(), 10000);
    // These listings read the first device before it is replaced. Without them the registry would
    // have no earlier reading that could wrongly come back.
    QCOMPARE(listed(registry).size(), 1);
    QCOMPARE(describe(listed(registry).first()).first(), u"1133"_s);

    recorder.changes.clear();
    m_bed->remove(first);
    m_bed->add(u"1-1"_s, device("0fd9", "0060", "1", "1"));
    // The remove and the add may arrive in one wake-up or in two, so either form is accepted.
    // Listing before both have been seen could still meet the old state.
    QTRY_VERIFY_WITH_TIMEOUT(
        recorder.kinds().contains(u"both"_s)
            || (recorder.kinds().contains(u"attached"_s) && recorder.kinds().contains(u"detached"_s)),
        10000);
    const QList<UsbRegistryEntry> entries = listed(registry);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(describe(entries.first()).mid(0, 2), (QStringList{u"4057"_s, u"96"_s}));
    registry.stopNotifications();
}

void TestUdevUsbRegistry::monitorLeavesOutHubsAndExcludedIds()
{
    // Stands in for the rule engine and stores the list the monitor held at each evaluation. The
    // pointer must be set before the first evaluation runs.
    struct Evaluator final : BindingEvaluating
    {
        USBMonitor* monitor = nullptr;
        QList<QList<USBDevice>> seen;
        void evaluateAllBindings() override { seen.append(monitor->connectedDevices()); }
        void evaluateAllWiFiBindings() override { }
    };
    const auto sortedIds = [](const QList<USBDevice>& devices) {
        QStringList ids;
        for (const USBDevice& device : devices) {
            ids.append(device.id);
        }
        ids.sort();
        return ids;
    };

    const QStringList hub{u"bDeviceClass"_s, u"09"_s};
    // Left out by the monitor are 1d6b, 05e3:0610, 2109:2817, 8087 and the device without a vendor
    // id. 1a40:0101 stays although its class is also 09, so the choice goes by ids and not by
    // device class.
    m_bed->add(u"usb1"_s, device("1d6b", "0002", "1", "0") + hub);
    m_bed->add(u"1-1"_s, device("05e3", "0610", "1", "1") + hub);
    m_bed->add(u"1-2"_s, device("2109", "2817", "1", "2") + hub);
    m_bed->add(u"1-3"_s, device("8087", "0a2b", "1", "3"));
    m_bed->add(u"1-4"_s, device("1a40", "0101", "1", "4") + hub);
    m_bed->add(u"1-5"_s, device("046d", "c52b", "1", "5"));
    m_bed->add(u"1-6"_s, without(device("0fd9", "0060", "1", "6"), u"idVendor"_s));

    UdevUsbRegistry registry;
    QtMainQueue queue;
    NotificationCenter center(queue);
    Evaluator evaluator;
    // Declared after the registry, queue, center and evaluator it refers to, so it is destroyed
    // before them.
    USBMonitor monitor(registry, queue, center, [&evaluator]() -> BindingEvaluating& { return evaluator; });
    evaluator.monitor = &monitor;

    monitor.scanDevices();
    // The last part of an id is the location in decimal: port 5 on bus 1 is 0x01500000, or
    // 22020096, and port 4 is 0x01400000, or 20971520.
    const QStringList present{u"1133:50475:22020096"_s, u"6720:257:20971520"_s};
    QTRY_COMPARE_WITH_TIMEOUT(sortedIds(monitor.connectedDevices()), present, 10000);

    // Monitoring starts after the seven adds, so the single evaluation expected next can only stem
    // from the device added below.
    monitor.startMonitoring();
    const QByteArray deck = m_bed->add(u"1-7"_s, device("0fd9", "0060", "1", "7"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluator.seen.size(), 1, 10000);
    QCOMPARE(sortedIds(evaluator.seen.first()),
             (QStringList{u"1133:50475:22020096"_s, u"4057:96:24117248"_s, u"6720:257:20971520"_s}));

    m_bed->remove(deck);
    QTRY_COMPARE_WITH_TIMEOUT(evaluator.seen.size(), 2, 10000);
    QCOMPARE(sortedIds(evaluator.seen.last()), present);
    monitor.stopMonitoring();
}

void TestUdevUsbRegistry::reportsAttachAndDetachOnTheMainThread()
{
    UdevUsbRegistry registry;
    ChangeRecorder recorder;
    const UsbNotificationRegistration registration = registry.startNotifications(recorder.callback());
    QVERIFY(registration.portCreated);
    QCOMPARE(registration.matchingResult, 0);
    QCOMPARE(registration.terminationResult, 0);

    const QByteArray deck = m_bed->add(u"1-2"_s, device("0fd9", "0060", "1", "2"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.kinds(), QStringList{u"attached"_s}, 10000);
    // An interface's event does not wake the callback: the next call sees only the detach.
    m_bed->add(u"1-2:1.0"_s, {u"bInterfaceClass"_s, u"03"_s}, "usb_interface", deck);
    m_bed->remove(deck);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.kinds(), (QStringList{u"attached"_s, u"detached"_s}), 10000);
    QVERIFY(recorder.allOnMainThread);
}

void TestUdevUsbRegistry::oneWakeUpDrainsEveryPendingEvent()
{
    // Added before notifications start, so its own add event is not among the recorded calls. It
    // is there only to be removed later as the end mark.
    const QByteArray present = m_bed->add(u"1-1"_s, device("046d", "c52b", "1", "1"));
    UdevUsbRegistry registry;
    ChangeRecorder recorder;
    registry.startNotifications(recorder.callback());

    // Both events are pending before the event loop runs again.
    m_bed->add(u"1-2"_s, device("0fd9", "0060", "1", "2"));
    m_bed->add(u"1-3"_s, device("1050", "0407", "1", "3"));
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.changes.isEmpty(), 10000);
    // A later event marks the end: had each add needed its own wake-up, two calls would come
    // before it.
    m_bed->remove(present);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.kinds().size(), 2, 10000);
    QCOMPARE(recorder.kinds(), (QStringList{u"attached"_s, u"detached"_s}));
    QCOMPARE(listed(registry).size(), 2);
}

void TestUdevUsbRegistry::attachAndDetachInOneWakeUpNeedNoAttributes()
{
    UdevUsbRegistry registry;
    ChangeRecorder recorder;
    registry.startNotifications(recorder.callback());
    // The device has left sysfs before its events are read.
    m_bed->remove(m_bed->add(u"1-2"_s, device("0fd9", "0060", "1", "2")));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.kinds(), QStringList{u"both"_s}, 10000);
    QCOMPARE(listed(registry).size(), 0);
}

void TestUdevUsbRegistry::stopEndsNotifications()
{
    UdevUsbRegistry registry;
    ChangeRecorder stopped;
    registry.startNotifications(stopped.callback());
    registry.stopNotifications();
    // Sent while nobody listens. The event loop runs only further down, which gives a callback
    // that was still connected the chance to show up in the first recorder.
    m_bed->add(u"1-1"_s, device("046d", "c52b", "1", "1"));

    // Starting again gives new notifications, and the first callback hears nothing.
    ChangeRecorder restarted;
    registry.startNotifications(restarted.callback());
    m_bed->add(u"1-2"_s, device("0fd9", "0060", "1", "2"));
    QTRY_COMPARE_WITH_TIMEOUT(restarted.kinds(), QStringList{u"attached"_s}, 10000);
    QCOMPARE(stopped.changes.size(), 0);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestUdevUsbRegistry)
#include "tst_udevusbregistry.moc"

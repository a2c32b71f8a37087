/*
 * Checks how USB devices, Wi-Fi networks and shortcut entries are named, compared, hashed and
 * turned into JSON and back. Reading is tested by altering one member of a good stored text and
 * asking whether fromJson still accepts it; writing is tested by sending toJson through text,
 * comparing the key order and reading the result again. Device equality looks at the vendor and
 * product ids and network equality at the SSID alone, so the round-trip tests for those two
 * compare field by field. Each slot with a _data partner runs once per row that the partner adds.
 */
#include "core/model/JsonCoding.h"
#include "core/model/ShortcutInfo.h"
#include "core/model/USBDevice.h"
#include "core/model/WiFiNetwork.h"
#include "tests/model/RecordJson.h"
#include "tests/support/TestEnvironment.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using JsonCoding::Json;
using JsonCoding::OrderedJson;
using namespace RecordJson;

namespace {

// The id is put together from the decimal numbers: vendor 0x0FD9, product 0x006C and location
// 0x14100000 give "4057:108:336592896", the id in storedDevice. The numbers contain no percent
// sign, so the chained arg calls cannot replace part of an earlier argument.
USBDevice makeDevice(qint64 vendor,
                     qint64 product,
                     const QString& vendorName,
                     const QString& productName,
                     quint32 location = 0,
                     std::optional<QString> serial = std::nullopt)
{
    USBDevice device;
    device.id = u"%1:%2:%3"_s.arg(vendor).arg(product).arg(location);
    device.vendorID = vendor;
    device.productID = product;
    device.vendorName = vendorName;
    device.productName = productName;
    device.serialNumber = std::move(serial);
    device.locationID = location;
    return device;
}

// The written record as text and back, so the order checked is the order of the text.
OrderedJson throughText(const OrderedJson& object)
{
    // An OrderedJson object keeps its members in the order they are parsed. Text that is not JSON
    // makes parse throw, which ends the test as a failure.
    return OrderedJson::parse(object.dump());
}

// Holds all the members, serialNumber included, and reads as it stands. A case changes a single
// one of them, so the expected answer depends on that change alone.
constexpr const char* storedDevice = R"({"id":"4057:108:336592896","vendorID":4057,"productID":108,)"
                                     R"("vendorName":"Elgato","productName":"Stream Deck XL",)"
                                     R"("serialNumber":"CL12345","locationID":336592896})";
constexpr const char* storedNetwork = R"({"id":"Office","ssid":"Office","bssid":"aa:bb:cc:dd:ee:ff"})";
// The id has to stay "Lights On", because the JSON test compares it after each successful read.
constexpr const char* storedShortcut = R"({"id":"Lights On","name":"Lights On"})";

// A whole number may be spelled 108.0, while 108.5 is refused. locationID is an unsigned 32-bit
// number, so 4294967295 reads and 4294967296 and -1 do not. 18446744073709551616 is 2^64, too
// large for the parser's integer types; it arrives as a floating-point number and must still be
// refused rather than wrapped to 0.
constexpr MemberCase deviceCases[] = {
    {"serialNumber absent", "serialNumber", nullptr, true},
    {"serialNumber null", "serialNumber", "null", true},
    {"serialNumber a number", "serialNumber", "12345", false},
    {"id a number", "id", "4057", false},
    {"vendorID a string", "vendorID", R"("4057")", false},
    {"productID a fraction", "productID", "108.5", false},
    {"productID a whole number with a fraction part", "productID", "108.0", true},
    {"vendorName a Boolean", "vendorName", "false", false},
    {"productName an array", "productName", R"(["Deck"])", false},
    {"locationID zero", "locationID", "0", true},
    {"locationID largest", "locationID", "4294967295", true},
    {"locationID one above the largest", "locationID", "4294967296", false},
    {"locationID negative", "locationID", "-1", false},
    {"locationID beyond 64 bits", "locationID", "18446744073709551616", false},
    {"locationID a string", "locationID", R"("0")", false},
    {"a member outside the key set", "displayName", R"({"x":1})", true},
};

// id and ssid are required and bssid may be absent or null, but a bssid of the wrong kind makes
// the whole record unreadable. In the last row a reader that ignored case would trip over the
// number 42.
constexpr MemberCase networkCases[] = {
    {"id absent", "id", nullptr, false},
    {"id null", "id", "null", false},
    {"ssid absent", "ssid", nullptr, false},
    {"ssid null", "ssid", "null", false},
    {"ssid a number", "ssid", "42", false},
    {"bssid absent", "bssid", nullptr, true},
    {"bssid null", "bssid", "null", true},
    {"bssid a number", "bssid", "42", false},
    {"a key differing only in case is another key", "SSID", "42", true},
};

// Whether the stored text, changed in the one member of the current row, reads.
template<typename Record>
void checkMemberCase(const char* stored)
{
    // The names fetched here must match the columns that addMemberColumns sets up, since QFETCH
    // looks a value up by name and type.
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, readable);
    // A null value makes withMember leave the member out, whereas the four letters null put a JSON
    // null in its place. Both kinds of row pass through this line.
    const std::optional<Json> parsed = JsonCoding::parse(withMember(stored, key.constData(), value));
    // The altered texts used with this helper are all valid JSON, so a failure here points to the
    // row and not to fromJson. It also guards the dereference that follows.
    QVERIFY(parsed);
    const std::optional<Record> read = Record::fromJson(*parsed);
    QCOMPARE(read.has_value(), readable);
}

// Equality both ways, hashes that agree with it under any seed, and sets that see it.
template<typename Record>
void verifyEquality(const Record& a, const Record& b, bool equal)
{
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    if (equal) {
        // Equal records need equal hashes, or a QSet would keep both. Unequal records may share a
        // hash, so nothing is asked of theirs.
        QCOMPARE(qHash(a), qHash(b));
        // A second seed shows that the hash depends just on what equality compares: a field mixed
        // in beside it would make equal records differ.
        QCOMPARE(qHash(a, 7), qHash(b, 7));
    }
    // A set uses the hash and the comparison together: equal records collapse to one entry and
    // unequal ones stay two.
    QCOMPARE(QSet<Record>({a, b}).size(), equal ? 1 : 2);
}

} // namespace

// Lets a test data column hold the type. The macro has to stand at global scope, outside the
// unnamed namespace above.
Q_DECLARE_METATYPE(WiFiNetwork)
Q_DECLARE_METATYPE(ShortcutInfo)

class TestDeviceRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayName_data();
    void displayName();
    void knownProductName_data();
    void knownProductName();
    void knownVendorsNameTheValveVendorsApart();
    void devicesOfOneModelAreEqualWhereverPlugged();
    void deviceIsWrittenInOrderWithSerialOnlyWhenPresent();
    void deviceMembers_data();
    // The row comes from deviceMembers_data, and checkMemberCase fetches it itself, so the slot
    // only picks the record type and the text to alter.
    void deviceMembers() { checkMemberCase<USBDevice>(storedDevice); }
    void networksAreEqualBySsid_data();
    void networksAreEqualBySsid();
    void networkIsWrittenInOrderWithBssidOnlyWhenPresent();
    void networkMembers_data();
    void networkMembers() { checkMemberCase<WiFiNetwork>(storedNetwork); }
    void shortcutInfoEquality_data();
    void shortcutInfoEquality();
    void shortcutInfoJsonForm_data();
    void shortcutInfoJsonForm();
};

// The name is chosen in steps: the product name if it is neither empty nor "Unknown", else the
// vendor name followed by " Device" under the same condition, else the two ids in hexadecimal.
void TestDeviceRecords::displayName_data()
{
    QTest::addColumn<qint64>("vendor");
    QTest::addColumn<qint64>("product");
    QTest::addColumn<QString>("vendorName");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("shown");
    const QString unknown = u"Unknown"_s;
    QTest::newRow("product name") << qint64(0x0FD9) << qint64(0x006C) << u"Elgato"_s << u"Stream Deck XL"_s
                                  << u"Stream Deck XL"_s;
    QTest::newRow("product Unknown") << qint64(0x046D) << qint64(0xC52B) << u"Logitech"_s << unknown
                                     << u"Logitech Device"_s;
    // An empty product name counts like "Unknown". The vendor name is looked up in the known
    // vendors, so this row also depends on their entry for 0x046D.
    QTest::newRow("product empty, vendor from the table")
        << qint64(0x046D) << qint64(0x1234) << USBDevice::knownVendors().value(0x046D) << QString()
        << u"Logitech Device"_s;
    QTest::newRow("both Unknown") << qint64(0x1234) << qint64(0x5678) << unknown << unknown
                                  << u"USB Device (0x1234:0x5678)"_s;
    // Ids are padded to four upper-case hex digits, so 0xAB is shown as 0x00AB.
    QTest::newRow("both empty, ids padded")
        << qint64(0x1234) << qint64(0xAB) << QString() << QString() << u"USB Device (0x1234:0x00AB)"_s;
    QTest::newRow("vendor empty, product Unknown")
        << qint64(0x1) << qint64(0x0) << QString() << unknown << u"USB Device (0x0001:0x0000)"_s;
    // Four digits are a minimum width: 0x12345 keeps all five digits and is not cut to 0x2345.
    QTest::newRow("ids above four digits")
        << qint64(0x12345) << qint64(0xABCDE) << unknown << QString() << u"USB Device (0x12345:0xABCDE)"_s;
    // Just the exact spelling "Unknown" means that there is no name. Other case, or the trailing
    // space two rows below, makes it an ordinary name that is shown unchanged.
    QTest::newRow("product in lower case is a name")
        << qint64(0x1234) << qint64(0x5678) << unknown << u"unknown"_s << u"unknown"_s;
    QTest::newRow("product in upper case is a name")
        << qint64(0x1234) << qint64(0x5678) << unknown << u"UNKNOWN"_s << u"UNKNOWN"_s;
    QTest::newRow("product with a space is a name")
        << qint64(0x1234) << qint64(0x5678) << unknown << u"Unknown "_s << u"Unknown "_s;
    QTest::newRow("vendor in lower case is a name")
        << qint64(0x1234) << qint64(0x5678) << u"unknown"_s << unknown << u"unknown Device"_s;
}

void TestDeviceRecords::displayName()
{
    QFETCH(qint64, vendor);
    QFETCH(qint64, product);
    QFETCH(QString, vendorName);
    QFETCH(QString, productName);
    QFETCH(QString, shown);
    QCOMPARE(makeDevice(vendor, product, vendorName, productName).displayName(), shown);
}

// A product found in the known products gets the name given there, whatever the device says of
// itself; otherwise its own product name is returned.
void TestDeviceRecords::knownProductName_data()
{
    QTest::addColumn<qint64>("vendor");
    QTest::addColumn<qint64>("product");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("named");
    QTest::newRow("table wins over own string") << qint64(0x0FD9) << qint64(0x006C) << u"Deck"_s << u"Stream Deck XL"_s;
    QTest::newRow("table wins over Unknown") << qint64(0x0FD9) << qint64(0x0060) << u"Unknown"_s << u"Stream Deck"_s;
    // 0x006E is not a known product of this vendor, so the device's own string has to come back.
    QTest::newRow("neighbour not in the table")
        << qint64(0x0FD9) << qint64(0x006E) << u"Deck Thing"_s << u"Deck Thing"_s;
    // The own string is empty, so the expected name can only come from the known products. The
    // next row works the same way with an id that needs a leading zero to fill four digits.
    QTest::newRow("hex letters in lower case")
        << qint64(0x046D) << qint64(0xC52B) << QString() << u"Unifying Receiver"_s;
    QTest::newRow("leading zeros kept") << qint64(0x046D) << qint64(0x0AB5) << QString() << u"G Pro Headset"_s;
    // The pair is looked up in order: 0x006C as vendor and 0x0FD9 as product must not find the
    // Stream Deck XL.
    QTest::newRow("vendor and product swapped") << qint64(0x006C) << qint64(0x0FD9) << u"Own"_s << u"Own"_s;
    QTest::newRow("product of another vendor") << qint64(0x1050) << qint64(0x006C) << u"Own"_s << u"Own"_s;
    // The low 16 bits of 0x10FD9 are 0x0FD9, so a lookup that cut ids to 16 bits would wrongly
    // find a name. The row below does the same for the product, with 0x1006C and 0x006C.
    QTest::newRow("vendor above 0xFFFF") << qint64(0x10FD9) << qint64(0x006C) << u"Own"_s << u"Own"_s;
    QTest::newRow("product above 0xFFFF") << qint64(0x0FD9) << qint64(0x1006C) << u"Own"_s << u"Own"_s;
}

void TestDeviceRecords::knownProductName()
{
    QFETCH(qint64, vendor);
    QFETCH(qint64, product);
    QFETCH(QString, own);
    QFETCH(QString, named);
    QCOMPARE(makeDevice(vendor, product, u"Vendor"_s, own).knownProductName(), named);
}

void TestDeviceRecords::knownVendorsNameTheValveVendorsApart()
{
    const auto& vendors = USBDevice::knownVendors();
    // The sizes are fixed here and below, so adding or removing a known vendor or product means
    // changing these numbers too.
    QCOMPARE(vendors.size(), 14);
    QCOMPARE(vendors.value(0x28DE), u"Valve"_s);
    QCOMPARE(vendors.value(0x320F), u"Valve (Steam Deck)"_s);
    QCOMPARE(vendors.value(0x046D), u"Logitech"_s);
    QCOMPARE(vendors.value(0x0FD9), u"Elgato"_s);
    QVERIFY(!vendors.contains(0x1234));
    QCOMPARE(USBDevice::knownProducts().size(), 11);
}

void TestDeviceRecords::devicesOfOneModelAreEqualWhereverPlugged()
{
    // The two differ in vendor name, product name, location and serial number and share just the
    // vendor and product ids, which is all that equality and hash may use.
    const USBDevice left = makeDevice(0x0FD9, 0x006C, u"Elgato"_s, u"Stream Deck XL"_s, 0x14100000, u"A1"_s);
    const USBDevice right = makeDevice(0x0FD9, 0x006C, u"Unknown"_s, u"Other"_s, 0x14200000);
    QVERIFY(left == right);
    QCOMPARE(qHash(left), qHash(right));
    QCOMPARE(qHash(left, 42), qHash(right, 42));
    // The location is part of the id text, 336592896 against 337641472, so equal devices can still
    // be told apart by id.
    QVERIFY(left.id != right.id);
    QCOMPARE(QSet<USBDevice>({left, right}).size(), 1);

    // Here one id changes by one while the names, the location and the serial number stay the
    // same, so agreement in those must not make two devices equal.
    QVERIFY(left != makeDevice(0x0FD9, 0x006D, u"Elgato"_s, u"Stream Deck XL"_s, 0x14100000, u"A1"_s));
    QVERIFY(left != makeDevice(0x0FDA, 0x006C, u"Elgato"_s, u"Stream Deck XL"_s, 0x14100000, u"A1"_s));
    // The same two numbers the other way round are another model, so the ids cannot be compared as
    // an unordered pair.
    QVERIFY(makeDevice(1, 2, {}, {}) != makeDevice(2, 1, {}, {}));
}

void TestDeviceRecords::deviceIsWrittenInOrderWithSerialOnlyWhenPresent()
{
    // The serial number needs both UTF-8 and escaped quotes in the text, and the location is the
    // largest quint32, so the round trip covers awkward values of both kinds.
    const USBDevice withSerial =
        makeDevice(0x0FD9, 0x0060, u"Elgato"_s, u"Stream Deck"_s, 4294967295u, u"CL\u00e9 \"1\""_s);
    const OrderedJson written = throughText(withSerial.toJson());
    // An object that sorts its keys would give locationID straight after id, so this order shows
    // that the members are written in a fixed sequence.
    QCOMPARE(keysOf(written),
             QStringList({u"id"_s,
                          u"vendorID"_s,
                          u"productID"_s,
                          u"vendorName"_s,
                          u"productName"_s,
                          u"serialNumber"_s,
                          u"locationID"_s}));
    QVERIFY(written.at("vendorID").is_number_integer());
    // A detour through a signed 32-bit number would have turned this value into -1.
    QVERIFY(written.at("locationID") == 4294967295u);

    const std::optional<USBDevice> read = USBDevice::fromJson(Json::parse(written.dump()));
    QVERIFY(read);
    // Comparing the two devices as wholes would not do: they are equal as soon as vendor and
    // product agree, and a lost name or location would pass unseen.
    QCOMPARE(read->id, withSerial.id);
    QCOMPARE(read->vendorID, withSerial.vendorID);
    QCOMPARE(read->productID, withSerial.productID);
    QCOMPARE(read->vendorName, withSerial.vendorName);
    QCOMPARE(read->productName, withSerial.productName);
    QCOMPARE(read->serialNumber, withSerial.serialNumber);
    QCOMPARE(read->locationID, withSerial.locationID);

    const USBDevice withoutSerial = makeDevice(0x046D, 0xC52B, u"Logitech"_s, u"Unifying Receiver"_s);
    // Without a serial number the key is left out altogether, not written as null.
    QCOMPARE(keysOf(throughText(withoutSerial.toJson())),
             QStringList({u"id"_s, u"vendorID"_s, u"productID"_s, u"vendorName"_s, u"productName"_s, u"locationID"_s}));
    const std::optional<USBDevice> readWithout = USBDevice::fromJson(Json::parse(withoutSerial.toJson().dump()));
    QVERIFY(readWithout);
    QVERIFY(!readWithout->serialNumber);

    // An empty serial number is a serial number.
    const USBDevice emptySerial = makeDevice(1, 2, {}, {}, 0, QString());
    QVERIFY(emptySerial.toJson().contains("serialNumber"));
}

void TestDeviceRecords::deviceMembers_data()
{
    addMemberColumns();
    // These members are required, so absent and null are both refused for each of them.
    // serialNumber is not in the list, because its rows in deviceCases expect the opposite.
    for (const char* key : {"id", "vendorID", "productID", "vendorName", "productName", "locationID"}) {
        QTest::addRow("%s absent", key) << QByteArray(key) << QByteArray() << false;
        QTest::addRow("%s null", key) << QByteArray(key) << QByteArray("null") << false;
    }
    addMemberCases(deviceCases);
}

void TestDeviceRecords::networksAreEqualBySsid_data()
{
    QTest::addColumn<WiFiNetwork>("a");
    QTest::addColumn<WiFiNetwork>("b");
    QTest::addColumn<bool>("equal");
    // The id repeats the SSID, so a row that expects equal networks with differently composed
    // names has differing ids as well.
    const auto network = [](const QString& ssid, std::optional<QString> bssid = std::nullopt) {
        return WiFiNetwork{ssid, ssid, std::move(bssid)};
    };
    QTest::newRow("other BSSID") << network(u"Office"_s, u"aa:bb:cc:dd:ee:01"_s)
                                 << network(u"Office"_s, u"aa:bb:cc:dd:ee:02"_s) << true;
    QTest::newRow("one without BSSID") << network(u"Office"_s, u"aa:bb:cc:dd:ee:01"_s) << network(u"Office"_s) << true;
    // U+00E9 and e followed by U+0301 are the same text in Unicode's canonical sense, though a
    // plain QString comparison finds them different.
    QTest::newRow("canonically equivalent") << network(u"Caf\u00e9"_s) << network(u"Cafe\u0301"_s) << true;
    // The dots below and above the letter may be stored in either order. Canonical normalisation
    // sorts them, so both spellings end up the same.
    QTest::newRow("equivalent accents in either order")
        << network(u"a\u0323\u0307"_s) << network(u"a\u0307\u0323"_s) << true;
    QTest::newRow("other case") << network(u"Office"_s) << network(u"office"_s) << false;
    QTest::newRow("trailing space") << network(u"Office"_s) << network(u"Office "_s) << false;
    // The fi ligature becomes "fi" under compatibility normalisation only, which is too loose
    // here: these stay two networks. The same goes for the full-width letter in the next row.
    QTest::newRow("compatibility form only") << network(u"\uFB01"_s) << network(u"fi"_s) << false;
    QTest::newRow("full-width letters") << network(u"\uFF2F"_s) << network(u"O"_s) << false;
}

void TestDeviceRecords::networksAreEqualBySsid()
{
    QFETCH(WiFiNetwork, a);
    QFETCH(WiFiNetwork, b);
    QFETCH(bool, equal);
    verifyEquality(a, b, equal);
}

void TestDeviceRecords::networkIsWrittenInOrderWithBssidOnlyWhenPresent()
{
    // U+1F4F6 lies outside the 16-bit range, so it takes a surrogate pair in the QString and four
    // bytes in the UTF-8 text.
    const WiFiNetwork withBssid{u"Caf\u00e9 \U0001F4F6"_s, u"Caf\u00e9 \U0001F4F6"_s, u"aa:bb:cc:dd:ee:ff"_s};
    const OrderedJson written = throughText(withBssid.toJson());
    QCOMPARE(keysOf(written), QStringList({u"id"_s, u"ssid"_s, u"bssid"_s}));
    const std::optional<WiFiNetwork> read = WiFiNetwork::fromJson(Json::parse(written.dump()));
    QVERIFY(read);
    // Equality ignores the BSSID, so each field is compared on its own.
    QCOMPARE(read->id, withBssid.id);
    QCOMPARE(read->ssid, withBssid.ssid);
    QCOMPARE(read->bssid, withBssid.bssid);

    const WiFiNetwork withoutBssid{u"Office"_s, u"Office"_s, std::nullopt};
    QCOMPARE(keysOf(throughText(withoutBssid.toJson())), QStringList({u"id"_s, u"ssid"_s}));
    const std::optional<WiFiNetwork> readWithout = WiFiNetwork::fromJson(Json::parse(withoutBssid.toJson().dump()));
    QVERIFY(readWithout);
    QVERIFY(!readWithout->bssid);
}

void TestDeviceRecords::networkMembers_data()
{
    addMemberColumns();
    addMemberCases(networkCases);
}

void TestDeviceRecords::shortcutInfoEquality_data()
{
    QTest::addColumn<ShortcutInfo>("a");
    QTest::addColumn<ShortcutInfo>("b");
    QTest::addColumn<bool>("equal");
    const QString lights = u"Lights On"_s;
    QTest::newRow("same") << ShortcutInfo{lights, lights} << ShortcutInfo{lights, lights} << true;
    QTest::newRow("canonically equivalent")
        << ShortcutInfo{u"Caf\u00e9"_s, u"Caf\u00e9"_s} << ShortcutInfo{u"Cafe\u0301"_s, u"Cafe\u0301"_s} << true;
    QTest::newRow("other case") << ShortcutInfo{lights, lights} << ShortcutInfo{u"lights on"_s, u"lights on"_s}
                                << false;
    // Both fields count, so a match in the id alone, or in the name alone as in the next row, is
    // not enough.
    QTest::newRow("other name, same id") << ShortcutInfo{lights, lights} << ShortcutInfo{lights, u"Lights"_s} << false;
    QTest::newRow("other id, same name") << ShortcutInfo{lights, lights} << ShortcutInfo{u"Lights"_s, lights} << false;
    QTest::newRow("fields swapped") << ShortcutInfo{u"A"_s, u"B"_s} << ShortcutInfo{u"B"_s, u"A"_s} << false;
}

void TestDeviceRecords::shortcutInfoEquality()
{
    QFETCH(ShortcutInfo, a);
    QFETCH(ShortcutInfo, b);
    QFETCH(bool, equal);
    verifyEquality(a, b, equal);
}

void TestDeviceRecords::shortcutInfoJsonForm_data()
{
    addMemberColumns();
    // The name is replaced by the value it had, so this row reads the good text, merely with its
    // members moved about.
    QTest::newRow("both members") << QByteArray("name") << QByteArray(R"("Lights On")") << true;
    for (const char* key : {"id", "name"}) {
        QTest::addRow("%s absent", key) << QByteArray(key) << QByteArray() << false;
        QTest::addRow("%s null", key) << QByteArray(key) << QByteArray("null") << false;
        QTest::addRow("%s a number", key) << QByteArray(key) << QByteArray("1") << false;
    }
    QTest::newRow("a member outside the key set") << QByteArray("runs") << QByteArray("3") << true;
}

void TestDeviceRecords::shortcutInfoJsonForm()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, readable);
    const std::optional<Json> stored = JsonCoding::parse(withMember(storedShortcut, key.constData(), value));
    QVERIFY(stored);
    const std::optional<ShortcutInfo> read = ShortcutInfo::fromJson(*stored);
    QCOMPARE(read.has_value(), readable);
    // Rows that must not read end here, because there is no record to write again.
    if (read) {
        QCOMPARE(read->id, u"Lights On"_s);
        const OrderedJson written = throughText(read->toJson());
        QCOMPARE(keysOf(written), QStringList({u"id"_s, u"name"_s}));
        // A failed read falls back to an empty ShortcutInfo. That differs from *read, whose id is
        // "Lights On", so the comparison reports the failure.
        QCOMPARE(ShortcutInfo::fromJson(Json::parse(written.dump())).value_or(ShortcutInfo()), *read);
    }
}

// The test class is defined in a .cpp file and carries Q_OBJECT, so the moc file has to be
// included after it.
DORVANQUIST_TEST_GUILESS_MAIN(TestDeviceRecords)
#include "tst_devicerecords.moc"

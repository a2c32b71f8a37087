/*
 * Checks how USB and Wi-Fi rules are read from stored JSON lists and written back, with the
 * shortcut types they hold. A test usually alters one of the fixture texts or sample records,
 * passes it through decodeList or encodeList, and looks at the fields, the key order or the exact
 * bytes. A list reads or fails as a whole, and so does a write, which is why a single bad rule is
 * often placed beside a good one. Texts in the older shortcut form are read too and come out in
 * the newer form. The helpers are templates, so both rule types go through the same checks.
 */
#include "core/model/DeviceAppBinding.h"
#include "core/model/JsonCoding.h"
#include "core/model/ShortcutAction.h"
#include "core/model/ShortcutConfiguration.h"
#include "core/model/WiFiAppBinding.h"
#include "tests/model/RecordJson.h"
#include "tests/model/RuleFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

#include <cmath>

#include <limits>

using namespace Qt::StringLiterals;
using JsonCoding::Json;
using JsonCoding::Layout;
using JsonCoding::OrderedJson;
using namespace RecordJson;
using namespace RuleFixtures;

namespace {

// The first record of a written list, parsed so that its members keep the order of the text.
OrderedJson firstWritten(const std::optional<QByteArray>& text)
{
    // When encoding failed, the result is a null value, whose key list is empty, so a comparison
    // of keys fails in the ordinary way. The written list needs at least one record, since at(0)
    // throws on an empty array.
    return text ? OrderedJson::parse(text->toStdString()).at(0) : OrderedJson();
}

// Wraps the rule in a list of one, so a test takes the same path as a stored file of rules. An
// unreadable rule makes the list unreadable, which comes back as nullopt.
template<typename Rule>
std::optional<Rule> readOne(const QByteArray& rule)
{
    const auto list = JsonCoding::decodeList<Rule>(listOf({rule}));
    return list ? std::optional<Rule>(list->first()) : std::nullopt;
}

// A failed write becomes an empty text. That is not valid JSON, not even for an empty list, which
// is written as [].
template<typename Rule>
QByteArray written(const QList<Rule>& rules)
{
    return JsonCoding::encodeList(rules, Layout::Compact).value_or(QByteArray());
}

// Tries the altered rule twice, alone through fromJson and then in a list behind the unaltered
// one. Both answers must match the row.
template<typename Rule>
void checkMemberCase(const char* base)
{
    // A text that the parser refuses counts as an unreadable rule, not as a broken test, so the
    // rows with 1e999 fit in the same table as the others.
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, readable);
    const QByteArray rule = withMember(base, key.constData(), value);
    // Some texts, such as 1e999, the parser already refuses as JSON.
    const std::optional<Json> parsed = JsonCoding::parse(rule);
    QCOMPARE(parsed && Rule::fromJson(*parsed), readable);
    // The good rule before it is lost with it.
    QCOMPARE(JsonCoding::decodeList<Rule>(listOf({base, rule})).has_value(), readable);
}

// Reads a rule holding the row's shortcuts and shortcutAction, either of which may be absent, then
// saves it and compares the shortcuts with the expected text both times.
template<typename Rule>
void checkMigration(const char* base, const QStringList& keys)
{
    QFETCH(QByteArray, shortcuts);
    QFETCH(QByteArray, oldForm);
    QFETCH(QByteArray, result);
    // The inner call's result is the record for the outer one. The base holds neither key, and
    // erasing a missing key does nothing, so a null value leaves the text without that member.
    const QByteArray text = withMember(withMember(base, "shortcuts", shortcuts), "shortcutAction", oldForm);
    const std::optional<Rule> rule = readOne<Rule>(text);
    // The altered text is shown on failure, because the row name alone does not tell which of the
    // two rule types was being read.
    QVERIFY2(rule, text.constData());
    QVERIFY(rule->shortcuts.toJson() == OrderedJson::parse(result.toStdString()));
    // Saved again, the rule holds the new form only.
    const OrderedJson saved = firstWritten(JsonCoding::encodeList<Rule>({*rule}, Layout::Compact));
    QCOMPARE(keysOf(saved), keys);
    // Compared as bytes, so the order of the two lists and of the names within them counts as
    // well.
    QCOMPARE(QByteArray::fromStdString(saved.at("shortcuts").dump()), result);
}

} // namespace

// These types are used as columns of test data.
Q_DECLARE_METATYPE(ShortcutConfiguration)
Q_DECLARE_METATYPE(QList<DeviceAppBinding>)
Q_DECLARE_METATYPE(QList<WiFiAppBinding>)

class TestRuleRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usbRuleMembers_data();
    // The text and the rule type must belong together: a Wi-Fi rule lacks the required device
    // members and would be refused in each row.
    void usbRuleMembers() { checkMemberCase<DeviceAppBinding>(usbRule); }
    void wifiRuleMembers_data();
    void wifiRuleMembers() { checkMemberCase<WiFiAppBinding>(wifiRule); }
    void integerMembersTakeWholeNumbersInRange_data();
    void integerMembersTakeWholeNumbersInRange();
    void optionalMembersTakeTheirDefaultsAndAreWrittenBack_data();
    void optionalMembersTakeTheirDefaultsAndAreWrittenBack();
    void everyMemberIsWrittenInOrderAndReadBack();
    void idIsWrittenInUpperCaseAndReadInEitherCase_data();
    void idIsWrittenInUpperCaseAndReadInEitherCase();
    void oldShortcutFormIsMigrated_data();
    void oldShortcutFormIsMigrated();
    void unknownMembersAreGoneAfterWriting();
    void keysMustMatchExactly();
    void listsReadAllOrNothing_data();
    void listsReadAllOrNothing();
    void rulesSharingAnIdAreBothRead();
    void timeoutJsonCannotHoldFailsTheWrite_data();
    void timeoutJsonCannotHoldFailsTheWrite();
    void textsRoundTripExactly_data();
    void textsRoundTripExactly();
    void timeoutsAreWrittenAsTheLibraryWritesThem();
    void escapedTextsAreRead();
    void prettyLayoutBreaksLinesAndCompactDoesNot();
    void writtenTextIsTheLibrarysForTheSameDocument_data();
    void writtenTextIsTheLibrarysForTheSameDocument();
    void shortcutConfigurationEquality_data();
    void shortcutConfigurationEquality();
    void shortcutActionEqualityAndForm();
};

// The shared rows run against both rule types, so a row belongs in that table only if the two
// answer alike. Row names should stay distinct across the joined tables, or a failure could not be
// traced to its row.
void TestRuleRecords::usbRuleMembers_data()
{
    addMemberColumns();
    addMemberCases(sharedMemberCases);
    addMemberCases(usbMemberCases);
}

void TestRuleRecords::wifiRuleMembers_data()
{
    addMemberColumns();
    addMemberCases(sharedMemberCases);
    addMemberCases(wifiMemberCases);
}

// Rows that must not read carry 0 as their value, which the test does not compare.
void TestRuleRecords::integerMembersTakeWholeNumbersInRange_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("value");
    const qint64 none = 0;
    QTest::newRow("whole number with a fraction part") << QByteArray("5.0") << true << qint64(5);
    // 4.057e3 is exactly 4057, so the spelling as a floating-point number does no harm.
    QTest::newRow("whole number with an exponent") << QByteArray("4.057e3") << true << qint64(4057);
    QTest::newRow("negative") << QByteArray("-7") << true << qint64(-7);
    QTest::newRow("largest") << QByteArray("9223372036854775807") << true << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << QByteArray("-9223372036854775808") << true << std::numeric_limits<qint64>::min();
    // 2^63 still fits an unsigned 64-bit number, so the parser delivers it as an integer. It has
    // to be refused, because as a qint64 it would wrap to the smallest value.
    QTest::newRow("one above the largest") << QByteArray("9223372036854775808") << false << none;
    // Too small for a 64-bit integer, so the parser turns it into a double, and the nearest double
    // is -2^63, a valid qint64. A range check on that rounded value alone would accept a number
    // that was never stored.
    QTest::newRow("one below the smallest") << QByteArray("-9223372036854775809") << false << none;
    // This lies 192 below the smallest qint64, and a double also rounds it to -2^63, because
    // doubles just beyond that point are 2048 apart.
    QTest::newRow("far below the smallest") << QByteArray("-9223372036854776000") << false << none;
    // Exactly one above the largest qint64. Converted to a double, that largest value rounds up to
    // 2^63 too, so a check for "not greater than the maximum" would let this through.
    QTest::newRow("2^63 as a float") << QByteArray("9.223372036854775808e18") << false << none;
    QTest::newRow("beyond unsigned 64-bit") << QByteArray("18446744073709551616") << false << none;
    QTest::newRow("beyond a double") << QByteArray("1e999") << false << none;
    QTest::newRow("fraction") << QByteArray("1.5") << false << none;
    QTest::newRow("small fraction") << QByteArray("0.000001") << false << none;
}

void TestRuleRecords::integerMembersTakeWholeNumbersInRange()
{
    QFETCH(QByteArray, number);
    QFETCH(bool, readable);
    QFETCH(qint64, value);
    // The number goes into one member at a time, so a refusal can be put down to that member. Both
    // ids must follow the same rule.
    const auto vendor = readOne<DeviceAppBinding>(withMember(usbRule, "deviceVendorID", number));
    const auto product = readOne<DeviceAppBinding>(withMember(usbRule, "deviceProductID", number));
    QCOMPARE(vendor.has_value(), readable);
    QCOMPARE(product.has_value(), readable);
    // Without this the unreadable rows would dereference an empty optional.
    if (readable) {
        QCOMPARE(vendor->deviceVendorID, value);
        QCOMPARE(product->deviceProductID, value);
    }
}

void TestRuleRecords::optionalMembersTakeTheirDefaultsAndAreWrittenBack_data()
{
    QTest::addColumn<QByteArray>("optionalMembers");
    QTest::newRow("absent") << QByteArray();
    // The text starts with a comma because it is placed behind the last member of a base rule.
    QTest::newRow("null") << QByteArray(R"(,"appBundleIdentifier":null,"appName":null,"appPath":null,)"
                                        R"("forceQuitAllowed":null,"forceQuitTimeout":null,)"
                                        R"("shortcuts":null,"shortcutAction":null)");
}

void TestRuleRecords::optionalMembersTakeTheirDefaultsAndAreWrittenBack()
{
    QFETCH(QByteArray, optionalMembers);
    // Drops the closing brace, appends the members and closes the object again. For the empty row
    // that gives back the base rule unchanged.
    const auto withOptional = [&](const char* base) { return QByteArray(base).chopped(1) + optionalMembers + '}'; };

    const auto usb = readOne<DeviceAppBinding>(withOptional(usbRule));
    QVERIFY(usb);
    // The required members must come through untouched while the optional ones are filled in.
    QCOMPARE(usb->deviceVendorID, qint64(4057));
    QCOMPARE(usb->deviceName, u"Stream Deck XL"_s);
    QVERIFY(usb->appBundleIdentifier.isEmpty() && usb->appName.isEmpty() && usb->appPath.isEmpty());
    QCOMPARE(usb->forceQuitAllowed, false);
    // The default timeout is 1.0, not zero, and a null in the text leads to it just as a missing
    // member does.
    QCOMPARE(usb->forceQuitTimeout, 1.0);
    QCOMPARE(usb->shortcuts, ShortcutConfiguration());

    const OrderedJson saved = firstWritten(JsonCoding::encodeList<DeviceAppBinding>({*usb}, Layout::Pretty));
    QCOMPARE(keysOf(saved), usbKeys);
    // A text that was missing is written as an empty string, so a saved rule has all its keys even
    // when the stored one had only the required ones.
    QVERIFY(saved.at("appName") == "");
    QVERIFY(saved.at("killOnDisconnect") == false);
    QVERIFY(saved.at("forceQuitAllowed") == false);
    QVERIFY(saved.at("forceQuitTimeout") == 1.0);
    QCOMPARE(QByteArray::fromStdString(saved.at("shortcuts").dump()), QByteArray(noShortcuts));

    // The Wi-Fi rule goes through the same steps, because its members are checked against their
    // own key list.
    const auto wifi = readOne<WiFiAppBinding>(withOptional(wifiRule));
    QVERIFY(wifi);
    QCOMPARE(wifi->ssid, u"Office"_s);
    QVERIFY(wifi->appBundleIdentifier.isEmpty() && wifi->appName.isEmpty() && wifi->appPath.isEmpty());
    QCOMPARE(wifi->forceQuitAllowed, false);
    QCOMPARE(wifi->forceQuitTimeout, 1.0);
    QCOMPARE(wifi->shortcuts, ShortcutConfiguration());
    QCOMPARE(keysOf(firstWritten(JsonCoding::encodeList<WiFiAppBinding>({*wifi}, Layout::Pretty))), wifiKeys);
}

void TestRuleRecords::everyMemberIsWrittenInOrderAndReadBack()
{
    // Every pair of Boolean members differs in one of the two rules, so no mix-up goes unseen.
    DeviceAppBinding otherUsb = sampleUsbRule();
    // A fresh id tells the second rule from the first, which the check on at(1) uses to show that
    // the list keeps its order.
    otherUsb.id = QUuid::createUuid();
    otherUsb.killOnDisconnect = true;
    otherUsb.launchOnConnect = otherUsb.forceQuitAllowed = false;
    const QList<DeviceAppBinding> usb{sampleUsbRule(), otherUsb};
    // Just the first rule's keys are looked at here. The second one is covered by the comparison
    // of the whole text further down.
    const OrderedJson usbWritten = firstWritten(written(usb));
    QCOMPARE(keysOf(usbWritten), usbKeys);
    QCOMPARE(keysOf(usbWritten.at("shortcuts")), QStringList({u"shortcutsOnConnect"_s, u"shortcutsOnDisconnect"_s}));
    // The vendor id is the largest qint64 in this sample, so a writer going through a double would
    // be noticed by its type.
    QVERIFY(usbWritten.at("deviceVendorID").is_number_integer());
    QVERIFY(usbWritten.at("isEnabled").is_boolean());
    // Writing covers every field, so reading back and writing again shows each one survived.
    const auto usbRead = JsonCoding::decodeList<DeviceAppBinding>(written(usb));
    QVERIFY(usbRead && usbRead->size() == 2);
    QCOMPARE(usbRead->at(1).id, otherUsb.id);
    QCOMPARE(written(*usbRead), written(usb));

    WiFiAppBinding otherWifi = sampleWifiRule();
    otherWifi.launchOnConnect = true;
    otherWifi.killOnDisconnect = otherWifi.forceQuitAllowed = false;
    const QList<WiFiAppBinding> wifi{sampleWifiRule(), otherWifi};
    const OrderedJson wifiWritten = firstWritten(written(wifi));
    QCOMPARE(keysOf(wifiWritten), wifiKeys);
    QCOMPARE(keysOf(wifiWritten.at("shortcuts")), QStringList({u"shortcutsOnConnect"_s, u"shortcutsOnDisconnect"_s}));
    const auto wifiRead = JsonCoding::decodeList<WiFiAppBinding>(written(wifi));
    QVERIFY(wifiRead && wifiRead->size() == 2);
    // 12.5 has an exact binary form, so no rounding is involved in this comparison.
    QCOMPARE(wifiRead->at(0).forceQuitTimeout, 12.5);
    QCOMPARE(written(*wifiRead), written(wifi));
}

void TestRuleRecords::idIsWrittenInUpperCaseAndReadInEitherCase_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("lower case") << QByteArray("5a1f3c2e-8b4d-4e6f-9a0b-1c2d3e4f5a6b");
    QTest::newRow("upper case") << QByteArray("5A1F3C2E-8B4D-4E6F-9A0B-1C2D3E4F5A6B");
    QTest::newRow("mixed case") << QByteArray("5a1F3c2E-8B4d-4e6F-9A0b-1C2d3E4f5A6b");
}

// The same id is stored in a rule of each type, read, and written again. Reading accepts either
// case, but the written text must be in upper case without braces.
void TestRuleRecords::idIsWrittenInUpperCaseAndReadInEitherCase()
{
    QFETCH(QByteArray, stored);
    const char* upper = "5A1F3C2E-8B4D-4E6F-9A0B-1C2D3E4F5A6B";
    // withMember inserts the value as it is given, so the quotes that make it a JSON string have
    // to be added here.
    const auto usb = readOne<DeviceAppBinding>(withMember(usbRule, "id", '"' + stored + '"'));
    const auto wifi = readOne<WiFiAppBinding>(withMember(wifiRule, "id", '"' + stored + '"'));
    QVERIFY(usb && wifi);
    QCOMPARE(usb->id, QUuid::fromString(QLatin1StringView(upper)));
    QCOMPARE(wifi->id, usb->id);
    QVERIFY(firstWritten(written<DeviceAppBinding>({*usb})).at("id") == upper);
    QVERIFY(firstWritten(written<WiFiAppBinding>({*wifi})).at("id") == upper);
}

// The old form names one shortcut and has a flag for each event. A set flag puts the name in that
// event's list: with only executeOnConnect set, Deck gives ["Deck"] and [].
void TestRuleRecords::oldShortcutFormIsMigrated_data()
{
    QTest::addColumn<QByteArray>("shortcuts"); // null: absent
    QTest::addColumn<QByteArray>("oldForm"); // null: absent
    QTest::addColumn<QByteArray>("result");
    // Builds an old-form object from the text of its flags. The name defaults to Deck, and the row
    // for an empty name passes its own.
    const auto oldForm = [](const char* flags, const char* name = "Deck") {
        return QByteArray(R"({"shortcutName":")") + name + "\"," + flags + '}';
    };
    // The names differ from Deck, so the result shows which of the two forms was used.
    const QByteArray newForm(R"({"shortcutsOnConnect":["A"],"shortcutsOnDisconnect":["B","C"]})");
    const QByteArray none(noShortcuts);
    const QByteArray both = oldForm(R"("executeOnConnect":true,"executeOnDisconnect":true)");
    const QByteArray onConnect = oldForm(R"("executeOnConnect":true,"executeOnDisconnect":false)");
    const QByteArray onConnectResult(R"({"shortcutsOnConnect":["Deck"],"shortcutsOnDisconnect":[]})");
    QTest::newRow("on connect only") << QByteArray() << onConnect << onConnectResult;
    QTest::newRow("on disconnect only") << QByteArray()
                                        << oldForm(R"("executeOnConnect":false,"executeOnDisconnect":true)")
                                        << QByteArray(R"({"shortcutsOnConnect":[],"shortcutsOnDisconnect":["Deck"]})");
    QTest::newRow("both") << QByteArray() << both
                          << QByteArray(R"({"shortcutsOnConnect":["Deck"],"shortcutsOnDisconnect":["Deck"]})");
    QTest::newRow("neither") << QByteArray() << oldForm(R"("executeOnConnect":false,"executeOnDisconnect":false)")
                             << none;
    // An empty name is still a name: each list then holds one empty string and is not empty
    // itself.
    QTest::newRow("empty name kept") << QByteArray()
                                     << oldForm(R"("executeOnConnect":true,"executeOnDisconnect":true)", "")
                                     << QByteArray(R"({"shortcutsOnConnect":[""],"shortcutsOnDisconnect":[""]})");
    // A null shortcuts member counts as absent, so the old form is still consulted.
    QTest::newRow("shortcuts null") << QByteArray("null") << onConnect << onConnectResult;
    QTest::newRow("new form wins") << newForm << both << newForm;
    // Empty lists are a valid new form, so they win over the old one; otherwise shortcuts that had
    // been removed would come back.
    QTest::newRow("new form with empty lists wins") << none << both << none;
    // The old form is not looked at once the new one is there, so even one that would make a rule
    // unreadable on its own does no harm. The next row shows the same for an array in its place.
    QTest::newRow("malformed old form unread") << newForm << QByteArray(R"({"shortcutName":5})") << newForm;
    QTest::newRow("old form of the wrong kind unread") << newForm << QByteArray("[true]") << newForm;
    QTest::newRow("no shortcuts at all") << QByteArray() << QByteArray() << none;
}

void TestRuleRecords::oldShortcutFormIsMigrated()
{
    checkMigration<DeviceAppBinding>(usbRule, usbKeys);
    // A failed check in checkMigration leaves only that function. Without this return the test
    // would carry on with the Wi-Fi rule after the USB rule had failed.
    if (QTest::currentTestFailed()) {
        return;
    }
    checkMigration<WiFiAppBinding>(wifiRule, wifiKeys);
}

// The rules gain members that reading passes over: an unfamiliar one, a key in another case, and
// the old shortcut form. None of them may be carried along into the saved text.
void TestRuleRecords::unknownMembersAreGoneAfterWriting()
{
    QByteArray usb = withMember(usbRule, "lastSeen", R"({"at":"yesterday"})");
    // Were the key matched without regard to case, this string would take the place of the
    // required Boolean and the rule would not read.
    usb = withMember(usb, "isenabled", R"("ignored")");
    usb = withMember(usb, "shortcutAction", oldFormBoth);
    const QByteArray wifi = withMember(wifiRule, "bssid", R"("aa:bb:cc:dd:ee:ff")");

    const auto usbList = JsonCoding::decodeList<DeviceAppBinding>(listOf({usb}));
    const auto wifiList = JsonCoding::decodeList<WiFiAppBinding>(listOf({wifi}));
    QVERIFY(usbList && wifiList);
    QCOMPARE(keysOf(firstWritten(JsonCoding::encodeList(*usbList, Layout::Pretty))), usbKeys);
    QCOMPARE(keysOf(firstWritten(JsonCoding::encodeList(*wifiList, Layout::Pretty))), wifiKeys);
}

void TestRuleRecords::keysMustMatchExactly()
{
    // A required member spelled another way is absent.
    QVERIFY(!readOne<DeviceAppBinding>(withMember(withMember(usbRule, "isEnabled", nullptr), "IsEnabled", "true")));
    // The rule now has an SSID in all but the spelling of its key, and must be refused as if it
    // had none. A key with a trailing space fares the same in the next check.
    QVERIFY(!readOne<WiFiAppBinding>(withMember(withMember(wifiRule, "ssid", nullptr), "SSID", R"("Office")")));
    QVERIFY(!readOne<WiFiAppBinding>(withMember(withMember(wifiRule, "ssid", nullptr), "ssid ", R"("Office")")));
    // An optional one leaves the default.
    const auto rule = readOne<DeviceAppBinding>(withMember(usbRule, "ForceQuitTimeout", "9"));
    QVERIFY(rule);
    // The 9 stored under the other spelling is ignored, so the timeout is still 1.0.
    QCOMPARE(rule->forceQuitTimeout, 1.0);
}

// A count of 0 is a successful read of an empty list and differs from -1, which stands for no list
// at all.
void TestRuleRecords::listsReadAllOrNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count"); // -1: unreadable
    const QByteArray good(usbRule);
    QTest::newRow("empty array") << QByteArray("[]") << 0;
    QTest::newRow("empty array over lines") << QByteArray("[\n]\n") << 0;
    QTest::newRow("three rules") << listOf({good, good, good}) << 3;
    // The good rules before and after the bad one are given up with it, so the caller does not get
    // a shortened list.
    QTest::newRow("one bad rule among good") << listOf({good, withMember(usbRule, "deviceName", "1"), good}) << -1;
    // A Wi-Fi rule has none of the required device members, so it cannot pass for a USB rule.
    QTest::newRow("a Wi-Fi rule") << listOf({good, QByteArray(wifiRule)}) << -1;
    QTest::newRow("a number") << listOf({good, "1"}) << -1;
    QTest::newRow("null element") << listOf({good, "null"}) << -1;
    QTest::newRow("nested list") << listOf({listOf({good})}) << -1;
    QTest::newRow("a rule, not a list") << good << -1;
    QTest::newRow("null") << QByteArray("null") << -1;
    QTest::newRow("a string") << QByteArray(R"("[]")") << -1;
    QTest::newRow("empty text") << QByteArray() << -1;
    // Takes away the closing bracket and the rule's closing brace, so the text ends inside an
    // object.
    QTest::newRow("cut short") << listOf({good}).chopped(2) << -1;
    // One complete list is not enough: anything but white space behind it makes the text
    // unreadable.
    QTest::newRow("text after the list") << QByteArray("[] []") << -1;
    // The bytes FF and FE do not occur in UTF-8. withMember appends them after its own parsing and
    // dumping, so they first meet a parser in decodeList.
    QTest::newRow("invalid UTF-8") << listOf({withMember(usbRule, "deviceName", "\"\xff\xfe\"")}) << -1;
}

void TestRuleRecords::listsReadAllOrNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    const auto list = JsonCoding::decodeList<DeviceAppBinding>(text);
    QCOMPARE(list.has_value(), count >= 0);
    if (list) {
        QCOMPARE(list->size(), count);
    }
}

// Ids are not checked for duplicates on reading. Both rules stay, in the order of the text, and
// neither replaces the other.
void TestRuleRecords::rulesSharingAnIdAreBothRead()
{
    const auto list = JsonCoding::decodeList<WiFiAppBinding>(
        listOf({withMember(wifiRule, "ssid", R"("Home")"), withMember(wifiRule, "ssid", R"("Cafe")")}));
    QVERIFY(list);
    QCOMPARE(list->size(), 2);
    QCOMPARE(list->at(0).id, list->at(1).id);
    QCOMPARE(list->at(0).ssid, u"Home"_s);
    QCOMPARE(list->at(1).ssid, u"Cafe"_s);
}

// JSON has no number for these values, and the library's dump() would write null for them.
void TestRuleRecords::timeoutJsonCannotHoldFailsTheWrite_data()
{
    QTest::addColumn<double>("timeout");
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("negative infinite") << -std::numeric_limits<double>::infinity();
}

void TestRuleRecords::timeoutJsonCannotHoldFailsTheWrite()
{
    QFETCH(double, timeout);
    DeviceAppBinding usb = sampleUsbRule();
    usb.forceQuitTimeout = timeout;
    WiFiAppBinding wifi = sampleWifiRule();
    wifi.forceQuitTimeout = timeout;

    // toJson reports failure by returning nothing and fills in the message when it is given a
    // place for it. The Wi-Fi call below leaves that argument out.
    QString error;
    QVERIFY(!usb.toJson(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!wifi.toJson());

    // One such rule fails the whole list rather than being written as null or left out.
    error.clear();
    // The bad rule comes second, after a good one has been handled, so what was already prepared
    // must not be returned as a result.
    QVERIFY(!JsonCoding::encodeList<DeviceAppBinding>({sampleUsbRule(), usb}, Layout::Pretty, &error));
    QVERIFY(!error.isEmpty());
    // Without clearing it, the message from the previous call would satisfy the next check.
    error.clear();
    QVERIFY(!JsonCoding::encodeList<WiFiAppBinding>({sampleWifiRule(), wifi}, Layout::Compact, &error));
    QVERIFY(!error.isEmpty());
}

// The writer keeps the text of the numbers it has written: a list of many timeouts, repeated
// ones, more distinct ones than it keeps, and both zeros, reads as the library writes it.
void TestRuleRecords::timeoutsAreWrittenAsTheLibraryWritesThem()
{
    // 2.5 returns at once, after one other value, and again after many others. 0.0 and -0.0 stand
    // side by side because they compare equal but are written differently, so text kept for one
    // must not be used for the other.
    const QList<double> timeouts{2.5, 1.0, 2.5, 0.1, 10.0, 1e-3, 0.0, -0.0, 0.0, 3.0, 1e20, 1e25, 7.25, 0.3, 2.5, -0.0};
    QList<DeviceAppBinding> rules;
    for (const double timeout : timeouts) {
        DeviceAppBinding rule = sampleUsbRule();
        rule.forceQuitTimeout = timeout;
        rules.append(rule);
    }
    for (const Layout layout : {Layout::Pretty, Layout::Compact}) {
        const QByteArray text = JsonCoding::encodeList(rules, layout).value_or(QByteArray());
        // The library's reading of the text is written again in the same layout. Identical bytes
        // mean that the numbers, spacing and line breaks are those the library would have chosen.
        QCOMPARE(text, JsonCoding::serialise(OrderedJson::parse(text.toStdString()), layout));
        const auto read = JsonCoding::decodeList<DeviceAppBinding>(text);
        QVERIFY(read);
        QCOMPARE(read->size(), timeouts.size());
        for (qsizetype i = 0; i < timeouts.size(); ++i) {
            QCOMPARE(read->at(i).forceQuitTimeout, timeouts.at(i));
            // QCOMPARE takes 0.0 and -0.0 as equal, so the sign is checked separately.
            QCOMPARE(std::signbit(read->at(i).forceQuitTimeout), std::signbit(timeouts.at(i)));
        }
    }
}

void TestRuleRecords::textsRoundTripExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("quotes") << u"The \"Big\" Deck"_s;
    // The text holds a real backslash before u0041 and before n. Each has to be escaped in its own
    // right, or reading would turn them into the letter A and a line break.
    QTest::newRow("backslashes") << u"C:\\Deck\\ \\u0041 \\n"_s;
    QTest::newRow("line breaks and tabs") << u"line one\nline two\r\n\tend"_s;
    QTest::newRow("control characters") << u"\u0001\u001f\u007f"_s;
    // The _s literal takes its length from the compiler, so the string has three characters and
    // does not end at the NUL.
    QTest::newRow("NUL inside") << u"a\0b"_s;
    QTest::newRow("emoji") << u"\U0001F39B\uFE0F Deck \U0001F600"_s;
    // Equality of names treats the composed and decomposed forms alike, but storing must not
    // change one into the other.
    QTest::newRow("decomposed accent kept as stored") << u"Cafe\u0301"_s;
    QTest::newRow("scripts") << u"\u05E9\u05DC\u05D5\u05DD \u65E5\u672C \u00C5ngstr\u00F6m"_s;
}

void TestRuleRecords::textsRoundTripExactly()
{
    QFETCH(QString, text);
    DeviceAppBinding usb = sampleUsbRule();
    usb.deviceName = usb.appName = usb.appPath = text;
    // The first list holds the text twice, so a repeated name must not be dropped.
    usb.shortcuts = {{text, text}, {text}};
    WiFiAppBinding wifi = sampleWifiRule();
    wifi.ssid = wifi.appBundleIdentifier = text;

    // Both layouts have to give the text back unchanged, since they may differ only in the space
    // around the values.
    for (const Layout layout : {Layout::Pretty, Layout::Compact}) {
        const auto usbList = JsonCoding::decodeList<DeviceAppBinding>(
            JsonCoding::encodeList<DeviceAppBinding>({usb}, layout).value_or(QByteArray()));
        QVERIFY(usbList);
        QCOMPARE(usbList->first().deviceName, text);
        QCOMPARE(usbList->first().appName, text);
        QCOMPARE(usbList->first().appPath, text);
        QCOMPARE(usbList->first().shortcuts.shortcutsOnConnect, QStringList({text, text}));
        QCOMPARE(usbList->first().shortcuts.shortcutsOnDisconnect, QStringList{text});

        const auto wifiList = JsonCoding::decodeList<WiFiAppBinding>(
            JsonCoding::encodeList<WiFiAppBinding>({wifi}, layout).value_or(QByteArray()));
        QVERIFY(wifiList);
        // Written straight from the records, each text is escaped as the JSON library escapes it.
        const QByteArray usbText = JsonCoding::encodeList<DeviceAppBinding>({usb}, layout).value_or(QByteArray());
        QCOMPARE(usbText, JsonCoding::serialise(OrderedJson::parse(usbText.toStdString()), layout));
        QCOMPARE(wifiList->first().ssid, text);
        QCOMPARE(wifiList->first().appBundleIdentifier, text);
    }
}

void TestRuleRecords::escapedTextsAreRead()
{
    const auto rule = readOne<WiFiAppBinding>(withMember(wifiRule, "ssid", R"("Caf\u00e9 \ud83d\ude00 \"\\\/\t")"));
    QVERIFY(rule);
    QCOMPARE(rule->ssid, u"Caf\u00e9 \U0001F600 \"\\/\t"_s);
}

void TestRuleRecords::prettyLayoutBreaksLinesAndCompactDoesNot()
{
    DeviceAppBinding rule = sampleUsbRule();
    // A line break inside a value has to be escaped, or the compact text below would contain one.
    rule.deviceName = u"two\nlines"_s;
    const auto pretty = JsonCoding::encodeList<DeviceAppBinding>({rule, rule}, Layout::Pretty);
    const auto compact = JsonCoding::encodeList<DeviceAppBinding>({rule, rule}, Layout::Compact);
    QVERIFY(pretty && compact);
    // With thirteen keys per rule, more line breaks than that mean that the members stand on lines
    // of their own.
    QVERIFY(pretty->count('\n') > usbKeys.size());
    QVERIFY(!compact->contains('\n'));
    QVERIFY(!compact->contains('\r'));
    // The two layouts must hold the same data, so only white space may set them apart.
    QVERIFY(Json::parse(pretty->toStdString()) == Json::parse(compact->toStdString()));
}

void TestRuleRecords::writtenTextIsTheLibrarysForTheSameDocument_data()
{
    QTest::addColumn<QList<DeviceAppBinding>>("usb");
    QTest::addColumn<QList<WiFiAppBinding>>("wifi");
    QTest::newRow("empty lists") << QList<DeviceAppBinding>() << QList<WiFiAppBinding>();
    DeviceAppBinding usb = sampleUsbRule();
    WiFiAppBinding wifi = sampleWifiRule();
    // Both lists are empty here, while the Wi-Fi rule below has one name on connect and none on
    // disconnect, so empty and filled arrays both have their layout compared.
    usb.shortcuts = {};
    wifi.shortcuts = {{u"One"_s}, {}};
    // Two Wi-Fi rules bring in the separator between records, which a list of one does not show.
    QTest::newRow("empty shortcut lists") << QList<DeviceAppBinding>{usb} << QList<WiFiAppBinding>{wifi, wifi};
    // The values include the smallest and the largest positive double and a negative zero, where
    // shortest digits, exponents and signs are easiest to get wrong.
    for (const double timeout : {1.0, 2.5, 0.1, 1e11, -0.0, 5e-324, 1.7976931348623157e308}) {
        // The same two records are changed on each pass. The lists built below copy them, so
        // earlier rows keep their own timeout.
        usb.forceQuitTimeout = wifi.forceQuitTimeout = timeout;
        usb.deviceVendorID = std::numeric_limits<qint64>::min();
        usb.deviceProductID = std::numeric_limits<qint64>::max();
        QTest::addRow("timeout %g, extreme ids", timeout)
            << QList<DeviceAppBinding>{usb} << QList<WiFiAppBinding>{wifi};
    }
}

void TestRuleRecords::writtenTextIsTheLibrarysForTheSameDocument()
{
    QFETCH(QList<DeviceAppBinding>, usb);
    QFETCH(QList<WiFiAppBinding>, wifi);
    for (const Layout layout : {Layout::Pretty, Layout::Compact}) {
        // encodeList writes the text straight from the records. Parsing it and passing it to
        // serialise gives the library's own version of the same document to compare with.
        const QByteArray usbText = JsonCoding::encodeList(usb, layout).value_or(QByteArray());
        const QByteArray wifiText = JsonCoding::encodeList(wifi, layout).value_or(QByteArray());
        QCOMPARE(usbText, JsonCoding::serialise(OrderedJson::parse(usbText.toStdString()), layout));
        QCOMPARE(wifiText, JsonCoding::serialise(OrderedJson::parse(wifiText.toStdString()), layout));
        QCOMPARE(JsonCoding::decodeList<DeviceAppBinding>(usbText).value_or(QList<DeviceAppBinding>()).size(),
                 usb.size());
        QCOMPARE(JsonCoding::decodeList<WiFiAppBinding>(wifiText).value_or(QList<WiFiAppBinding>()).size(),
                 wifi.size());
    }
}

// Names are compared in order, list by list, and two names match when they are canonically
// equivalent Unicode texts.
void TestRuleRecords::shortcutConfigurationEquality_data()
{
    QTest::addColumn<ShortcutConfiguration>("a");
    QTest::addColumn<ShortcutConfiguration>("b");
    QTest::addColumn<bool>("equal");
    using Config = ShortcutConfiguration;
    const QString a = u"A"_s;
    const QString b = u"B"_s;
    QTest::newRow("both empty") << Config() << Config() << true;
    QTest::newRow("same lists") << Config{{a, b}, {b}} << Config{{a, b}, {b}} << true;
    // The second pair is the letter U+00C5 and the angstrom sign U+212B, which look alike and have
    // the same canonical form.
    QTest::newRow("canonically equivalent names")
        << Config{{u"Caf\u00e9"_s}, {u"\u00C5"_s}} << Config{{u"Cafe\u0301"_s}, {u"\u212B"_s}} << true;
    QTest::newRow("other order") << Config{{a, b}, {}} << Config{{b, a}, {}} << false;
    QTest::newRow("other case") << Config{{u"Lights"_s}, {}} << Config{{u"lights"_s}, {}} << false;
    QTest::newRow("compatibility form only") << Config{{u"\uFB01le"_s}, {}} << Config{{u"file"_s}, {}} << false;
    QTest::newRow("trailing space") << Config{{a}, {}} << Config{{u"A "_s}, {}} << false;
    QTest::newRow("lists swapped") << Config{{a}, {}} << Config{{}, {a}} << false;
    QTest::newRow("one name more") << Config{{a}, {b}} << Config{{a}, {b, b}} << false;
    // A list with one empty name has a length of one and so differs from a list without names.
    QTest::newRow("no name and one empty name") << Config() << Config{{QString()}, {}} << false;
}

void TestRuleRecords::shortcutConfigurationEquality()
{
    QFETCH(ShortcutConfiguration, a);
    QFETCH(ShortcutConfiguration, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    // The inequality operator is checked too, so that it cannot drift from the equality operator.
    QCOMPARE(a != b, !equal);
}

void TestRuleRecords::shortcutActionEqualityAndForm()
{
    const ShortcutAction action{u"Caf\u00e9"_s, true, false};
    // The extra parentheses keep the commas within the braces from being taken for separators
    // between macro arguments.
    QVERIFY(action == (ShortcutAction{u"Cafe\u0301"_s, true, false}));
    // From here on a single field differs at a time: the case of the name, then one flag, then the
    // other.
    QVERIFY(action != (ShortcutAction{u"caf\u00e9"_s, true, false}));
    QVERIFY(action != (ShortcutAction{u"Caf\u00e9"_s, false, false}));
    QVERIFY(action != (ShortcutAction{u"Caf\u00e9"_s, true, true}));

    // The text comes from the fixtures, with both flags set, so the record read must have the name
    // Deck and true twice.
    const std::optional<ShortcutAction> read = ShortcutAction::fromJson(Json::parse(oldFormBoth));
    QVERIFY(read);
    QVERIFY(*read == (ShortcutAction{u"Deck"_s, true, true}));
    // The old form can still be written on its own, name first and then the flags, although a
    // saved rule no longer contains it.
    QCOMPARE(keysOf(action.toJson()),
             QStringList({u"shortcutName"_s, u"executeOnConnect"_s, u"executeOnDisconnect"_s}));
}

DORVANQUIST_TEST_GUILESS_MAIN(TestRuleRecords)
#include "tst_rulerecords.moc"

/*
 * Supplies the rule tests with rules in two states: stored JSON texts that a test alters one
 * member at a time, and filled-in records that it writes out and reads back. The case tables pair
 * such an alteration with whether the rule should still read, and the tests pass each row's key
 * and value to withMember together with usbRule or wifiRule. Those two texts read as they stand,
 * so a refusal can be put down to the altered member. The key lists give the order in which a
 * written rule must hold its members.
 */
#pragma once

#include "core/model/DeviceAppBinding.h"
#include "core/model/WiFiAppBinding.h"
#include "tests/model/RecordJson.h"

#include <QStringList>

#include <limits>

// Stored and built rules the rule suite starts from.
namespace RuleFixtures {

using namespace Qt::StringLiterals;
using RecordJson::MemberCase;

// Rules holding only their required members.
inline constexpr const char* usbRule = R"({"id":"5A1F3C2E-8B4D-4E6F-9A0B-1C2D3E4F5A6B","deviceVendorID":4057,)"
                                       R"("deviceProductID":108,"deviceName":"Stream Deck XL","isEnabled":true,)"
                                       R"("killOnDisconnect":false,"launchOnConnect":true})";
// The tests for defaults append the optional members to this text, so one that already stood here
// would appear twice in the result.
inline constexpr const char* wifiRule = R"({"id":"0B6D2A4C-3E5F-4A7B-8C9D-0E1F2A3B4C5D","ssid":"Office",)"
                                        R"("isEnabled":true,"launchOnConnect":true,"killOnDisconnect":false})";
// Both flags are set, so a migrated rule has to show the name Deck in the on-connect list and in
// the on-disconnect list.
inline constexpr const char* oldFormBoth =
    R"({"shortcutName":"Deck","executeOnConnect":true,"executeOnDisconnect":true})";
// Compared byte for byte with what dump() gives for a rule without shortcuts, so the lack of
// spaces and the on-connect list coming first both matter.
inline constexpr const char* noShortcuts = R"({"shortcutsOnConnect":[],"shortcutsOnDisconnect":[]})";

// shortcutAction is not among the keys, so a saved rule that still held the old form would fail
// the comparison. The space after appPath keeps it apart from isEnabled once the adjacent literals
// are joined, before split cuts at the spaces.
inline const QStringList usbKeys =
    u"id deviceVendorID deviceProductID deviceName appBundleIdentifier appName appPath "
    u"isEnabled killOnDisconnect launchOnConnect forceQuitAllowed forceQuitTimeout shortcuts"_s.split(u' ');
// launchOnConnect comes before killOnDisconnect here, the other way round than in a USB rule, so
// the two lists cannot share their tail.
inline const QStringList wifiKeys = u"id ssid appBundleIdentifier appName appPath isEnabled launchOnConnect "
                                    u"killOnDisconnect forceQuitAllowed forceQuitTimeout shortcuts"_s.split(u' ');

// The optional members all differ from their defaults (empty texts, false, 1.0 and empty lists),
// so one that is lost on the way out or back in shows up.
inline DeviceAppBinding sampleUsbRule()
{
    DeviceAppBinding rule;
    rule.id = QUuid::fromString(u"5a1f3c2e-8b4d-4e6f-9a0b-1c2d3e4f5a6b"_s);
    // The largest qint64 would not survive a detour through a double: 9223372036854775807 would
    // come back as 9223372036854775808, which is out of range.
    rule.deviceVendorID = std::numeric_limits<qint64>::max();
    rule.deviceProductID = std::numeric_limits<qint64>::min();
    rule.deviceName = u"Stream Deck XL"_s;
    rule.appBundleIdentifier = u"com.example.deck"_s;
    rule.appName = u"Deck"_s;
    rule.appPath = u"/opt/Deck/deck"_s;
    rule.isEnabled = true;
    rule.killOnDisconnect = false;
    rule.launchOnConnect = true;
    rule.forceQuitAllowed = true;
    // 0.1 has no exact binary form, so the digits written for it must lead back to the same
    // double.
    rule.forceQuitTimeout = 0.1;
    // Two names on connect and one on disconnect, so lists that changed places would be noticed.
    rule.shortcuts = {{u"Lights On"_s, u"Focus"_s}, {u"Lights Off"_s}};
    return rule;
}

inline WiFiAppBinding sampleWifiRule()
{
    WiFiAppBinding rule;
    rule.id = QUuid::fromString(u"0b6d2a4c-3e5f-4a7b-8c9d-0e1f2a3b4c5d"_s);
    rule.ssid = u"Office 5G"_s;
    rule.appBundleIdentifier = u"com.example.chat"_s;
    rule.appName = u"Chat"_s;
    rule.appPath = u"/usr/bin/chat"_s;
    rule.isEnabled = true;
    rule.launchOnConnect = false;
    rule.killOnDisconnect = true;
    rule.forceQuitAllowed = true;
    rule.forceQuitTimeout = 12.5;
    // An empty on-connect list beside a filled one has to be written as an empty array, not left
    // out.
    rule.shortcuts = {{}, {u"Away"_s}};
    return rule;
}

// Members both kinds of rule share, read alike.
inline constexpr MemberCase sharedMemberCases[] = {
    {"id in lower case", "id", R"("5a1f3c2e-8b4d-4e6f-9a0b-1c2d3e4f5a6b")", true},
    {"id in braces", "id", R"("{5A1F3C2E-8B4D-4E6F-9A0B-1C2D3E4F5A6B}")", false},
    {"id without hyphens", "id", R"("5A1F3C2E8B4D4E6F9A0B1C2D3E4F5A6B")", false},
    {"id one digit short", "id", R"("5A1F3C2E-8B4D-4E6F-9A0B-1C2D3E4F5A6")", false},
    {"id one digit long", "id", R"("5A1F3C2E-8B4D-4E6F-9A0B-1C2D3E4F5A6B0")", false},
    {"id with a letter past F", "id", R"("5G1F3C2E-8B4D-4E6F-9A0B-1C2D3E4F5A6B")", false},
    {"id with hyphens moved", "id", R"("5A1F3C2-E8B4D-4E6F-9A0B-1C2D3E4F5A6B")", false},
    {"id empty", "id", R"("")", false},
    {"id a number", "id", "42", false},
    {"id absent", "id", nullptr, false},
    {"id null", "id", "null", false},
    {"appBundleIdentifier a number", "appBundleIdentifier", "5", false},
    {"appName null", "appName", "null", true},
    {"appName an array", "appName", R"(["Deck"])", false},
    {"appPath a Boolean", "appPath", "false", false},
    {"isEnabled a string", "isEnabled", R"("true")", false},
    {"isEnabled a number", "isEnabled", "1", false},
    {"isEnabled absent", "isEnabled", nullptr, false},
    {"isEnabled null", "isEnabled", "null", false},
    {"killOnDisconnect absent", "killOnDisconnect", nullptr, false},
    {"killOnDisconnect null", "killOnDisconnect", "null", false},
    {"launchOnConnect absent", "launchOnConnect", nullptr, false},
    {"launchOnConnect a string", "launchOnConnect", R"("yes")", false},
    {"forceQuitAllowed null", "forceQuitAllowed", "null", true},
    {"forceQuitAllowed a string", "forceQuitAllowed", R"("false")", false},
    {"forceQuitAllowed a number", "forceQuitAllowed", "0", false},
    {"forceQuitTimeout an integer", "forceQuitTimeout", "3", true},
    {"forceQuitTimeout a string", "forceQuitTimeout", R"("1.0")", false},
    {"forceQuitTimeout a Boolean", "forceQuitTimeout", "true", false},
    {"forceQuitTimeout beyond a double", "forceQuitTimeout", "1e999", false},
    {"forceQuitTimeout beyond a negative double", "forceQuitTimeout", "-1e999", false},
    {"shortcuts null", "shortcuts", "null", true},
    {"shortcuts with both lists empty", "shortcuts", noShortcuts, true},
    {"shortcuts a string", "shortcuts", R"("Lights On")", false},
    {"shortcuts an array", "shortcuts", "[]", false},
    {"shortcuts an empty object", "shortcuts", "{}", false},
    {"shortcuts with the on-connect list only", "shortcuts", R"({"shortcutsOnConnect":[]})", false},
    {"shortcuts with the on-disconnect list only", "shortcuts", R"({"shortcutsOnDisconnect":[]})", false},
    {"shortcuts with a null list", "shortcuts", R"({"shortcutsOnConnect":[],"shortcutsOnDisconnect":null})", false},
    {"shortcuts with a number for a name",
     "shortcuts",
     R"({"shortcutsOnConnect":["A",5],"shortcutsOnDisconnect":[]})",
     false},
    {"shortcuts with null for a name",
     "shortcuts",
     R"({"shortcutsOnConnect":[],"shortcutsOnDisconnect":[null]})",
     false},
    {"shortcuts with a name for a list",
     "shortcuts",
     R"({"shortcutsOnConnect":"A","shortcutsOnDisconnect":[]})",
     false},
    {"old form alone", "shortcutAction", oldFormBoth, true},
    {"old form null", "shortcutAction", "null", true},
    {"old form a string", "shortcutAction", R"("Deck")", false},
    {"old form without its name", "shortcutAction", R"({"executeOnConnect":true,"executeOnDisconnect":false})", false},
    {"old form without a flag", "shortcutAction", R"({"shortcutName":"A","executeOnConnect":true})", false},
    {"old form with a numeric flag",
     "shortcutAction",
     R"({"shortcutName":"A","executeOnConnect":1,"executeOnDisconnect":false})",
     false},
    {"a member outside the key set", "lastUsed", R"({"at":[1,2,"x"]})", true},
    {"a key differing only in case is another key", "IsEnabled", R"("not a Boolean")", true},
};

// Quoted digits such as "4057" are a string and no number, and 108.5 is refused because the ids
// are whole numbers. An empty deviceName counts as present, unlike null. In the last row ssid
// holds 12, which a Wi-Fi rule refuses but a USB rule passes over.
inline constexpr MemberCase usbMemberCases[] = {
    {"deviceVendorID absent", "deviceVendorID", nullptr, false},
    {"deviceVendorID null", "deviceVendorID", "null", false},
    {"deviceVendorID a string", "deviceVendorID", R"("4057")", false},
    {"deviceVendorID a Boolean", "deviceVendorID", "true", false},
    {"deviceProductID absent", "deviceProductID", nullptr, false},
    {"deviceProductID a fraction", "deviceProductID", "108.5", false},
    {"deviceName absent", "deviceName", nullptr, false},
    {"deviceName null", "deviceName", "null", false},
    {"deviceName a number", "deviceName", "7", false},
    {"deviceName empty", "deviceName", R"("")", true},
    {"ssid is not a USB rule member", "ssid", "12", true},
};

// The last row is the counterpart of the one in the USB table: a string for deviceVendorID spoils
// a USB rule and has no bearing on a Wi-Fi one.
inline constexpr MemberCase wifiMemberCases[] = {
    {"ssid absent", "ssid", nullptr, false},
    {"ssid null", "ssid", "null", false},
    {"ssid a number", "ssid", "12", false},
    {"deviceVendorID is not a Wi-Fi rule member", "deviceVendorID", R"("x")", true},
};

} // namespace RuleFixtures

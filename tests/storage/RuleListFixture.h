/*
 * Lets one test body cover both rule lists by reducing each to a list of names and choosing the
 * real types, files and keys from a Kind. A test saves through saveNamed, or plants bytes in a
 * file or in the defaults, and reads back with loadNames or decodedNames. RuleStore supplies the
 * manager and can swap it for one on another support folder while the defaults stay, so copies
 * kept there remain visible to the new manager.
 */
#pragma once

#include "core/model/JsonCoding.h"
#include "core/storage/PersistenceManager.h"
#include "platform/linux/QSettingsUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <type_traits>

// What the rule-list tests share: both kinds of list seen through the names of their rules, and
// a manager on a fresh temporary folder and defaults file.
namespace StorageTest {

enum class Kind { Usb, WiFi };

// These strings are written out here instead of being taken from the storage code, so a changed
// file name, key or message has to be changed here as well.
struct KindNames
{
    const char* tag;
    QString fileName;
    QString copyKey;
    QString savedAtKey;
    QString failurePrefix;
    QString keptPrefix;
};

inline const KindNames& names(Kind kind)
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid.
    static const KindNames usb{"USB",
                               QStringLiteral("bindings.json"),
                               QStringLiteral("deviceAppBindings"),
                               QStringLiteral("deviceAppBindingsSavedAt"),
                               QStringLiteral("Failed to save bindings: "),
                               QStringLiteral("Kept unreadable bindings file as ")};
    static const KindNames wifi{"Wi-Fi",
                                QStringLiteral("wifi-bindings.json"),
                                QStringLiteral("wifiAppBindings"),
                                QStringLiteral("wifiAppBindingsSavedAt"),
                                QStringLiteral("Failed to save WiFi bindings: "),
                                QStringLiteral("Kept unreadable WiFi bindings file as ")};
    return kind == Kind::Usb ? usb : wifi;
}

inline constexpr Kind bothKinds[] = {Kind::Usb, Kind::WiFi};

// Rules told apart by their device name or SSID, so a list reads back as a list of names.
template<typename Rule>
QList<Rule> namedRules(const QStringList& ruleNames, double timeout)
{
    QList<Rule> rules;
    for (const QString& name : ruleNames) {
        Rule rule;
        // A version 5 id is computed from the name, so the same name gives the same id in every
        // call and for both kinds. A name repeated in one list therefore gives two rules with one
        // id.
        rule.id = QUuid::createUuidV5(QUuid(), name);
        // Must be decided at compile time: each branch uses members that the other rule type does
        // not have.
        if constexpr (std::is_same_v<Rule, DeviceAppBinding>) {
            rule.deviceVendorID = 1452;
            rule.deviceProductID = 4138;
            rule.deviceName = name;
        } else {
            rule.ssid = name;
        }
        rule.isEnabled = true;
        // Does not affect the id, so two lists with the same names can still differ in content.
        rule.forceQuitTimeout = timeout;
        rules.append(rule);
    }
    return rules;
}

inline void saveNamed(PersistenceManager& manager, Kind kind, const QStringList& ruleNames, double timeout = 1.0)
{
    if (kind == Kind::Usb) {
        manager.saveBindings(namedRules<DeviceAppBinding>(ruleNames, timeout));
    } else {
        manager.saveWiFiBindings(namedRules<WiFiAppBinding>(ruleNames, timeout));
    }
}

inline QStringList loadNames(PersistenceManager& manager, Kind kind)
{
    QStringList result;
    if (kind == Kind::Usb) {
        for (const DeviceAppBinding& rule : manager.loadBindings()) {
            result.append(rule.deviceName);
        }
    } else {
        for (const WiFiAppBinding& rule : manager.loadWiFiBindings()) {
            result.append(rule.ssid);
        }
    }
    return result;
}

inline QByteArray encodedNamed(Kind kind, const QStringList& ruleNames, JsonCoding::Layout layout)
{
    const std::optional<QByteArray> bytes = kind == Kind::Usb
        ? JsonCoding::encodeList(namedRules<DeviceAppBinding>(ruleNames, 1.0), layout)
        : JsonCoding::encodeList(namedRules<WiFiAppBinding>(ruleNames, 1.0), layout);
    // A failed encoding gives empty bytes, which differ from an encoded empty list.
    return bytes.value_or(QByteArray());
}

inline QStringList decodedNames(Kind kind, const QByteArray& bytes)
{
    QStringList result;
    if (kind == Kind::Usb) {
        // value_or returns the list by value, so the loop keeps it alive. Bytes that cannot be
        // decoded give no names, just like an empty list.
        for (const DeviceAppBinding& rule :
             JsonCoding::decodeList<DeviceAppBinding>(bytes).value_or(QList<DeviceAppBinding>())) {
            result.append(rule.deviceName);
        }
    } else {
        for (const WiFiAppBinding& rule :
             JsonCoding::decodeList<WiFiAppBinding>(bytes).value_or(QList<WiFiAppBinding>())) {
            result.append(rule.ssid);
        }
    }
    return result;
}

// Replaces existing content but creates no folders: the parent must exist, or the result is false.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that is missing or cannot be opened reads as empty bytes, the same as an empty file.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QStringList entries(const QString& folder)
{
    // Hidden and system entries are included so that leftover temporary files show up too; sorting
    // by name makes the result comparable with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A rule whose shortcuts lack "shortcutsOnDisconnect" spoils the whole list it is in.
inline QByteArray listWithIncompleteShortcuts(Kind kind)
{
    const QByteArray trigger = kind == Kind::Usb
        ? QByteArray(R"("deviceVendorID": 1452, "deviceProductID": 4138, "deviceName": "Dock")")
        : QByteArray(R"("ssid": "Office")");
    return R"([{"id": "6F2A0C47-3B1D-4E8A-9C55-2D7B1E0F9A31", )" + trigger
        + R"(, "isEnabled": true, "launchOnConnect": true, "killOnDisconnect": false,
            "shortcuts": {"shortcutsOnConnect": ["Focus"]}}])";
}

// The list's column and one row per kind.
inline void addKindRows()
{
    QTest::addColumn<Kind>("kind");
    for (Kind kind : bothKinds) {
        QTest::addRow("%s", names(kind).tag) << kind;
    }
}

// The member names of the first rule of a stored list, in the order they are written.
inline QStringList memberKeys(const QByteArray& bytes)
{
    QStringList keys;
    // ordered_json keeps the members as written, while the plain json type would sort them by
    // name. The last argument turns exceptions off, so malformed bytes give a discarded value that
    // fails the array check and yields no keys.
    const auto document = nlohmann::ordered_json::parse(bytes.toStdString(), nullptr, false);
    if (document.is_array() && !document.empty()) {
        for (const auto& member : document.front().items()) {
            keys.append(QString::fromStdString(member.key()));
        }
    }
    return keys;
}

struct RuleStore
{
    // Relies on the member order below: folder must be declared before defaults, whose file lies
    // in it. On destruction the manager goes before the defaults it was given, and the folder is
    // removed last.
    RuleStore() : defaults(folder.filePath(QStringLiteral("defaults.conf")))
    {
        useSupportFolder(folder.filePath(QStringLiteral("support")));
    }

    // The Application Support folder; the rule files go into its "Dorvanquist" folder.
    void useSupportFolder(const QString& path)
    {
        support = path;
        const QString temporary = folder.filePath(QStringLiteral("tmp"));
        // The path is captured by value because the manager keeps the callbacks after this call.
        // The previous manager is destroyed here, so no reference to it may be used afterwards.
        manager = std::make_unique<PersistenceManager>(
            defaults, StorageLocations{[path] { return QStringList{path}; }, [temporary] { return temporary; }});
    }

    QString storage() const { return support + QStringLiteral("/Dorvanquist"); }
    QString filePath(Kind kind) const { return storage() + u'/' + names(kind).fileName; }

    // A fall-back copy as a failed save leaves it; no time when savedAt is empty.
    void plantCopy(Kind kind, const QStringList& ruleNames, const QString& savedAt)
    {
        defaults.set(names(kind).copyKey, encodedNamed(kind, ruleNames, JsonCoding::Layout::Compact));
        // Without a new time, one planted earlier for the same kind stays in place.
        if (!savedAt.isEmpty()) {
            defaults.set(names(kind).savedAtKey, savedAt);
        }
    }

    QTemporaryDir folder;
    QSettingsUserDefaults defaults;
    std::unique_ptr<PersistenceManager> manager;
    QString support;
};

} // namespace StorageTest

// Needed to use Kind as a test data column. It stands outside the namespace because the macro
// specializes a Qt template at global scope.
Q_DECLARE_METATYPE(StorageTest::Kind)

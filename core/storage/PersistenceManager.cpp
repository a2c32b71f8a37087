/*
 * Saves each rule list as pretty-printed JSON and reads it back, turning to a compact copy in the
 * user defaults when the file cannot be written. Both lists run through the same save and load
 * templates, told apart by a ListPlace. load notes in m_knownFiles which file it read and whether
 * it decoded, and the next save uses that note to decide whether the old file is kept aside. The
 * saved-at key links the two stores: its time lets load prefer the copy, and a successful file
 * write removes it. The settings are plain values in the same user defaults.
 */
#include "core/storage/PersistenceManager.h"

#include "core/model/JsonCoding.h"
#include "core/support/Console.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

// Everything that differs between the USB list and the Wi-Fi list.
struct PersistenceManager::ListPlace
{
    QString fileName;
    QString defaultsKey;
    // Holds the UTC time of the fall-back copy; the next successful file write removes it, after
    // which the copy no longer outranks the file.
    QString savedAtKey;
    QString failurePrefix;
    QString keptPrefix;
};

namespace {

const PersistenceManager::ListPlace usbPlace{
    QStringLiteral("bindings.json"),
    PersistenceManager::bindingsKey,
    QStringLiteral("deviceAppBindingsSavedAt"),
    QStringLiteral("Failed to save bindings: "),
    QStringLiteral("Kept unreadable bindings file as "),
};

const PersistenceManager::ListPlace wifiPlace{
    QStringLiteral("wifi-bindings.json"),
    PersistenceManager::wifiBindingsKey,
    QStringLiteral("wifiAppBindingsSavedAt"),
    QStringLiteral("Failed to save WiFi bindings: "),
    QStringLiteral("Kept unreadable WiFi bindings file as "),
};

const QString showNotificationsKey = QStringLiteral("showNotifications");
const QString monitoringEnabledKey = QStringLiteral("monitoringEnabled");
const QString wifiMonitoringEnabledKey = QStringLiteral("wifiMonitoringEnabled");
const QString launchAtLoginKey = QStringLiteral("launchAtLogin");

struct FileContent
{
    QByteArray bytes;
    std::optional<FileReplacement::Identity> identity;
};

std::optional<FileContent> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The identity comes from the open handle, not the path, so it belongs to the file the bytes
    // came from even when another is renamed over the path meanwhile.
    FileContent content{file.readAll(), FileReplacement::identityOf(file.handle())};
    // readAll returns what it got before an error, so without this check a partly read list could
    // pass for the whole file.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return content;
}

// A free name beside the file for keeping it aside, stamped with the time in UTC.
QString keptName(const QString& path)
{
    const QString stem = path + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = stem;
    // The first name has no number; when it is taken, -2, -3 and so on are tried, so two files
    // kept in the same second do not collide.
    for (int attempt = 2; ::access(QFile::encodeName(kept).constData(), F_OK) == 0; ++attempt) {
        kept = stem + u'-' + QString::number(attempt);
    }
    return kept;
}

} // namespace

StorageLocations StorageLocations::system()
{
    return StorageLocations{
        [] {
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            return folder.isEmpty() ? QStringList() : QStringList{folder};
        },
        [] { return QDir::tempPath(); },
    };
}

PersistenceManager::PersistenceManager(UserDefaults& userDefaults, StorageLocations locations)
    : m_userDefaults(userDefaults), m_locations(std::move(locations))
{ }

QString PersistenceManager::storageFolderName()
{
    // Only the variable's presence counts; set to an empty value it still selects the test folder.
    return storageFolderName(qEnvironmentVariableIsSet("XCTestConfigurationFilePath"),
                             QCoreApplication::applicationPid());
}

QString PersistenceManager::storageFolderName(bool underTest, qint64 processId)
{
    if (underTest) {
        return QStringLiteral("Dorvanquist-Tests-") + QString::number(processId);
    }
    return QStringLiteral("Dorvanquist");
}

QString PersistenceManager::storageDirectory() const
{
    const QString folderName = storageFolderName();
    const QStringList supportDirectories = m_locations.applicationSupportDirectories();
    if (!supportDirectories.isEmpty()) {
        const QString folder = supportDirectories.first() + u'/' + folderName;
        // A folder that cannot be made shows up as a failed write.
        QDir().mkpath(folder);
        return folder;
    }
    Console::printLine(QStringLiteral("Failed to locate Application Support directory; using temporary directory."));
    return m_locations.temporaryDirectory() + u'/' + folderName;
}

template<typename Rule>
void PersistenceManager::save(const QList<Rule>& rules, const ListPlace& place)
{
    const QString path = storageDirectory() + u'/' + place.fileName;
    QString error;
    bool written = false;
    if (const std::optional<QByteArray> bytes = JsonCoding::encodeList(rules, JsonCoding::Layout::Pretty, &error)) {
        written = replaceFile(path, *bytes, place, &error);
    }
    if (written) {
        // The file now holds the newest list. Comparing it with the copy's time would go wrong
        // when that time came from a clock that ran ahead, or from the same clock tick.
        if (m_userDefaults.object(place.savedAtKey).isValid()) {
            // Only the time goes: the copied list stays, and load still falls back to it when the
            // file cannot be decoded.
            m_userDefaults.remove(place.savedAtKey);
        }
        return;
    }
    Console::printLine(place.failurePrefix + error);
    // Encoding may itself be what failed; when it fails here too, an earlier copy and its time
    // stay as they were.
    if (const std::optional<QByteArray> compact = JsonCoding::encodeList(rules, JsonCoding::Layout::Compact)) {
        m_userDefaults.set(place.defaultsKey, *compact);
        m_userDefaults.set(place.savedAtKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    }
}

// A rule file that no longer reads may hold rules the user wrote by hand. It is kept aside under
// another name, but only once the new file is written: a save that fails leaves the folder as it
// was.
bool PersistenceManager::replaceFile(const QString& path,
                                     const QByteArray& bytes,
                                     const ListPlace& place,
                                     QString* error)
{
    // Destroyed on every return, which removes the temporary file unless commit has put it in
    // place.
    FileReplacement replacement(path);
    if (!replacement.write(bytes)) {
        *error = replacement.errorString();
        return false;
    }
    // Asked before commit, while the path still names the old file; afterwards it would name the
    // new one.
    const QString kept = isUnreadable(path) ? keptName(path) : QString();
    if (!replacement.commit(kept)) {
        *error = kept.isEmpty()
            ? replacement.errorString()
            : QStringLiteral("could not keep the unreadable file %1: %2").arg(path, replacement.errorString());
        return false;
    }
    // The identity was taken from the temporary file. The rename keeps inode, size and
    // modification time, so it matches at this path and the next save need not read the file.
    remember(path, replacement.identity(), true);
    if (!kept.isEmpty()) {
        Console::printLine(place.keptPrefix + kept);
    }
    return true;
}

// The file this manager last read or wrote is known without reading it again; any other is
// checked for well-formed JSON only, which is what a hand edit most often breaks.
bool PersistenceManager::isUnreadable(const QString& path) const
{
    const std::optional<FileReplacement::Identity> identity = FileReplacement::identityOf(path);
    if (!identity) {
        return false;
    }
    const auto known = m_knownFiles.find(path);
    if (known != m_knownFiles.end() && known->second.identity == *identity) {
        // Stricter than the check below: JSON that is well formed but did not decode as rules in
        // load counts as unreadable too.
        return !known->second.readable;
    }
    // A file that exists but cannot be opened or read through also counts as unreadable and is
    // kept aside.
    const std::optional<FileContent> content = readWholeFile(path);
    return !content || !JsonCoding::isWellFormed(content->bytes);
}

void PersistenceManager::remember(const QString& path,
                                  const std::optional<FileReplacement::Identity>& identity,
                                  bool readable)
{
    if (identity) {
        m_knownFiles[path] = KnownFile{*identity, readable};
    } else {
        m_knownFiles.erase(path);
    }
}

template<typename Rule>
std::optional<QList<Rule>> PersistenceManager::readCopy(const ListPlace& place) const
{
    const std::optional<QByteArray> data = m_userDefaults.data(place.defaultsKey);
    if (!data) {
        return std::nullopt;
    }
    return JsonCoding::decodeList<Rule>(*data);
}

// A copy is stored only when the file could not be written, so a copy made after the file was
// last written holds the newer list.
bool PersistenceManager::copyIsNewerThan(const ListPlace& place, const QString& filePath) const
{
    const QDateTime savedAt =
        QDateTime::fromString(m_userDefaults.object(place.savedAtKey).toString(), Qt::ISODateWithMs);
    // Strictly later, so on equal times the file wins. With no saved time the parse gives an
    // invalid date and the file wins too.
    return savedAt.isValid() && savedAt > QFileInfo(filePath).lastModified();
}

// The file wins unless the copy is newer: a file written at 10:00 with a copy stamped 10:05 gives
// the copy, and without a stamp gives the file. When the file is missing or does not decode, the
// copy is used whatever its age.
template<typename Rule>
QList<Rule> PersistenceManager::load(const ListPlace& place)
{
    const QString path = storageDirectory() + u'/' + place.fileName;
    std::optional<QList<Rule>> fromFile;
    if (const std::optional<FileContent> content = readWholeFile(path)) {
        fromFile = JsonCoding::decodeList<Rule>(content->bytes);
        // Noted even when decoding failed, so that the next save keeps this file aside rather than
        // replacing it.
        remember(path, content->identity, fromFile.has_value());
    }
    if (fromFile && !copyIsNewerThan(place, path)) {
        return std::move(*fromFile);
    }
    if (std::optional<QList<Rule>> fromCopy = readCopy<Rule>(place)) {
        return std::move(*fromCopy);
    }
    // Reached with a decoded file when the newer copy is missing or does not decode; the file's
    // older list is then returned rather than none.
    return fromFile.value_or(QList<Rule>());
}

void PersistenceManager::saveBindings(const QList<DeviceAppBinding>& bindings)
{
    save(bindings, usbPlace);
}

void PersistenceManager::saveWiFiBindings(const QList<WiFiAppBinding>& bindings)
{
    save(bindings, wifiPlace);
}

QList<DeviceAppBinding> PersistenceManager::loadBindings()
{
    return load<DeviceAppBinding>(usbPlace);
}

QList<WiFiAppBinding> PersistenceManager::loadWiFiBindings()
{
    return load<WiFiAppBinding>(wifiPlace);
}

bool PersistenceManager::showNotifications() const
{
    // Counts as on until a value has been stored, as do the two monitoring switches.
    return m_userDefaults.boolean(showNotificationsKey).value_or(true);
}

void PersistenceManager::setShowNotifications(bool value)
{
    m_userDefaults.set(showNotificationsKey, value);
}

bool PersistenceManager::monitoringEnabled() const
{
    return m_userDefaults.boolean(monitoringEnabledKey).value_or(true);
}

void PersistenceManager::setMonitoringEnabled(bool value)
{
    m_userDefaults.set(monitoringEnabledKey, value);
}

bool PersistenceManager::wifiMonitoringEnabled() const
{
    return m_userDefaults.boolean(wifiMonitoringEnabledKey).value_or(true);
}

void PersistenceManager::setWifiMonitoringEnabled(bool value)
{
    m_userDefaults.set(wifiMonitoringEnabledKey, value);
}

bool PersistenceManager::launchAtLogin() const
{
    return m_userDefaults.plainBool(launchAtLoginKey);
}

void PersistenceManager::setLaunchAtLogin(bool value)
{
    m_userDefaults.set(launchAtLoginKey, value);
}

#include "core/storage/PersistenceManager.h"

#include "core/model/JsonCoding.h"
#include "core/support/Console.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

// Everything that differs between the USB list and the Wi-Fi list.
struct PersistenceManager::ListPlace
{
    QString fileName;
    QString defaultsKey;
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

std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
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
        written = keepUnreadableFile<Rule>(path, place, &error) && replaceFile(path, *bytes, &error);
    }
    if (written) {
        // The file now holds the newest list. Comparing it with the copy's time would go wrong
        // when that time came from a clock that ran ahead, or from the same clock tick.
        if (m_userDefaults.object(place.savedAtKey).isValid()) {
            m_userDefaults.remove(place.savedAtKey);
        }
        return;
    }
    Console::printLine(place.failurePrefix + error);
    if (const std::optional<QByteArray> compact = JsonCoding::encodeList(rules, JsonCoding::Layout::Compact)) {
        m_userDefaults.set(place.defaultsKey, *compact);
        m_userDefaults.set(place.savedAtKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    }
}

// A rule file that no longer reads may hold rules the user wrote by hand; it is renamed aside
// rather than replaced. Fails, and so stops the save, when it cannot be renamed.
template<typename Rule>
bool PersistenceManager::keepUnreadableFile(const QString& path, const ListPlace& place, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        return true;
    }
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (bytes && JsonCoding::decodeList<Rule>(*bytes)) {
        return true;
    }
    const QString stem = path + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString keptPath = stem;
    for (int attempt = 2; QFileInfo::exists(keptPath); ++attempt) {
        keptPath = stem + u'-' + QString::number(attempt);
    }
    QFile file(path);
    if (!file.rename(keptPath)) {
        *error = QStringLiteral("could not keep the unreadable file %1: %2").arg(path, file.errorString());
        return false;
    }
    Console::printLine(place.keptPrefix + keptPath);
    return true;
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
    return savedAt.isValid() && savedAt > QFileInfo(filePath).lastModified();
}

template<typename Rule>
QList<Rule> PersistenceManager::load(const ListPlace& place)
{
    const QString path = storageDirectory() + u'/' + place.fileName;
    std::optional<QList<Rule>> fromFile;
    if (const std::optional<QByteArray> bytes = readWholeFile(path)) {
        fromFile = JsonCoding::decodeList<Rule>(*bytes);
    }
    if (fromFile && !copyIsNewerThan(place, path)) {
        return std::move(*fromFile);
    }
    if (std::optional<QList<Rule>> fromCopy = readCopy<Rule>(place)) {
        return std::move(*fromCopy);
    }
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

#include "platform/linux/NetworkManagerWifiInterface.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QStringDecoder>

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString managerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString wirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString accessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString activeAccessPoint = QStringLiteral("ActiveAccessPoint");
const QString ssidProperty = QStringLiteral("Ssid");
const QString hwAddressProperty = QStringLiteral("HwAddress");
constexpr uint wifiDeviceType = 2;

bool isReply(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

// The value of a Properties.Get reply.
QVariant propertyValue(const QDBusMessage& reply)
{
    return isReply(reply) ? reply.arguments().constFirst().value<QDBusVariant>().variant() : QVariant();
}

// "/" is NetworkManager's path for no object.
QString objectPath(const QVariant& value)
{
    const QString path = value.value<QDBusObjectPath>().path();
    return path == u'/' ? QString() : path;
}

} // namespace

NetworkManagerWifiInterface::NetworkManagerWifiInterface(const QDBusConnection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_ownerWatcher(serviceName, connection, QDBusServiceWatcher::WatchForOwnerChange)
{
    // Any sender: the check against the current owner is ours, not left to how QtDBus follows
    // the name.
    m_connection.connect(QString(),
                         managerPath,
                         managerInterface,
                         QStringLiteral("DeviceAdded"),
                         this,
                         SLOT(onDeviceAdded(QDBusObjectPath, QDBusMessage)));
    m_connection.connect(QString(),
                         managerPath,
                         managerInterface,
                         QStringLiteral("DeviceRemoved"),
                         this,
                         SLOT(onDeviceRemoved(QDBusObjectPath, QDBusMessage)));
    connect(&m_ownerWatcher,
            &QDBusServiceWatcher::serviceOwnerChanged,
            this,
            [this](const QString&, const QString&, const QString& newOwner) {
                ++m_ownerChanges;
                setOwner(newOwner);
            });
    askForOwner();
}

NetworkManagerWifiInterface::~NetworkManagerWifiInterface() = default;

std::optional<QString> NetworkManagerWifiInterface::ssid() const
{
    return m_ssid;
}

std::optional<QString> NetworkManagerWifiInterface::bssid() const
{
    return m_bssid;
}

std::optional<QString> NetworkManagerWifiInterface::ssidFromBytes(const QByteArray& bytes)
{
    // Stateless, so a sequence cut short at the end is an error rather than left for more input;
    // a leading byte-order mark is part of the name, not a hint to drop.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

void NetworkManagerWifiInterface::askForOwner()
{
    QDBusMessage request = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("GetNameOwner"));
    request << serviceName;
    call(request, [this, asked = m_ownerChanges](const QDBusMessage& reply) {
        // The watcher's news is newer than this answer.
        if (asked == m_ownerChanges && isReply(reply)) {
            setOwner(reply.arguments().constFirst().toString());
        }
    });
}

void NetworkManagerWifiInterface::setOwner(const QString& owner)
{
    // A new owner knows none of the old one's objects, and the old one's answers are void.
    m_owner = owner;
    ++m_deviceSearch;
    followDevice(QString());
    if (!m_owner.isEmpty()) {
        findWifiDevice();
    }
}

bool NetworkManagerWifiInterface::isFromOwner(const QDBusMessage& message) const
{
    return !m_owner.isEmpty() && message.service() == m_owner;
}

void NetworkManagerWifiInterface::onDeviceAdded(const QDBusObjectPath& /*path*/, const QDBusMessage& message)
{
    // The device followed stays while it is there.
    if (isFromOwner(message) && m_devicePath.isEmpty()) {
        findWifiDevice();
    }
}

void NetworkManagerWifiInterface::onDeviceRemoved(const QDBusObjectPath& path, const QDBusMessage& message)
{
    // While searching, the device removed may be one the search has listed already.
    if (isFromOwner(message) && (m_devicePath.isEmpty() || path.path() == m_devicePath)) {
        followDevice(QString());
        findWifiDevice();
    }
}

void NetworkManagerWifiInterface::findWifiDevice()
{
    const quint64 search = ++m_deviceSearch;
    callOwner(
        managerPath, managerInterface, QStringLiteral("GetDevices"), {}, [this, search](const QDBusMessage& reply) {
            if (search != m_deviceSearch || !isReply(reply)) {
                return;
            }
            QStringList paths;
            for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst())) {
                paths.append(path.path());
            }
            checkDevices(paths, 0, search);
        });
}

void NetworkManagerWifiInterface::checkDevices(const QStringList& paths, qsizetype index, quint64 search)
{
    if (index >= paths.size()) {
        followDevice(QString());
        return;
    }
    callOwner(paths.at(index),
              propertiesInterface,
              QStringLiteral("Get"),
              {deviceInterface, QStringLiteral("DeviceType")},
              [this, paths, index, search](const QDBusMessage& reply) {
                  if (search != m_deviceSearch) {
                      return;
                  }
                  if (propertyValue(reply).toUInt() == wifiDeviceType) {
                      followDevice(paths.at(index));
                  } else {
                      checkDevices(paths, index + 1, search);
                  }
              });
}

void NetworkManagerWifiInterface::followDevice(const QString& path)
{
    if (path != m_devicePath) {
        ++m_accessPointRead;
        watchProperties(m_devicePath, false);
        m_devicePath = path;
        watchProperties(m_devicePath, true);
    }
    if (m_devicePath.isEmpty()) {
        followAccessPoint(QString());
        return;
    }
    // Watched before it is read, so a change in between is not lost.
    callOwner(m_devicePath,
              propertiesInterface,
              QStringLiteral("Get"),
              {wirelessInterface, activeAccessPoint},
              [this, device = m_devicePath, asked = m_accessPointRead](const QDBusMessage& reply) {
                  // A signal since the question told of something newer.
                  if (device == m_devicePath && asked == m_accessPointRead) {
                      followAccessPoint(objectPath(propertyValue(reply)));
                  }
              });
}

void NetworkManagerWifiInterface::followAccessPoint(const QString& path)
{
    ++m_accessPointRead;
    if (path != m_accessPointPath) {
        watchProperties(m_accessPointPath, false);
        m_accessPointPath = path;
        watchProperties(m_accessPointPath, true);
    }
    if (m_accessPointPath.isEmpty()) {
        setNetwork(std::nullopt, std::nullopt);
        return;
    }
    readAccessPoint();
}

void NetworkManagerWifiInterface::readAccessPoint()
{
    callOwner(m_accessPointPath,
              propertiesInterface,
              QStringLiteral("GetAll"),
              {accessPointInterface},
              [this, read = m_accessPointRead](const QDBusMessage& reply) {
                  if (read != m_accessPointRead) {
                      return;
                  }
                  const QVariantMap properties =
                      isReply(reply) ? qdbus_cast<QVariantMap>(reply.arguments().constFirst()) : QVariantMap();
                  const QString hwAddress = properties.value(hwAddressProperty).toString();
                  setNetwork(ssidFromBytes(properties.value(ssidProperty).toByteArray()),
                             hwAddress.isEmpty() ? std::nullopt : std::optional<QString>(hwAddress));
              });
}

void NetworkManagerWifiInterface::onPropertiesChanged(const QString& interfaceName,
                                                      const QVariantMap& changed,
                                                      const QStringList& /*invalidated*/,
                                                      const QDBusMessage& message)
{
    if (!isFromOwner(message)) {
        return;
    }
    if (message.path() == m_devicePath && interfaceName == wirelessInterface && changed.contains(activeAccessPoint)) {
        followAccessPoint(objectPath(changed.value(activeAccessPoint)));
    } else if (message.path() == m_accessPointPath && interfaceName == accessPointInterface
               && (changed.contains(ssidProperty) || changed.contains(hwAddressProperty))) {
        // Read whole, so the SSID and BSSID kept always belong together.
        ++m_accessPointRead;
        readAccessPoint();
    }
}

void NetworkManagerWifiInterface::setNetwork(std::optional<QString> ssid, std::optional<QString> bssid)
{
    const bool ssidChanges = ssid != m_ssid;
    m_ssid = std::move(ssid);
    m_bssid = std::move(bssid);
    if (ssidChanges) {
        Q_EMIT ssidChanged();
    }
}

void NetworkManagerWifiInterface::watchProperties(const QString& path, bool watch)
{
    if (path.isEmpty()) {
        return;
    }
    const char* slot = SLOT(onPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage));
    const QString name = QStringLiteral("PropertiesChanged");
    if (watch) {
        m_connection.connect(QString(), path, propertiesInterface, name, this, slot);
    } else {
        m_connection.disconnect(QString(), path, propertiesInterface, name, this, slot);
    }
}

void NetworkManagerWifiInterface::callOwner(const QString& path,
                                            const QString& interfaceName,
                                            const QString& method,
                                            const QVariantList& arguments,
                                            ReplyHandler handler)
{
    // Addressed to the owner itself, so no reply comes from a later one.
    QDBusMessage message = QDBusMessage::createMethodCall(m_owner, path, interfaceName, method);
    message.setArguments(arguments);
    call(message, std::move(handler));
}

void NetworkManagerWifiInterface::call(const QDBusMessage& message, ReplyHandler handler)
{
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(message), this);
    connect(watcher,
            &QDBusPendingCallWatcher::finished,
            this,
            [handler = std::move(handler)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                handler(finished->reply());
            });
}

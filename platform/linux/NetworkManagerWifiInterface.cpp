#include "platform/linux/NetworkManagerWifiInterface.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QPointer>
#include <QStringDecoder>

#include <algorithm>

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

// An answer of the signature; anything else (an error, a time-out, a reply of another shape)
// tells nothing of the network.
bool isReply(const QDBusMessage& reply, const QString& signature)
{
    return reply.type() == QDBusMessage::ReplyMessage && reply.signature() == signature;
}

// The value of a Properties.Get reply.
QVariant propertyValue(const QDBusMessage& reply)
{
    return isReply(reply, QStringLiteral("v")) ? reply.arguments().constFirst().value<QDBusVariant>().variant()
                                               : QVariant();
}

bool isObjectPath(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QDBusObjectPath>();
}

// "/" is NetworkManager's path for no object.
QString objectPath(const QVariant& value)
{
    const QString path = value.value<QDBusObjectPath>().path();
    return path == u'/' ? QString() : path;
}

} // namespace

NetworkManagerWifiInterface::NetworkManagerWifiInterface(const QDBusConnection& connection,
                                                         MainQueue& queue,
                                                         Timing timing,
                                                         QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_queue(queue)
    , m_timing(timing)
    , m_ownerWatcher(serviceName, connection, QDBusServiceWatcher::WatchForOwnerChange)
    , m_network(queue, timing.gracePeriod, [this] { Q_EMIT ssidChanged(); })
{
    // The slots are matched to the signals by their parameters' type names, which Qt knows only
    // once the types are registered; without that the connections fail, and quietly.
    qRegisterMetaType<QDBusObjectPath>();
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
    return m_network.ssid();
}

std::optional<QString> NetworkManagerWifiInterface::bssid() const
{
    return m_network.bssid();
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
        if (asked == m_ownerChanges && isReply(reply, QStringLiteral("s"))) {
            setOwner(reply.arguments().constFirst().toString());
        }
    });
}

void NetworkManagerWifiInterface::setOwner(const QString& owner)
{
    // A new owner knows none of the old one's objects, and the old one's answers are void; the
    // network it told of stays until the new one tells otherwise or the grace period ends.
    const bool hadOwner = !m_owner.isEmpty();
    m_owner = owner;
    ++m_deviceSearch;
    forgetObjects();
    m_network.setOwnerPresent(!m_owner.isEmpty());
    if (hadOwner) {
        m_network.hold();
    }
    if (!m_owner.isEmpty()) {
        findWifiDevice();
    }
}

bool NetworkManagerWifiInterface::isFromOwner(const QDBusMessage& message) const
{
    return !m_owner.isEmpty() && message.service() == m_owner;
}

void NetworkManagerWifiInterface::forgetObjects()
{
    ++m_accessPointRead;
    watchProperties(m_devicePath, false);
    watchProperties(m_accessPointPath, false);
    m_devicePath.clear();
    m_accessPointPath.clear();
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
    if (!isFromOwner(message)) {
        return;
    }
    if (path.path() == m_devicePath) {
        // NetworkManager shutting down removes its devices before it leaves the bus, so this
        // may be the start of a restart as well as a device unplugged.
        m_network.hold();
        followDevice(QString());
        findWifiDevice();
    } else if (m_devicePath.isEmpty()) {
        // While searching, the device removed may be one the search has listed already.
        findWifiDevice();
    }
}

void NetworkManagerWifiInterface::findWifiDevice()
{
    const quint64 search = ++m_deviceSearch;
    callOwner(
        managerPath, managerInterface, QStringLiteral("GetDevices"), {}, [this, search](const QDBusMessage& reply) {
            if (search != m_deviceSearch) {
                return;
            }
            if (!isReply(reply, QStringLiteral("ao"))) {
                retrySearch(search);
                return;
            }
            succeeded();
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
        // NetworkManager's word: it has no Wi-Fi device.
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
                  const QVariant type = propertyValue(reply);
                  if (!type.isValid()) {
                      retrySearch(search);
                      return;
                  }
                  succeeded();
                  if (type.toUInt() == wifiDeviceType) {
                      followDevice(paths.at(index));
                  } else {
                      checkDevices(paths, index + 1, search);
                  }
              });
}

void NetworkManagerWifiInterface::retrySearch(quint64 search)
{
    retry([this, search] {
        if (search == m_deviceSearch && !m_owner.isEmpty()) {
            findWifiDevice();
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
    readActiveAccessPoint();
}

void NetworkManagerWifiInterface::readActiveAccessPoint()
{
    callOwner(m_devicePath,
              propertiesInterface,
              QStringLiteral("Get"),
              {wirelessInterface, activeAccessPoint},
              [this, device = m_devicePath, asked = m_accessPointRead](const QDBusMessage& reply) {
                  // A signal since the question told of something newer.
                  if (device != m_devicePath || asked != m_accessPointRead) {
                      return;
                  }
                  const QVariant path = propertyValue(reply);
                  if (!isObjectPath(path)) {
                      retry([this, device, asked] {
                          if (device == m_devicePath && asked == m_accessPointRead) {
                              readActiveAccessPoint();
                          }
                      });
                      return;
                  }
                  succeeded();
                  followAccessPoint(objectPath(path));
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
        m_network.tell(std::nullopt, std::nullopt);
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
                  const QVariantMap properties = isReply(reply, QStringLiteral("a{sv}"))
                      ? qdbus_cast<QVariantMap>(reply.arguments().constFirst())
                      : QVariantMap();
                  if (!properties.contains(ssidProperty)) {
                      retry([this, read] {
                          if (read == m_accessPointRead) {
                              readAccessPoint();
                          }
                      });
                      return;
                  }
                  succeeded();
                  const QString hwAddress = properties.value(hwAddressProperty).toString();
                  m_network.tell(ssidFromBytes(properties.value(ssidProperty).toByteArray()),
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
    if (message.path() == m_devicePath && interfaceName == wirelessInterface
        && isObjectPath(changed.value(activeAccessPoint))) {
        const QString path = objectPath(changed.value(activeAccessPoint));
        followAccessPoint(path);
        if (path.isEmpty()) {
            // Its own word, not an answer to a question: a leave even just after a restart.
            m_network.leave();
        }
    } else if (message.path() == m_accessPointPath && interfaceName == accessPointInterface
               && (changed.contains(ssidProperty) || changed.contains(hwAddressProperty))) {
        // Read whole, so the SSID and BSSID kept always belong together.
        ++m_accessPointRead;
        readAccessPoint();
    }
}

void NetworkManagerWifiInterface::succeeded()
{
    m_failures = 0;
}

void NetworkManagerWifiInterface::retry(std::function<void()> step)
{
    MainQueue::Duration wait = firstRetryDelay;
    for (int doubled = 0; doubled < m_failures && wait < longestRetryDelay; ++doubled) {
        wait *= 2;
    }
    ++m_failures;
    m_queue.asyncAfter(std::min(wait, MainQueue::Duration(longestRetryDelay)),
                       [alive = QPointer(this), step = std::move(step)] {
                           if (alive) {
                               step();
                           }
                       });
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
    const auto timeout = static_cast<int>(m_timing.callTimeout.count());
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(message, timeout), this);
    connect(watcher,
            &QDBusPendingCallWatcher::finished,
            this,
            [handler = std::move(handler)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                handler(finished->reply());
            });
}

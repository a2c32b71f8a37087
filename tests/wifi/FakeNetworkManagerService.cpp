/*
 * Answers a client's D-Bus calls as NetworkManager would, from a state of one device and at most
 * one access point. callOf() sorts an incoming call, which is counted and then either fails by
 * plan or is answered from the current state. join(), renameAccessPoint() and leave() change that
 * state before they emit PropertiesChanged, so a client reading after the signal gets the new
 * values. State and planned failures outlive stop(), so they can be set before the next start().
 */
#include "tests/wifi/FakeNetworkManagerService.h"

#include "tests/support/DbusMockSession.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString busName = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString managerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString wirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString accessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QVariant objectPath(const QString& path)
{
    return QVariant::fromValue(QDBusObjectPath(path.isEmpty() ? QStringLiteral("/") : path));
}

} // namespace

FakeNetworkManagerService::FakeNetworkManagerService(DbusMockSession& session) : m_session(session) { }

FakeNetworkManagerService::~FakeNetworkManagerService()
{
    stop();
}

bool FakeNetworkManagerService::start()
{
    stop();
    // The counter gives each start a connection name not used before: fake-network-manager-1, then
    // fake-network-manager-2.
    m_connection = m_session.connection(QStringLiteral("fake-network-manager-%1").arg(++m_starts));
    // SubPath also routes calls for the device and access point paths below the manager's to this
    // object. It is registered before the bus name is taken, so a client that sees the name appear
    // finds the objects served.
    return m_connection->registerVirtualObject(managerPath, this, QDBusConnection::SubPath)
        && m_connection->registerService(busName);
}

void FakeNetworkManagerService::stop()
{
    if (!m_connection) {
        return;
    }
    const QString name = m_connection->name();
    m_connection->unregisterObject(managerPath, QDBusConnection::UnregisterTree);
    m_connection.reset();
    QDBusConnection::disconnectFromBus(name);
}

void FakeNetworkManagerService::join(const QString& ssid, const QString& bssid)
{
    // Each join gets a path of its own, ending in /AccessPoint/1, then /AccessPoint/2, even for
    // the same SSID.
    m_accessPointPath = managerPath + QStringLiteral("/AccessPoint/%1").arg(++m_accessPoints);
    m_ssid = ssid.toUtf8();
    m_bssid = bssid;
    emitPropertiesChanged(
        devicePath, wirelessInterface, {{QStringLiteral("ActiveAccessPoint"), objectPath(m_accessPointPath)}});
}

void FakeNetworkManagerService::renameAccessPoint(const QString& ssid)
{
    m_ssid = ssid.toUtf8();
    emitPropertiesChanged(m_accessPointPath, accessPointInterface, {{QStringLiteral("Ssid"), m_ssid}});
}

void FakeNetworkManagerService::leave()
{
    // The old SSID and BSSID stay stored, but callOf() matches no GetAll while the path is empty.
    m_accessPointPath.clear();
    emitPropertiesChanged(devicePath, wirelessInterface, {{QStringLiteral("ActiveAccessPoint"), objectPath({})}});
}

void FakeNetworkManagerService::fail(Call call, Failure failure, int times)
{
    // Replaces whatever is left of an earlier plan for the same call.
    m_failures.insert(call, {failure, times});
}

QString FakeNetworkManagerService::introspect(const QString& /*path*/) const
{
    // The interface under test reads no introspection data.
    return {};
}

std::optional<FakeNetworkManagerService::Call> FakeNetworkManagerService::callOf(const QDBusMessage& message) const
{
    const QVariantList arguments = message.arguments();
    const QString first = arguments.value(0).toString();
    if (message.path() == managerPath && message.interface() == managerInterface
        && message.member() == QStringLiteral("GetDevices")) {
        return Call::GetDevices;
    }
    if (message.interface() != propertiesInterface) {
        return std::nullopt;
    }
    if (message.path() == devicePath && message.member() == QStringLiteral("Get")) {
        const QString property = arguments.value(1).toString();
        if (property == QStringLiteral("DeviceType")) {
            return Call::DeviceType;
        }
        if (first == wirelessInterface && property == QStringLiteral("ActiveAccessPoint")) {
            return Call::ActiveAccessPoint;
        }
    }
    if (!m_accessPointPath.isEmpty() && message.path() == m_accessPointPath
        && message.member() == QStringLiteral("GetAll") && first == accessPointInterface) {
        return Call::GetAll;
    }
    return std::nullopt;
}

bool FakeNetworkManagerService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const std::optional<Call> call = callOf(message);
    if (!call) {
        // Returning true tells Qt the message is dealt with, so it adds no error reply of its own.
        // Calls refused here are not counted.
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("not served by the fake")));
        return true;
    }
    // Failed calls count too: seven planned failures and the answer after them add eight.
    ++m_calls[*call];
    const auto planned = m_failures.find(*call);
    if (planned != m_failures.end()) {
        // Copied because the erase invalidates the iterator. With times at 2, the first call
        // leaves 1, the second reaches 0 and drops the plan, and the third is answered.
        const Failure failure = planned->failure;
        if (--planned->times <= 0) {
            m_failures.erase(planned);
        }
        if (failure == Failure::ErrorReply) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.NetworkManager.Failed"),
                                                     QStringLiteral("failed on purpose")));
        }
        // Left unanswered, the call times out at the caller.
        return true;
    }
    QVariant result;
    switch (*call) {
    case Call::GetDevices:
        result = QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(devicePath)});
        break;
    case Call::DeviceType:
        // Properties.Get returns a variant, hence the QDBusVariant; GetAll needs none, since a
        // QVariantMap is sent as a{sv}.
        result = QVariant::fromValue(QDBusVariant(2u));
        break;
    case Call::ActiveAccessPoint:
        result = QVariant::fromValue(QDBusVariant(objectPath(m_accessPointPath)));
        break;
    case Call::GetAll:
        result = QVariantMap{{QStringLiteral("Ssid"), m_ssid}, {QStringLiteral("HwAddress"), m_bssid}};
        break;
    }
    connection.send(message.createReply(result));
    return true;
}

void FakeNetworkManagerService::emitPropertiesChanged(const QString& path,
                                                      const QString& interfaceName,
                                                      const QVariantMap& changed)
{
    // Before start() and after stop() the new state is kept without a signal, for a client to read
    // once the service is up.
    if (!m_connection) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(path, propertiesInterface, QStringLiteral("PropertiesChanged"));
    // The empty list is that of invalidated properties: the changed values travel in the signal
    // itself.
    signal << interfaceName << changed << QStringList();
    m_connection->send(signal);
}

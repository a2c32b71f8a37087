/*
 * Sets up and changes a mocked NetworkManager by calling the mock's own methods over D-Bus. The
 * steps on devices and access points go through mock(), which logs a failed call, and their
 * replies become a path in returnedPath() or a yes or no in succeeds(). A returned empty path
 * means failure. start() has to succeed first, since the steps address the service by its bus
 * name.
 */
#include "tests/wifi/NetworkManagerFixture.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString wirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
constexpr int activated = 100;

// QtDBus sends a plain QVariant as the type it holds; the mock's property methods take a D-Bus
// variant, which QDBusVariant gives.
QVariant variant(const QVariant& value)
{
    return QVariant::fromValue(QDBusVariant(value));
}

QDBusObjectPath pathOrNone(const QString& path)
{
    return QDBusObjectPath(path.isEmpty() ? QStringLiteral("/") : path);
}

QString returnedPath(const QDBusMessage& reply)
{
    // An error reply can carry arguments too, its message text, so the type is checked before the
    // first argument is taken as a path.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        ? reply.arguments().constFirst().toString()
        : QString();
}

} // namespace

bool NetworkManagerFixture::start()
{
    return m_session.startTemplate(QStringLiteral("networkmanager"), busName, DbusMockSession::Bus::System);
}

bool NetworkManagerFixture::stop()
{
    return m_session.stopTemplate(busName);
}

QString NetworkManagerFixture::addJoinedWifiDevice(const QString& name, const QString& ssid, const QString& bssid)
{
    const QString device = returnedPath(mock(QStringLiteral("AddWiFiDevice"), {name, name, activated}));
    if (device.isEmpty()) {
        return {};
    }
    // A failure from here on returns an empty path, but the device already made stays in the mock.
    const QString accessPoint = addAccessPoint(device, name + QStringLiteral("_ap"), ssid, bssid);
    // The template has no ActiveAccessPoint of its own.
    const bool added = !accessPoint.isEmpty()
        && succeeds(
            QStringLiteral("AddProperty"),
            {wirelessInterface, QStringLiteral("ActiveAccessPoint"), variant(QVariant::fromValue(pathOrNone({})))},
            device);
    // The property was added as "/" and is only now set to the real path, so this first join is
    // made by the same call as later changes.
    return added && setActiveAccessPoint(device, accessPoint) ? device : QString();
}

QString NetworkManagerFixture::addEthernetDevice(const QString& name)
{
    return returnedPath(mock(QStringLiteral("AddEthernetDevice"), {name, name, activated}));
}

// The u suffixes and uchar choose the D-Bus types, uint32 and byte; a plain int would go out as
// int32.
QString NetworkManagerFixture::addAccessPoint(const QString& devicePath,
                                              const QString& name,
                                              const QString& ssid,
                                              const QString& bssid)
{
    // Infrastructure mode, 2.4 GHz, 54 Mbit/s, strength 80, no security.
    return returnedPath(
        mock(QStringLiteral("AddAccessPoint"), {devicePath, name, ssid, bssid, 2u, 2412u, 54000u, uchar(80), 0u}));
}

// The object goes first, so a client that lists the devices on DeviceRemoved no longer finds it.
// If the removal fails, no signal is sent.
bool NetworkManagerFixture::removeDevice(const QString& devicePath)
{
    // The template's GetDevices lists the device objects there are.
    return succeeds(QStringLiteral("RemoveObject"), {devicePath})
        && m_session.emitSignal(busName,
                                managerPath,
                                busName,
                                QStringLiteral("DeviceRemoved"),
                                QStringLiteral("o"),
                                {QVariant::fromValue(QDBusObjectPath(devicePath))});
}

bool NetworkManagerFixture::removeAccessPoint(const QString& devicePath, const QString& accessPointPath)
{
    return succeeds(QStringLiteral("RemoveAccessPoint"), {devicePath, accessPointPath});
}

// SetProperty is called on the manager object with the target's path as first argument, unlike
// AddProperty, which is called on the device object itself.
bool NetworkManagerFixture::setActiveAccessPoint(const QString& devicePath, const QString& accessPointPath)
{
    return succeeds(QStringLiteral("SetProperty"),
                    {devicePath,
                     wirelessInterface,
                     QStringLiteral("ActiveAccessPoint"),
                     variant(QVariant::fromValue(pathOrNone(accessPointPath)))});
}

bool NetworkManagerFixture::setSsid(const QString& accessPointPath, const QByteArray& ssid)
{
    // A QByteArray goes out as an array of bytes, so an SSID that is not valid UTF-8 can be set as
    // well.
    return succeeds(QStringLiteral("SetProperty"),
                    {accessPointPath,
                     QStringLiteral("org.freedesktop.NetworkManager.AccessPoint"),
                     QStringLiteral("Ssid"),
                     variant(ssid)});
}

QDBusMessage NetworkManagerFixture::mock(const QString& method, const QVariantList& arguments, const QString& path)
{
    const QDBusMessage reply = m_session.callMock(busName, path, method, arguments);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning("NetworkManagerFixture: %s failed: %s", qPrintable(method), qPrintable(reply.errorMessage()));
    }
    return reply;
}

bool NetworkManagerFixture::succeeds(const QString& method, const QVariantList& arguments, const QString& path)
{
    return mock(method, arguments, path).type() == QDBusMessage::ReplyMessage;
}

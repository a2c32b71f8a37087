#pragma once

#include "tests/support/DbusMockSession.h"

#include <QByteArray>
#include <QString>

// python3-dbusmock's NetworkManager on a private bus standing for the system bus, with the
// steps the tests take on it. Object paths are NetworkManager's; an empty access point path
// stands for none ("/").
class NetworkManagerFixture
{
public:
    static inline const QString busName = QStringLiteral("org.freedesktop.NetworkManager");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");

    // Starts the bus only; NetworkManager is started by start().
    NetworkManagerFixture() = default;

    bool isBusRunning() const { return m_session.isRunning(); }
    DbusMockSession& session() { return m_session; }
    // The connection a client under test uses.
    QDBusConnection clientConnection() { return m_session.connection(QStringLiteral("client")); }

    static QString accessPointPath(const QString& name)
    {
        return QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/") + name;
    }

    bool start();
    bool stop();

    // A Wi-Fi device joined to a new access point of the SSID, named after the device with "_ap"
    // appended; returns the device's path, empty when a step failed.
    QString addJoinedWifiDevice(const QString& name, const QString& ssid, const QString& bssid);
    QString addEthernetDevice(const QString& name);
    QString addAccessPoint(const QString& devicePath, const QString& name, const QString& ssid, const QString& bssid);
    // Removes the device as unplugging it would: the object goes, DeviceRemoved is emitted.
    bool removeDevice(const QString& devicePath);
    bool removeAccessPoint(const QString& devicePath, const QString& accessPointPath);

    // Each emits PropertiesChanged from the object.
    bool setActiveAccessPoint(const QString& devicePath, const QString& accessPointPath);
    bool setSsid(const QString& accessPointPath, const QByteArray& ssid);

private:
    QDBusMessage mock(const QString& method, const QVariantList& arguments, const QString& path = managerPath);
    bool succeeds(const QString& method, const QVariantList& arguments, const QString& path = managerPath);

    DbusMockSession m_session;
};

#pragma once

#include "platform/WifiInterface.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QDBusMessage;
class QDBusObjectPath;

// The Wi-Fi device that NetworkManager manages, followed for as long as the object lives: through
// NetworkManager starting late, restarting, and the device being replaced (a USB stick pulled
// and put back). While there is no NetworkManager or no Wi-Fi device it reports nothing.
//
// The SSID and BSSID are kept from NetworkManager's replies and signals, so reading them costs
// nothing and never waits on the bus. Only the current owner of NetworkManager's name is
// listened to. Used on the main thread only.
class NetworkManagerWifiInterface final : public QObject, public WifiInterface
{
    Q_OBJECT

public:
    explicit NetworkManagerWifiInterface(const QDBusConnection& connection, QObject* parent = nullptr);
    ~NetworkManagerWifiInterface() override;

    std::optional<QString> ssid() const override;
    std::optional<QString> bssid() const override;

    // An SSID as NetworkManager gives it, raw bytes, as text: nothing when the bytes are empty or
    // not valid UTF-8.
    static std::optional<QString> ssidFromBytes(const QByteArray& bytes);

Q_SIGNALS:
    // The SSID read through ssid() differs from what it was.
    void ssidChanged();

private Q_SLOTS:
    void onDeviceAdded(const QDBusObjectPath& path, const QDBusMessage& message);
    void onDeviceRemoved(const QDBusObjectPath& path, const QDBusMessage& message);
    void onPropertiesChanged(const QString& interfaceName,
                             const QVariantMap& changed,
                             const QStringList& invalidated,
                             const QDBusMessage& message);

private:
    using ReplyHandler = std::function<void(const QDBusMessage&)>;

    void askForOwner();
    void setOwner(const QString& owner);
    bool isFromOwner(const QDBusMessage& message) const;
    void findWifiDevice();
    void checkDevices(const QStringList& paths, qsizetype index, quint64 search);
    void followDevice(const QString& path);
    void followAccessPoint(const QString& path);
    void readAccessPoint();
    void setNetwork(std::optional<QString> ssid, std::optional<QString> bssid);
    void watchProperties(const QString& path, bool watch);
    void callOwner(const QString& path,
                   const QString& interfaceName,
                   const QString& method,
                   const QVariantList& arguments,
                   ReplyHandler handler);
    void call(const QDBusMessage& message, ReplyHandler handler);

    QDBusConnection m_connection;
    QDBusServiceWatcher m_ownerWatcher;
    // The unique name of NetworkManager's current owner; empty while it has none.
    QString m_owner;
    quint64 m_ownerChanges = 0;
    // Each new search for the device, and each new access point, outdates the replies to the
    // ones before.
    quint64 m_deviceSearch = 0;
    quint64 m_accessPointRead = 0;
    QString m_devicePath;
    QString m_accessPointPath;
    std::optional<QString> m_ssid;
    std::optional<QString> m_bssid;
};

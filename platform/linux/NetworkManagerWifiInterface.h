#pragma once

#include "platform/MainQueue.h"
#include "platform/WifiInterface.h"
#include "platform/linux/HeldWifiNetwork.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

class QDBusMessage;
class QDBusObjectPath;

// How long the Wi-Fi interface waits on NetworkManager.
struct NetworkManagerWifiTiming
{
    // A call not answered by then has failed.
    std::chrono::milliseconds callTimeout{5000};
    // How long NetworkManager may be away, or back without a network to tell of, before the
    // network it last told of counts as left.
    std::chrono::milliseconds gracePeriod{8000};
};

// The Wi-Fi device that NetworkManager manages, followed for as long as the object lives: through
// NetworkManager starting late, restarting, and the device being replaced (a USB stick pulled
// and put back). While there is no NetworkManager or no Wi-Fi device it reports nothing.
//
// The SSID and BSSID are kept from NetworkManager's replies and signals, so reading them costs
// nothing and never waits on the bus. Only the current owner of NetworkManager's name is
// listened to. A network is left only when NetworkManager says so: a call that fails or times
// out keeps the answer known before and is tried again after a short back-off, and
// NetworkManager leaving the bus (a restart) keeps it for a grace period. Used on the main
// thread only.
class NetworkManagerWifiInterface final : public QObject, public WifiInterface
{
    Q_OBJECT

public:
    using Timing = NetworkManagerWifiTiming;

    // The first try again after a failed call waits this long, each further one twice as long
    // as the one before, up to the longest wait, at which it goes on trying.
    static constexpr std::chrono::milliseconds firstRetryDelay{250};
    static constexpr std::chrono::milliseconds longestRetryDelay{4000};

    // The back-off and the grace period run on the queue.
    NetworkManagerWifiInterface(const QDBusConnection& connection,
                                MainQueue& queue,
                                Timing timing = {},
                                QObject* parent = nullptr);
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
    void forgetObjects();
    void findWifiDevice();
    void checkDevices(const QStringList& paths, qsizetype index, quint64 search);
    void retrySearch(quint64 search);
    void followDevice(const QString& path);
    void readActiveAccessPoint();
    void followAccessPoint(const QString& path);
    void readAccessPoint();
    void succeeded();
    void retry(std::function<void()> step);
    void watchProperties(const QString& path, bool watch);
    void callOwner(const QString& path,
                   const QString& interfaceName,
                   const QString& method,
                   const QVariantList& arguments,
                   ReplyHandler handler);
    void call(const QDBusMessage& message, ReplyHandler handler);

    QDBusConnection m_connection;
    MainQueue& m_queue;
    const Timing m_timing;
    QDBusServiceWatcher m_ownerWatcher;
    // The unique name of NetworkManager's current owner; empty while it has none.
    QString m_owner;
    quint64 m_ownerChanges = 0;
    // Each new search for the device, and each new access point, outdates the replies to the
    // ones before, and the tries again that wait for them.
    quint64 m_deviceSearch = 0;
    quint64 m_accessPointRead = 0;
    QString m_devicePath;
    QString m_accessPointPath;
    HeldWifiNetwork m_network;
    // Calls failed in a row, for the back-off.
    int m_failures = 0;
};

#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMap>
#include <QString>

#include <optional>

class DbusMockSession;

// The few calls of NetworkManager that the Wi-Fi interface makes, served in-process on a bus of
// the test's own, for what python3-dbusmock cannot do: fail a call with an error or leave it
// unanswered. One Wi-Fi device, joined to an access point or to none.
class FakeNetworkManagerService final : public QDBusVirtualObject
{
    Q_OBJECT

public:
    enum class Call { GetDevices, DeviceType, ActiveAccessPoint, GetAll };
    enum class Failure { ErrorReply, NoReply };

    static inline const QString devicePath = QStringLiteral("/org/freedesktop/NetworkManager/Devices/1");

    explicit FakeNetworkManagerService(DbusMockSession& session);
    ~FakeNetworkManagerService() override;

    // Takes NetworkManager's name on a connection of its own, so each start is a new owner, as a
    // restarted NetworkManager is.
    bool start();
    // Leaves the bus, and with it the name.
    void stop();

    // The device joins a new access point of the SSID and, while running, tells of it.
    void join(const QString& ssid, const QString& bssid);
    // The device's access point takes another SSID and, while running, tells of it.
    void renameAccessPoint(const QString& ssid);
    // The device joins none and, while running, tells of it.
    void leave();

    // The next `times` calls of the kind fail that way.
    void fail(Call call, Failure failure, int times = 1);
    int callCount(Call call) const { return m_calls.value(call); }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct PlannedFailure
    {
        Failure failure;
        int times;
    };

    std::optional<Call> callOf(const QDBusMessage& message) const;
    void emitPropertiesChanged(const QString& path, const QString& interfaceName, const QVariantMap& changed);

    DbusMockSession& m_session;
    std::optional<QDBusConnection> m_connection;
    int m_starts = 0;
    int m_accessPoints = 0;
    // Empty while the device has joined none.
    QString m_accessPointPath;
    QByteArray m_ssid;
    QString m_bssid;
    QMap<Call, PlannedFailure> m_failures;
    QMap<Call, int> m_calls;
};

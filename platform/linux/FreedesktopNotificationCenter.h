#pragma once

#include "platform/UserNotificationCenter.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>

class MainQueue;
class QDBusMessage;

// The desktop's notification server on D-Bus (org.freedesktop.Notifications). A notification
// carries a default action, so a click comes back as ActionInvoked with the id Notify returned.
// Only signals from the server that returned the id, while it still owns the name, count: any
// other peer on the bus can send a signal of that name.
class FreedesktopNotificationCenter final : public QObject, public UserNotificationCenter
{
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString applicationName = QStringLiteral("Dorvanquist");
    static inline const QString desktopEntry = QStringLiteral("dorvanquist");
    // The freedesktop "category" hint has a fixed vocabulary; ours goes in a hint of its own.
    static inline const QString categoryHint = QStringLiteral("x-dorvanquist-category");

    // Talks to the server on the given bus (normally the session bus); responses are handed to
    // the handler through the main queue.
    FreedesktopNotificationCenter(const QDBusConnection& connection, MainQueue& mainQueue, QObject* parent = nullptr);

    void requestAuthorization(AuthorizationCompletion completion) override;
    void add(const UserNotificationRequest& request, AddCompletion completion) override;
    void setResponseHandler(ResponseHandler handler) override;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey, const QDBusMessage& message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& message);
    void onServerOwnerChanged();

private:
    struct Posted
    {
        QString requestIdentifier;
        QString server; // unique name of the owner that returned the id
    };

    bool isFromServerOf(uint id, const QDBusMessage& message) const;
    QString disconnectedError() const;

    QDBusConnection m_connection;
    MainQueue& m_mainQueue;
    QDBusServiceWatcher m_serverWatcher;
    QHash<uint, Posted> m_posted;
    ResponseHandler m_responseHandler;
};

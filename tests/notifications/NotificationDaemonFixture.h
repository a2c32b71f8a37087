#pragma once

#include "tests/support/DbusMockSession.h"

#include <QString>
#include <QVariantList>

#include <memory>

// python3-dbusmock's notification daemon on a private bus. The daemon numbers notifications
// from 1 in the order Notify reaches it.
class NotificationDaemonFixture
{
public:
    static inline const QString busName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

    // Starts the bus and the daemon; isRunning() tells whether both came up.
    NotificationDaemonFixture();

    bool isRunning() const { return m_daemonRunning; }
    DbusMockSession& session() { return m_session; }

    bool stopDaemon();
    bool restartDaemon();

    // The arguments of every Notify the daemon received, oldest first.
    QList<QVariantList> notifyCalls();
    // The daemon reports a click on, or another action of, the notification.
    bool invokeAction(uint id, const QString& actionKey);
    bool closeNotification(uint id);

private:
    DbusMockSession m_session;
    bool m_daemonRunning = false;
};

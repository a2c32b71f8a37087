#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A session bus of the test's own, so no test reaches the user's bus. Its address becomes
// DBUS_SESSION_BUS_ADDRESS, which the applications a test starts inherit.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isConnected() const { return connection().isConnected(); }
    QDBusConnection connection() const;

private:
    QProcess m_daemon;
    QString m_address;
};

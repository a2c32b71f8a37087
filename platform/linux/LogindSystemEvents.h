#pragma once

#include "platform/SystemEvents.h"

#include <QDBusConnection>
#include <QObject>

#include <vector>

// Wake from sleep as systemd-logind announces it: PrepareForSleep(false) on the system bus.
class LogindSystemEvents final : public QObject, public SystemEvents
{
    Q_OBJECT

public:
    // Listens on the given bus (the system bus, or a test's own).
    explicit LogindSystemEvents(const QDBusConnection& connection, QObject* parent = nullptr);

    void observeWake(WakeHandler handler) override;

private Q_SLOTS:
    void onPrepareForSleep(bool start);

private:
    QDBusConnection m_connection;
    std::vector<WakeHandler> m_handlers;
};

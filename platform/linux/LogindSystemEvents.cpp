#include "platform/linux/LogindSystemEvents.h"

LogindSystemEvents::LogindSystemEvents(const QDBusConnection& connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    // Naming the service makes the bus deliver only what logind's owner sends, not a signal of
    // the same name from any other peer.
    m_connection.connect(QStringLiteral("org.freedesktop.login1"),
                         QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"),
                         QStringLiteral("PrepareForSleep"),
                         this,
                         SLOT(onPrepareForSleep(bool)));
}

void LogindSystemEvents::observeWake(WakeHandler handler)
{
    m_handlers.push_back(std::move(handler));
}

void LogindSystemEvents::onPrepareForSleep(bool start)
{
    // True before the system sleeps, false once it is awake again.
    if (start) {
        return;
    }
    for (const WakeHandler& handler : m_handlers) {
        handler();
    }
}

/*
 * Drives a mock notification daemon through one DbusMockSession, with the bus name also serving as
 * signal interface and as the handle for stopping it, while m_daemonRunning follows the latest
 * start or stop.
 */
#include "tests/notifications/NotificationDaemonFixture.h"

namespace {

const QString templateName = QStringLiteral("notification_daemon");

} // namespace

NotificationDaemonFixture::NotificationDaemonFixture()
{
    m_daemonRunning = m_session.startTemplate(templateName, busName);
}

bool NotificationDaemonFixture::stopDaemon()
{
    // Cleared before the stop is tried, so isRunning() is false even if stopping fails.
    m_daemonRunning = false;
    return m_session.stopTemplate(busName);
}

bool NotificationDaemonFixture::restartDaemon()
{
    // A failed stop skips the start and leaves the flag false.
    m_daemonRunning = stopDaemon() && m_session.startTemplate(templateName, busName);
    return m_daemonRunning;
}

QList<QVariantList> NotificationDaemonFixture::notifyCalls()
{
    return m_session.methodCalls(busName, objectPath, QStringLiteral("Notify"));
}

bool NotificationDaemonFixture::invokeAction(uint id, const QString& actionKey)
{
    return m_session.emitSignal(
        busName, objectPath, busName, QStringLiteral("ActionInvoked"), QStringLiteral("us"), {id, actionKey});
}

bool NotificationDaemonFixture::closeNotification(uint id)
{
    // Reason 2: dismissed by the user.
    return m_session.emitSignal(
        busName, objectPath, busName, QStringLiteral("NotificationClosed"), QStringLiteral("uu"), {id, 2u});
}

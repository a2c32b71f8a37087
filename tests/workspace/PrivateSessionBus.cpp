#include "PrivateSessionBus.h"

namespace {

const auto connectionName = QStringLiteral("dorvanquist-test-session");

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // Its complaints (such as a file limit it may not raise) matter only when it does not start.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start();
    // The daemon prints its address once it listens.
    while (m_daemon.waitForReadyRead(30000) && !m_daemon.canReadLine()) { }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        qWarning("dbus-daemon did not start: %s", qPrintable(m_daemon.errorString()));
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    QDBusConnection::connectToBus(m_address, connectionName);
}

PrivateSessionBus::~PrivateSessionBus()
{
    QDBusConnection::disconnectFromBus(connectionName);
    m_daemon.terminate();
    m_daemon.waitForFinished(10000);
}

QDBusConnection PrivateSessionBus::connection() const
{
    return QDBusConnection(connectionName);
}

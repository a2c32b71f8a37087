/*
 * Decides whether this process goes on to run, and carries a later start's request to the running
 * instance. claim() tries a file lock first and the bus name second, and either one found in other
 * hands ends the claim. askToShowSettings() is the calling end of the request; ShowSettings() is
 * the answering end, which asks the bus for the caller's user before it replies and runs the
 * stored function.
 */
#include "app/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Long enough for a busy instance, short enough that a hung one does not hang the second start.
constexpr int answerLimitMs = 5000;

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QString lockFolder, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_lockFolder(std::move(lockFolder))
{ }

SingleInstance::~SingleInstance()
{
    if (m_bus.isConnected()) {
        m_bus.unregisterObject(objectPath);
        m_bus.unregisterService(busName);
    }
    // Closing the file lets go of the lock.
    if (m_lockFile >= 0) {
        ::close(m_lockFile);
    }
}

SingleInstance::Claim SingleInstance::claim()
{
    // The lock comes first because an instance that started without a bus holds the lock alone:
    // the name is then free, but must not be taken.
    const Lock lock = takeLock();
    if (m_bus.isConnected()) {
        if (lock != Lock::heldElsewhere) {
            // The object is there before the name, so a caller that sees the name finds it.
            m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
            const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
                busName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
            if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
                return Claim::first;
            }
            m_bus.unregisterObject(objectPath);
        }
        // A lock taken above does not outweigh an owned name: the result is still runningOnBus,
        // and the destructor lets go of the lock.
        if (nameHasOwner()) {
            return Claim::runningOnBus;
        }
    }
    // Reached without a bus or without an owner of the name. An unavailable lock counts like a
    // taken one, so a missing runtime folder does not keep the program from starting.
    return lock == Lock::heldElsewhere ? Claim::running : Claim::first;
}

SingleInstance::Lock SingleInstance::takeLock()
{
    if (m_lockFolder.isEmpty()) {
        return Lock::unavailable;
    }
    const QByteArray path = QDir(m_lockFolder).filePath(lockFileName).toLocal8Bit();
    // The lock belongs to the open file, so a child process that inherited the descriptor could
    // hold it beyond this one's end; O_CLOEXEC prevents that. O_NOFOLLOW refuses a symbolic link
    // under this name.
    m_lockFile = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFile < 0) {
        return Lock::unavailable;
    }
    if (::flock(m_lockFile, LOCK_EX | LOCK_NB) == 0) {
        return Lock::taken;
    }
    // Saved first, since close() may overwrite errno.
    const int error = errno;
    ::close(m_lockFile);
    m_lockFile = -1;
    return error == EWOULDBLOCK ? Lock::heldElsewhere : Lock::unavailable;
}

bool SingleInstance::nameHasOwner() const
{
    const QDBusReply<bool> owned = m_bus.interface()->isServiceRegistered(busName);
    return owned.isValid() && owned.value();
}

std::optional<QString> SingleInstance::askToShowSettings()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        busName, objectPath, QStringLiteral("org.dorvanquist.Dorvanquist"), QStringLiteral("ShowSettings"));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, answerLimitMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return std::nullopt;
    }
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

void SingleInstance::ShowSettings(const QDBusMessage& message)
{
    // The session bus admits only its user, but the caller is checked all the same: the bus
    // tells whose connection sent the call.
    message.setDelayedReply(true);
    // Asked without blocking. The delayed reply keeps Qt from answering when this slot returns;
    // the function below sends the answer from its copy of the message.
    const QDBusPendingCall pending =
        m_bus.interface()->asyncCall(QStringLiteral("GetConnectionUnixUser"), message.service());
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, message](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> user = *finished;
        // A failed lookup is refused like a foreign user.
        if (user.isError() || user.value() != ::getuid()) {
            m_bus.send(message.createErrorReply(QDBusError::AccessDenied,
                                                QStringLiteral("Only this user's programs may ask")));
            return;
        }
        // Replies before the window is built, so that work does not use up the caller's waiting
        // time.
        m_bus.send(message.createReply());
        if (m_showSettings) {
            m_showSettings();
        }
    });
}

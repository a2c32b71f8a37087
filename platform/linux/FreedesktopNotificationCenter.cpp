/*
 * Posts notifications with asynchronous D-Bus calls and routes clicks back to the response
 * handler. When the server answers Notify, the returned id is stored with the request's identifier
 * and the server's unique bus name. A later ActionInvoked is matched against that record and
 * passed on through the main queue. Records go when their notification closes or the server's name
 * changes owner, so an id is trusted only during the life of the server that gave it.
 */
#include "platform/linux/FreedesktopNotificationCenter.h"

#include "platform/MainQueue.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

namespace {

// A D-Bus error may come without a message, so its name stands in to keep the text from being
// empty.
QString errorText(const QDBusError& error)
{
    return error.message().isEmpty() ? error.name() : error.message();
}

// Servers that read markup in the body then show names such as "<b>Tom & Jerry</b>" as written.
QString escapedBody(const QString& body)
{
    QString escaped;
    escaped.reserve(body.size());
    for (const QChar character : body) {
        // One pass over the original text, so the ampersand of an entity just written is not
        // escaped again: "a<b & c" becomes "a&lt;b &amp; c".
        if (character == u'&') {
            escaped += QStringLiteral("&amp;");
        } else if (character == u'<') {
            escaped += QStringLiteral("&lt;");
        } else if (character == u'>') {
            escaped += QStringLiteral("&gt;");
        } else {
            escaped += character;
        }
    }
    return escaped;
}

QVariantMap hintsFor(const UserNotificationRequest& request)
{
    // Urgency must travel as a D-Bus byte, hence uchar: a plain int would be sent as a 32-bit
    // integer, which servers may ignore. 2 is critical and 1 normal.
    return {
        {QStringLiteral("urgency"), QVariant::fromValue<uchar>(request.isCritical ? 2 : 1)},
        {QStringLiteral("sound-name"),
         request.isCritical ? QStringLiteral("dialog-error") : QStringLiteral("message-new-instant")},
        {QStringLiteral("desktop-entry"), FreedesktopNotificationCenter::desktopEntry},
        {FreedesktopNotificationCenter::categoryHint, request.categoryIdentifier},
    };
}

} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(const QDBusConnection& connection,
                                                             MainQueue& mainQueue,
                                                             QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_mainQueue(mainQueue)
    , m_serverWatcher(serviceName, connection, QDBusServiceWatcher::WatchForOwnerChange)
{
    // Signals from any sender, so that the check against the server that returned the id is
    // ours and not left to how QtDBus follows the name's owner.
    m_connection.connect(QString(),
                         objectPath,
                         interfaceName,
                         QStringLiteral("ActionInvoked"),
                         this,
                         SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    m_connection.connect(QString(),
                         objectPath,
                         interfaceName,
                         QStringLiteral("NotificationClosed"),
                         this,
                         SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
    // An owner change covers a server that stops, starts or is replaced by another.
    connect(&m_serverWatcher,
            &QDBusServiceWatcher::serviceOwnerChanged,
            this,
            &FreedesktopNotificationCenter::onServerOwnerChanged);
}

// Without a bus a call never answers, so the answer is given here: there is no server.
QString FreedesktopNotificationCenter::disconnectedError() const
{
    // The connection may hold no error though it is not connected, so a fixed text fills in.
    const QDBusError error = m_connection.lastError();
    return error.isValid() ? errorText(error) : QStringLiteral("Not connected to the session bus");
}

void FreedesktopNotificationCenter::requestAuthorization(AuthorizationCompletion completion)
{
    if (!m_connection.isConnected()) {
        // Queued and not called here, so the caller never gets its answer before this method
        // returns. The error text is made now, which leaves the job independent of this object.
        m_mainQueue.async([completion = std::move(completion), error = disconnectedError()] {
            if (completion) {
                completion(false, error);
            }
        });
        return;
    }
    const QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("GetServerInformation"));
    // The watcher is a child of the center: if the center is destroyed before the reply, the
    // watcher goes with it and the completion is not called.
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher,
            &QDBusPendingCallWatcher::finished,
            this,
            [completion = std::move(completion)](QDBusPendingCallWatcher* finished) {
                // The watcher is still emitting its signal here, so it may only be deleted later.
                finished->deleteLater();
                if (!completion) {
                    return;
                }
                if (finished->isError()) {
                    completion(false, errorText(finished->error()));
                } else {
                    // Any answer without an error counts as permission; what the server says about
                    // itself is not read.
                    completion(true, std::nullopt);
                }
            });
}

void FreedesktopNotificationCenter::add(const UserNotificationRequest& request, AddCompletion completion)
{
    if (!m_connection.isConnected()) {
        m_mainQueue.async([completion = std::move(completion), error = disconnectedError()] {
            if (completion) {
                completion(error);
            }
        });
        return;
    }
    // Arguments follow Notify's fixed order and types. The uint 0 asks for a new notification in
    // place of replacing one, the actions are a flat list of key and label pairs, and the final -1
    // leaves the display time to the server.
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Notify"));
    // No icon of our own is installed; servers take the icon of the desktop entry instead.
    call << applicationName << uint(0) << QString() << request.title << escapedBody(request.body)
         << QStringList({UserNotificationCenter::defaultActionIdentifier, tr("Open Settings")}) << hintsFor(request)
         << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(
        watcher,
        &QDBusPendingCallWatcher::finished,
        this,
        [this, identifier = request.identifier, completion = std::move(completion)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<uint> reply = *finished;
            if (reply.isError()) {
                if (completion) {
                    completion(errorText(reply.error()));
                }
                return;
            }
            // The call went to the well-known name, but the reply carries the sender's unique
            // name, such as ":1.42". Signals carry that same form, so the two can be compared
            // later. The record is made before the completion runs.
            m_posted.insert(reply.value(), {identifier, reply.reply().service()});
            if (completion) {
                completion(std::nullopt);
            }
        });
}

void FreedesktopNotificationCenter::setResponseHandler(ResponseHandler handler)
{
    m_responseHandler = std::move(handler);
}

// False as well for an id not in the table, such as that of another application's notification or
// one already closed.
bool FreedesktopNotificationCenter::isFromServerOf(uint id, const QDBusMessage& message) const
{
    const auto posted = m_posted.constFind(id);
    return posted != m_posted.cend() && posted->server == message.service();
}

void FreedesktopNotificationCenter::onActionInvoked(uint id, const QString& actionKey, const QDBusMessage& message)
{
    // The request identifier is read from the table now and not in the job, because
    // NotificationClosed often follows a click and may have removed the id by then.
    if (!isFromServerOf(id, message)) {
        return;
    }
    // The handler of the time the job runs, and none once the center is gone: its owner may
    // have replaced it or be gone by then.
    m_mainQueue.async([center = QPointer(this), identifier = m_posted.value(id).requestIdentifier, actionKey] {
        if (center && center->m_responseHandler) {
            center->m_responseHandler(identifier, actionKey);
        }
    });
}

void FreedesktopNotificationCenter::onNotificationClosed(uint id, uint /*reason*/, const QDBusMessage& message)
{
    // Without the check, another peer's signal could drop a live record, and later clicks on that
    // notification would be lost.
    if (isFromServerOf(id, message)) {
        m_posted.remove(id);
    }
}

void FreedesktopNotificationCenter::onServerOwnerChanged()
{
    // A new server knows none of the old ids and may hand the same numbers out again.
    m_posted.clear();
}

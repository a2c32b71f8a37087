#include "platform/linux/ApplicationQuitAction.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QXmlStreamReader>

namespace {

constexpr int replyTimeoutMs = 500;
const auto applicationInterface = QStringLiteral("org.freedesktop.Application");
const auto actionsInterface = QStringLiteral("org.gtk.Actions");
const auto quitAction = QStringLiteral("quit");

bool isNameCharacter(QChar c, bool first)
{
    if (c == u'_' || c == u'-' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
        return true;
    }
    return !first && c >= u'0' && c <= u'9';
}

} // namespace

ApplicationQuitAction::ApplicationQuitAction(QDBusConnection bus, QString applicationId)
    : m_bus(std::move(bus)), m_applicationId(std::move(applicationId))
{ }

bool ApplicationQuitAction::isBusName(const QString& name)
{
    if (name.isEmpty() || name.size() > 255) {
        return false;
    }
    const QStringList elements = name.split(u'.');
    if (elements.size() < 2) {
        return false;
    }
    for (const QString& element : elements) {
        if (element.isEmpty()) {
            return false;
        }
        for (qsizetype i = 0; i < element.size(); ++i) {
            if (!isNameCharacter(element.at(i), i == 0)) {
                return false;
            }
        }
    }
    return true;
}

QString ApplicationQuitAction::objectPath(const QString& applicationId)
{
    QString path = u'/' + applicationId;
    path.replace(u'.', u'/').replace(u'-', u'_');
    return path;
}

bool ApplicationQuitAction::activate(qint32 pid) const
{
    if (!m_bus.isConnected() || !isBusName(m_applicationId) || !ownerIs(pid) || !offersApplicationInterface()
        || !listsQuit()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_applicationId, objectPath(m_applicationId), applicationInterface, QStringLiteral("ActivateAction"));
    call.setAutoStartService(false);
    call << quitAction << QVariant::fromValue(QVariantList()) << QVariant::fromValue(QVariantMap());
    return m_bus.send(call);
}

// The name may belong to another copy of the application; its quit would not end this one.
bool ApplicationQuitAction::ownerIs(qint32 pid) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetConnectionUnixProcessID"));
    call << m_applicationId;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, replyTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toLongLong() == pid;
}

bool ApplicationQuitAction::offersApplicationInterface() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_applicationId,
                                                       objectPath(m_applicationId),
                                                       QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                       QStringLiteral("Introspect"));
    // A bus that starts applications on demand must not start one just to be asked.
    call.setAutoStartService(false);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, replyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    QXmlStreamReader xml(reply.arguments().constFirst().toString());
    while (xml.readNextStartElement()) {
        if (xml.name() == u"interface" && xml.attributes().value(QLatin1StringView("name")) == applicationInterface) {
            return true;
        }
        if (xml.name() != u"node") {
            xml.skipCurrentElement();
        }
    }
    return false;
}

// The application interface has no list of actions; applications that offer it beside
// org.gtk.Actions (every GApplication) list theirs there. Activating an action that does not
// exist is not an error for them, so without the list the action cannot be trusted.
bool ApplicationQuitAction::listsQuit() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_applicationId, objectPath(m_applicationId), actionsInterface, QStringLiteral("List"));
    call.setAutoStartService(false);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, replyTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toStringList().contains(quitAction);
}

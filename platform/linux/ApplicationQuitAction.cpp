/*
 * Asks an application over D-Bus to quit through its own action. activate() chains three
 * asynchronous questions (which process owns the bus name, which interfaces the object has, which
 * actions it lists) and sends the quit only when each reply passes its check. Each question is
 * sent from the callback of the one before, so the first failed check ends the chain with a false
 * answer; an error reply, a timeout included, fails its check. The callbacks hold copies of the
 * connection, the messages and the answer, not of this object, which may therefore be gone before
 * the replies come.
 */
#include "platform/linux/ApplicationQuitAction.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QXmlStreamReader>

namespace {

// Applies to each question, so the three in a row can take about 1.5 s before the answer comes.
constexpr int replyTimeoutMs = 500;
const auto applicationInterface = QStringLiteral("org.freedesktop.Application");
const auto actionsInterface = QStringLiteral("org.gtk.Actions");
const auto quitAction = QStringLiteral("quit");

// A digit is refused only at the start of an element: "org.a7" passes, "org.7a" does not.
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
    // D-Bus limits a bus name to 255 characters.
    if (name.isEmpty() || name.size() > 255) {
        return false;
    }
    // The split keeps empty parts, so a leading, trailing or doubled dot shows up below as an
    // empty element and fails the name.
    const QStringList elements = name.split(u'.');
    // A well-known bus name needs at least one dot: "editor" alone is refused.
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

// For example, "org.example.My-App" becomes "/org/example/My_App"; an object path may not contain
// a hyphen.
QString ApplicationQuitAction::objectPath(const QString& applicationId)
{
    QString path = u'/' + applicationId;
    path.replace(u'.', u'/').replace(u'-', u'_');
    return path;
}

namespace {

// Asks the question and hands the reply, or the error of a timeout, to the next step.
void ask(const QDBusConnection& bus, const QDBusMessage& question, std::function<void(const QDBusMessage&)> next)
{
    // The watcher has no parent and frees itself once the reply or the timeout has come.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(question, replyTimeoutMs));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, [next = std::move(next)](QDBusPendingCallWatcher* call) {
            // Deleted later rather than here, because the watcher is still emitting the signal
            // that runs this code.
            call->deleteLater();
            next(call->reply());
        });
}

} // namespace

void ApplicationQuitAction::activate(qint32 pid, Answer answer) const
{
    // Here the answer comes before activate() returns, so a caller must be ready for it during the
    // call.
    if (!m_bus.isConnected() || !isBusName(m_applicationId)) {
        answer(false);
        return;
    }
    const QDBusConnection bus = m_bus;
    const QDBusMessage introspect =
        applicationQuestion(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QDBusMessage list = applicationQuestion(actionsInterface, QStringLiteral("List"));
    QDBusMessage quit = applicationQuestion(applicationInterface, QStringLiteral("ActivateAction"));
    // The action's name, no parameters and no platform data: the method takes all three, so the
    // empty list and map must be sent too.
    quit << quitAction << QVariant::fromValue(QVariantList()) << QVariant::fromValue(QVariantMap());
    ask(bus, ownerQuestion(), [=](const QDBusMessage& owner) {
        // Checked first, so that another process holding the name is asked nothing further.
        if (!ownerIs(owner, pid)) {
            answer(false);
            return;
        }
        ask(bus, introspect, [=](const QDBusMessage& interfaces) {
            if (!offersApplicationInterface(interfaces)) {
                answer(false);
                return;
            }
            ask(bus, list, [=](const QDBusMessage& actions) {
                // True means only that the message was queued for sending; no reply to the quit is
                // awaited.
                answer(listsQuit(actions) && QDBusConnection(bus).send(quit));
            });
        });
    });
}

// The name may belong to another copy of the application; its quit would not end this one.
QDBusMessage ApplicationQuitAction::ownerQuestion() const
{
    // Goes to the bus itself, so it is answered even while the application hangs.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetConnectionUnixProcessID"));
    call << m_applicationId;
    return call;
}

QDBusMessage ApplicationQuitAction::applicationQuestion(const QString& interface, const QString& method) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_applicationId, objectPath(m_applicationId), interface, method);
    // A bus that starts applications on demand must not start one just to be asked.
    call.setAutoStartService(false);
    return call;
}

bool ApplicationQuitAction::ownerIs(const QDBusMessage& reply, qint32 pid)
{
    // Compared as 64-bit numbers, so that the unsigned id from the bus cannot wrap to a negative
    // one.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toLongLong() == pid;
}

bool ApplicationQuitAction::offersApplicationInterface(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    QXmlStreamReader xml(reply.arguments().constFirst().toString());
    while (xml.readNextStartElement()) {
        if (xml.name() == u"interface" && xml.attributes().value(QLatin1StringView("name")) == applicationInterface) {
            return true;
        }
        // The root node is entered so that its children can be read, while other interfaces are
        // skipped whole. Without the skip the reader would descend into an interface's methods and
        // stop at the first end tag.
        if (xml.name() != u"node") {
            xml.skipCurrentElement();
        }
    }
    return false;
}

// The application interface has no list of actions; applications that offer it beside
// org.gtk.Actions (every GApplication) list theirs there. Activating an action that does not
// exist is not an error for them, so without the list the action cannot be trusted.
bool ApplicationQuitAction::listsQuit(const QDBusMessage& reply)
{
    // The match is exact and case-sensitive: "Quit" or "app.quit" does not count.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toStringList().contains(quitAction);
}

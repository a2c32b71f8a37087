/*
 * Serves D-Bus calls by matching interface and member by hand, since a virtual object receives the
 * raw messages. introspect() supplies the XML that describes the object, and handleMessage()
 * answers the calls. Both look at whether an action list was given, so org.gtk.Actions is
 * described and answered under the same condition.
 */
#include "QuitActionObject.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

#include <unistd.h>

namespace {

const auto applicationInterface = QStringLiteral("org.freedesktop.Application");
const auto actionsInterface = QStringLiteral("org.gtk.Actions");

} // namespace

QuitActionObject::QuitActionObject(std::optional<QStringList> actions, int record, bool hangs)
    : m_actions(std::move(actions)), m_record(record), m_hangs(hangs)
{ }

QString QuitActionObject::introspect(const QString&) const
{
    // pause() returns after each handled signal, so it takes the loop to keep this call from
    // finishing.
    while (m_hangs) {
        // Signals still reach their handlers.
        ::pause();
    }
    QString xml = QStringLiteral(R"(<interface name="org.freedesktop.Application">
  <method name="Activate"><arg type="a{sv}" name="platform_data" direction="in"/></method>
  <method name="Open"><arg type="as" name="uris" direction="in"/><arg type="a{sv}" name="platform_data" direction="in"/></method>
  <method name="ActivateAction"><arg type="s" name="action_name" direction="in"/><arg type="av" name="parameter" direction="in"/><arg type="a{sv}" name="platform_data" direction="in"/></method>
</interface>
)");
    if (m_actions) {
        xml += QStringLiteral(R"(<interface name="org.gtk.Actions">
  <method name="List"><arg type="as" name="list" direction="out"/></method>
</interface>
)");
    }
    return xml;
}

bool QuitActionObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.interface() == actionsInterface && message.member() == QStringLiteral("List") && m_actions) {
        connection.send(message.createReply(QVariant::fromValue(*m_actions)));
        return true;
    }
    // Other interfaces are declined here, org.gtk.Actions among them when there is no list.
    if (message.interface() != applicationInterface) {
        return false;
    }
    if (message.member() == QStringLiteral("ActivateAction") && !message.arguments().isEmpty()) {
        const QString action = message.arguments().constFirst().toString();
        // An unlisted action gets its reply too; only the record and the exit depend on the list.
        connection.send(message.createReply());
        if (action == QStringLiteral("quit") && m_actions && m_actions->contains(action)) {
            static const char line[] = "action\n";
            [[maybe_unused]] const ssize_t written = ::write(m_record, line, sizeof line - 1);
            // The zero timer quits from the event loop, after this handler has returned.
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return true;
    }
    connection.send(message.createReply());
    return message.member() == QStringLiteral("Activate") || message.member() == QStringLiteral("Open");
}

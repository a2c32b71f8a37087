#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <map>
#include <memory>

// A private D-Bus daemon of the test's own with python3-dbusmock templates on it, so a test
// talks to a real peer and never to the machine's buses. Everything it starts it stops by pid
// when destroyed. Waits are on bus events, with generous limits.
class DbusMockSession
{
public:
    enum class Bus { Session, System };
    // Who may connect: the user running the test, as on a desktop's session bus, or every user
    // of the machine, so that a test can call as another one.
    enum class Users { Owner, Everyone };

    // Starts the bus; isRunning() tells whether that worked.
    explicit DbusMockSession(Users users = Users::Owner);
    ~DbusMockSession();
    DbusMockSession(const DbusMockSession&) = delete;
    DbusMockSession& operator=(const DbusMockSession&) = delete;

    bool isRunning() const { return m_control.isConnected(); }
    QString address() const { return m_address; }

    // Runs `python3 -m dbusmock -t <template>` on this bus (with --system for Bus::System; the
    // template then finds this bus as its system bus) and waits until it owns busName. The
    // parameters, when given, are the template's JSON parameters.
    bool startTemplate(const QString& templateName,
                       const QString& busName,
                       Bus bus = Bus::Session,
                       const QString& parameters = {});
    // Runs a bare mock object (`python3 -m dbusmock <busName> <objectPath> <interface>`) on this
    // bus and waits until it owns busName; its methods and properties are added through Mock.
    bool startMock(const QString& busName, const QString& objectPath, const QString& interface);
    // Stops the template that owns busName and waits until the name is gone.
    bool stopTemplate(const QString& busName);

    // A connection to this bus of the caller's own, under a name no other session uses.
    QDBusConnection connection(const QString& role);
    // The connection the session itself calls through; it owns no name.
    QDBusConnection controlConnection() const { return m_control; }

    // Calls a method of the org.freedesktop.DBus.Mock interface at the object and returns the
    // reply, an error message when the call failed.
    QDBusMessage callMock(const QString& busName,
                          const QString& objectPath,
                          const QString& method,
                          const QVariantList& arguments = {});
    // The arguments of each recorded call of the method, oldest first. Arrays of strings come
    // as QStringList, maps of strings to variants as QVariantMap.
    QList<QVariantList> methodCalls(const QString& busName, const QString& objectPath, const QString& method);
    // Has the template emit the signal from the object (Mock.EmitSignal).
    bool emitSignal(const QString& busName,
                    const QString& objectPath,
                    const QString& interface,
                    const QString& name,
                    const QString& signature,
                    const QVariantList& arguments);

private:
    bool startMockProcess(const QStringList& mockArguments, const QString& busName);
    bool waitForName(const QString& busName, bool owned, QProcess* process);
    static void stop(QProcess& process);

    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QDBusConnection m_control;
    QStringList m_connectionNames;
    std::map<QString, std::unique_ptr<QProcess>> m_templates;
};

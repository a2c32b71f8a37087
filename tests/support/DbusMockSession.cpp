/*
 * Starts a dbus-daemon from a generated configuration, reads its address from its output and runs
 * python dbusmock processes against it, one for each bus name. The session's own calls and its
 * checks of name ownership go through m_control, which is connected last in the constructor. If an
 * earlier step fails, m_control stays unconnected and startMockProcess refuses to start anything.
 * Starting and stopping a mock both block until the bus confirms the change of name or a time
 * limit passes.
 */
#include "tests/support/DbusMockSession.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QVariantMap>

namespace {

// Bounds each single wait, not a whole operation: starting a mock may wait this long for the
// process and again for its name.
constexpr int startLimitMs = 20000;
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// Without service folders nothing on the machine can be activated on this bus, so a name is
// owned only when a test started its owner. A bus for every user listens on an abstract socket,
// which no folder's permissions keep them from.
QString configuration(const QString& socketFolder, DbusMockSession::Users users)
{
    const bool everyone = users == DbusMockSession::Users::Everyone;
    // The two-argument arg() fills both places in one pass, so a percent sign in the folder path
    // is not taken for a placeholder. With unix:dir= the daemon creates its socket inside the
    // folder; with unix:abstract= the path is only a unique name.
    return QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">%2
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
        .arg(everyone ? QStringLiteral("unix:abstract=") + socketFolder : QStringLiteral("unix:dir=") + socketFolder,
             everyone ? QStringLiteral("\n    <allow user=\"*\"/>") : QString());
}

// A map nested in a variant arrives as a QDBusArgument that is still to be read, and is unpacked
// here. Other values pass through unchanged, so an array of structures, for one, stays a
// QDBusArgument for the caller to read.
QVariant plainValue(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return value;
    }
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentType() == QDBusArgument::MapType) {
        return qdbus_cast<QVariantMap>(argument);
    }
    return value;
}

} // namespace

// QDBusConnection has no default constructor, so m_control begins as an unconnected one. Each
// early return below leaves it so, and isRunning() then reports false.
DbusMockSession::DbusMockSession(Users users) : m_control(QString())
{
    if (!m_folder.isValid()) {
        qWarning("DbusMockSession: no temporary folder");
        return;
    }
    const QString configPath = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration(m_folder.path(), users).toUtf8()) < 0) {
        qWarning("DbusMockSession: cannot write the bus configuration");
        return;
    }
    // Closing writes out the buffered text, which the daemon must find when it opens the file.
    config.close();
    // Its standard error is kept: as root in a container it always complains about its file limit.
    m_daemon.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // waitForReadyRead can return with part of a line, so this repeats until a whole line is
    // there. It gives up when the daemon exits or stays silent for the limit.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(startLimitMs)) { }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        qWarning("DbusMockSession: dbus-daemon did not start: %s", m_daemon.readAllStandardError().constData());
        return;
    }
    // Has to follow the reading of the address, which connection() uses both to connect and to
    // form the name.
    m_control = connection(QStringLiteral("control"));
}

DbusMockSession::~DbusMockSession()
{
    // The mocks stop first, while their bus still runs, then the connections are dropped, and the
    // daemon goes last.
    for (auto& [name, process] : m_templates) {
        stop(*process);
    }
    m_templates.clear();
    for (const QString& name : std::as_const(m_connectionNames)) {
        QDBusConnection::disconnectFromBus(name);
    }
    stop(m_daemon);
}

bool DbusMockSession::startTemplate(const QString& templateName,
                                    const QString& busName,
                                    Bus bus,
                                    const QString& parameters)
{
    QStringList arguments;
    if (bus == Bus::System) {
        arguments << QStringLiteral("--system");
    }
    arguments << QStringLiteral("-t") << templateName;
    if (!parameters.isEmpty()) {
        arguments << QStringLiteral("-p") << parameters;
    }
    return startMockProcess(arguments, busName);
}

bool DbusMockSession::startMock(const QString& busName, const QString& objectPath, const QString& interface)
{
    return startMockProcess({busName, objectPath, interface}, busName);
}

bool DbusMockSession::startMockProcess(const QStringList& mockArguments, const QString& busName)
{
    // The bus name is the key of m_templates, so a second mock under the same name is refused and
    // the first keeps running.
    if (!isRunning() || m_templates.count(busName) > 0) {
        return false;
    }
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables name this one bus, so a mock started with --system also ends up here and not
    // on the machine's system bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Another python3 may come first on PATH without the module.
    process->start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + mockArguments);
    // A started process has not yet connected to the bus; only owning the name shows that it can
    // be called. Passing the process ends the wait early if it exits.
    const bool owned = process->waitForStarted(startLimitMs) && waitForName(busName, true, process.get());
    if (!owned) {
        qWarning("DbusMockSession: %s did not take %s", qPrintable(mockArguments.join(u' ')), qPrintable(busName));
        // Stopped explicitly, because destroying a QProcess that still runs kills it with a
        // warning.
        stop(*process);
        return false;
    }
    m_templates.emplace(busName, std::move(process));
    return true;
}

bool DbusMockSession::stopTemplate(const QString& busName)
{
    const auto found = m_templates.find(busName);
    if (found == m_templates.end()) {
        return false;
    }
    stop(*found->second);
    m_templates.erase(found);
    // The process has already ended, so only the bus is watched, until the daemon has released the
    // name.
    return waitForName(busName, false, nullptr);
}

QDBusConnection DbusMockSession::connection(const QString& role)
{
    // Qt keeps connection names for the whole process. Adding the address keeps the "control"
    // connections of two sessions apart, while asking for the same role twice gives the same
    // connection.
    const QString name = role + u'@' + m_address;
    if (!m_connectionNames.contains(name)) {
        m_connectionNames.append(name);
    }
    return QDBusConnection::connectToBus(m_address, name);
}

QDBusMessage DbusMockSession::callMock(const QString& busName,
                                       const QString& objectPath,
                                       const QString& method,
                                       const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(busName, objectPath, mockInterface, method);
    call.setArguments(arguments);
    // QDBus::Block waits without running the event loop, so no slots of the test run meanwhile. A
    // timeout comes back as an error message too.
    return m_control.call(call, QDBus::Block, startLimitMs);
}

QList<QVariantList>
DbusMockSession::methodCalls(const QString& busName, const QString& objectPath, const QString& method)
{
    QList<QVariantList> calls;
    // A failed request and a method never called both give an empty list; only the failure prints
    // a warning.
    const QDBusMessage reply = callMock(busName, objectPath, QStringLiteral("GetMethodCalls"), {method});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qWarning("DbusMockSession: GetMethodCalls failed: %s", qPrintable(reply.errorMessage()));
        return calls;
    }
    // a(tav): the time of each call and its arguments
    const auto recorded = reply.arguments().constFirst().value<QDBusArgument>();
    // QDBusArgument is read like a stream: each begin needs its matching end, and the time must be
    // taken out, though unused, to reach the arguments after it.
    recorded.beginArray();
    while (!recorded.atEnd()) {
        qulonglong time = 0;
        QVariantList arguments;
        recorded.beginStructure();
        recorded >> time >> arguments;
        recorded.endStructure();
        for (QVariant& argument : arguments) {
            argument = plainValue(argument);
        }
        calls.append(arguments);
    }
    recorded.endArray();
    return calls;
}

bool DbusMockSession::emitSignal(const QString& busName,
                                 const QString& objectPath,
                                 const QString& interface,
                                 const QString& name,
                                 const QString& signature,
                                 const QVariantList& arguments)
{
    const QDBusMessage reply = callMock(busName,
                                        objectPath,
                                        QStringLiteral("EmitSignal"),
                                        {interface, name, signature, QVariant::fromValue(arguments)});
    // True means that the mock accepted the request, not that a receiver has already handled the
    // signal.
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool DbusMockSession::waitForName(const QString& busName, bool owned, QProcess* process)
{
    QDBusServiceWatcher watcher(busName,
                                m_control,
                                owned ? QDBusServiceWatcher::WatchForRegistration
                                      : QDBusServiceWatcher::WatchForUnregistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    if (process) {
        // A mock that exits early, for instance on a bad template name, ends the wait at once
        // instead of using up the time limit.
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    }
    QTimer::singleShot(startLimitMs, &loop, &QEventLoop::quit);
    const auto isOwned = [&] { return m_control.interface()->isServiceRegistered(busName).value(); };
    // The watcher is in place before the check, so a change after it is not missed.
    if (isOwned() != owned) {
        loop.exec();
    }
    // The loop may have ended through the name change, the exit of the process or the timer, so
    // the bus is asked again.
    return isOwned() == owned;
}

// Asks the process to terminate and kills it only if it outlasts the limit. The second wait lets
// QProcess collect the killed process. One that never started or has already ended is left alone.
void DbusMockSession::stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(startLimitMs)) {
        process.kill();
        process.waitForFinished(startLimitMs);
    }
}

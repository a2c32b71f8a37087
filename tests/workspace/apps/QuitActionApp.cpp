// An application that offers a quit action on the session bus under the name given as its
// argument. SIGTERM only notes "signal" in its record, so a signal is never taken for the action.
//
// DORVANQUIST_TEST_ACTIONS lists its actions, comma-separated; unset, it offers no list.
// DORVANQUIST_TEST_OFF_BUS set keeps it off the bus. DORVANQUIST_TEST_HANG set makes it hang
// for good when it is first asked about its object, as an application stuck in a dialog does.

#include "QuitActionObject.h"
#include "TestAppSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <csignal>

namespace {

int record = -1;

void noteTerminate(int)
{
    static const char line[] = "signal\n";
    [[maybe_unused]] const ssize_t written = ::write(record, line, sizeof line - 1);
}

std::optional<QStringList> actions()
{
    if (!qEnvironmentVariableIsSet("DORVANQUIST_TEST_ACTIONS")) {
        return std::nullopt;
    }
    return qEnvironmentVariable("DORVANQUIST_TEST_ACTIONS").split(u',', Qt::SkipEmptyParts);
}

} // namespace

int main(int argc, char** argv)
{
    ::alarm(TestAppSupport::lifetimeSeconds);
    record = TestAppSupport::openRecord();
    struct sigaction action = {};
    action.sa_handler = noteTerminate;
    ::sigaction(SIGTERM, &action, nullptr);

    QCoreApplication application(argc, argv);
    const QString name = application.arguments().value(1);
    QuitActionObject object(actions(), record, qEnvironmentVariableIsSet("DORVANQUIST_TEST_HANG"));
    if (!qEnvironmentVariableIsSet("DORVANQUIST_TEST_OFF_BUS")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QString path = u'/' + name;
        path.replace(u'.', u'/').replace(u'-', u'_');
        bus.registerVirtualObject(path, &object);
        // A second copy finds the name taken and runs without it.
        bus.registerService(name);
    }
    TestAppSupport::announceReady();
    return application.exec();
}

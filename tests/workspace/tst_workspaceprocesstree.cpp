#include "platform/linux/ProcessSnapshot.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const std::string program = "/opt/app/bin/app";
const std::string runner = "/usr/bin/python3";
const std::string entry = "/usr/share/applications/org.example.App.desktop";
const QByteArray unit = "0::/user.slice/user@1000.service/app.slice/app-gnome-org.example.App-5.scope\n";
const QByteArray session = "0::/user.slice/user-1000.slice/session-2.scope\n";

// One process as /proc shows it: "pid ppid state exe", then its cgroup and environment.
struct Process
{
    QByteArray stat;
    QByteArray executable;
    QByteArray cgroup;
    QByteArray environment;
};

Process process(int pid,
                int parent,
                const QByteArray& executable,
                const QByteArray& cgroup = session,
                const QByteArray& environment = QByteArray(),
                char state = 'S')
{
    const QByteArray stat = QByteArray::number(pid) + " (name) " + state + ' ' + QByteArray::number(parent)
        + " 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 " + QByteArray::number(1000 + pid) + " 0 0\n";
    return {stat, executable, cgroup, environment};
}

// A launch environment among others, as GIO leaves it.
QByteArray launchedBy(const std::string& file, int pid)
{
    return QByteArray("HOME=/home/u\0GIO_LAUNCHED_DESKTOP_FILE=", 39) + QByteArray::fromStdString(file)
        + QByteArray("\0GIO_LAUNCHED_DESKTOP_FILE_PID=", 31) + QByteArray::number(pid) + QByteArray("\0LANG=C\0", 8);
}

// Writes the process's folder under the given /proc: its stat, cgroup and environment files
// (no environment file for a null one) and its exe link.
bool writeProcess(const QString& proc, const Process& p, const QString& folderName = QString())
{
    const QString folder =
        proc + u'/' + (folderName.isEmpty() ? QString::fromLatin1(p.stat.left(p.stat.indexOf(' '))) : folderName);
    if (!QDir().mkpath(folder)) {
        return false;
    }
    for (const auto& [name, text] : {std::pair{"stat", p.stat}, {"cgroup", p.cgroup}, {"environ", p.environment}}) {
        if (text.isNull()) {
            continue;
        }
        QFile file(folder + u'/' + QLatin1StringView(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            return false;
        }
    }
    return QFile::link(QString::fromUtf8(p.executable), folder + QStringLiteral("/exe"));
}

} // namespace

Q_DECLARE_METATYPE(Process)
Q_DECLARE_METATYPE(QList<Process>)

// Which processes are an application's own, over process folders written as the kernel shows
// them: the unit a desktop starts an application in cannot be made without a session's systemd.
class TestWorkspaceProcessTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instances_data();
    void instances();
    void knownProcesses_data();
    void knownProcesses();
};

void TestWorkspaceProcessTree::instances_data()
{
    QTest::addColumn<QList<Process>>("processes");
    QTest::addColumn<QList<qint32>>("instances");

    const QByteArray app = QByteArray::fromStdString(program);
    const QByteArray python = QByteArray::fromStdString(runner);
    QTest::addRow("launched by GIO, whatever it runs")
        << QList<Process>{process(100, 1, "/usr/bin/other", session, launchedBy(entry, 100))} << QList<qint32>{100};
    QTest::addRow("inherited the launch, another program")
        << QList<Process>{process(101, 1, "/usr/bin/viewer", session, launchedBy(entry, 100))} << QList<qint32>{};
    QTest::addRow("launched from another entry")
        << QList<Process>{process(102, 1, "/usr/bin/other", session, launchedBy("/x/other.desktop", 102))}
        << QList<qint32>{};
    QTest::addRow("the entry's program") << QList<Process>{process(103, 1, app)} << QList<qint32>{103};
    QTest::addRow("the entry's program, replaced on disk")
        << QList<Process>{process(104, 1, app + " (deleted)")} << QList<qint32>{104};
    QTest::addRow("its runner in its unit") << QList<Process>{process(105, 1, python, unit)} << QList<qint32>{105};
    QTest::addRow("its runner elsewhere") << QList<Process>{process(106, 1, python, session)} << QList<qint32>{};
    QTest::addRow("another program in its unit")
        << QList<Process>{process(107, 1, "/usr/bin/viewer", unit)} << QList<qint32>{};
    QTest::addRow("children of one copy are that copy")
        << QList<Process>{process(110, 1, "/usr/bin/other", unit, launchedBy(entry, 110)),
                          process(111, 110, app, unit, launchedBy(entry, 110)),
                          process(112, 111, "/usr/bin/viewer", unit, launchedBy(entry, 110))}
        << QList<qint32>{110};
    QTest::addRow("two copies") << QList<Process>{process(120, 1, app), process(121, 1, app)}
                                << QList<qint32>{120, 121};
    QTest::addRow("ended") << QList<Process>{process(130, 1, app, session, QByteArray(), 'Z')} << QList<qint32>{};
    QTest::addRow("a child whose parent ended")
        << QList<Process>{process(140, 1, app, session, QByteArray(), 'Z'), process(141, 140, app)}
        << QList<qint32>{141};
}

void TestWorkspaceProcessTree::instances()
{
    QFETCH(QList<Process>, processes);
    QFETCH(QList<qint32>, instances);
    QTemporaryDir proc;
    QVERIFY(proc.isValid());
    // Entries that are no process are passed over.
    QVERIFY(QDir(proc.path()).mkdir(QStringLiteral("self")));
    for (const Process& p : processes) {
        QVERIFY(writeProcess(proc.path(), p));
    }
    ProcessSnapshot::Criteria criteria;
    criteria.programs = {program};
    criteria.applicationId = "org.example.App";
    criteria.unitPrograms = {program, runner};
    criteria.desktopFiles = {entry};

    const ProcessSnapshot snapshot(QFile::encodeName(proc.path()).constData());

    QList<qint32> found;
    for (const ProcessTable::Stat& stat : snapshot.instances(criteria)) {
        found.append(stat.pid);
        QCOMPARE(stat.startTime, quint64(1000 + stat.pid));
    }
    QCOMPARE(found, instances);
    QCOMPARE(snapshot.size(), std::size_t(processes.size()));
}

// A snapshot that knows what earlier ones read reads a process's environment again only when it
// may have changed: after an exec, or when the pid is another process's.
void TestWorkspaceProcessTree::knownProcesses_data()
{
    QTest::addColumn<Process>("first");
    QTest::addColumn<Process>("second");
    // Whether the second process has a folder of its own (the pid was reused).
    QTest::addColumn<bool>("newFolder");
    QTest::addColumn<bool>("isInstance");

    const QByteArray plain("HOME=/home/u\0", 13);
    const QByteArray launched = launchedBy(entry, 40);
    // GIO's launch helper sets the environment and then runs the application in its place.
    QTest::addRow("an exec") << process(40, 1, "/usr/libexec/gio-launch-desktop", session, plain)
                             << process(40, 1, QByteArray::fromStdString(runner), session, launched) << false << true;
    QTest::addRow("a reused pid, same program")
        << process(40, 1, QByteArray::fromStdString(runner), session, plain)
        << process(40, 1, QByteArray::fromStdString(runner), session, launched) << true << true;
    QTest::addRow("an environment that could not be read")
        << process(40, 1, QByteArray::fromStdString(runner), session, QByteArray())
        << process(40, 1, QByteArray::fromStdString(runner), session, launched) << false << true;
    // Nothing but an exec changes what a process was started with.
    QTest::addRow("the same process") << process(40, 1, QByteArray::fromStdString(runner), session, launched)
                                      << process(40, 1, QByteArray::fromStdString(runner), session, plain) << false
                                      << true;
}

void TestWorkspaceProcessTree::knownProcesses()
{
    QFETCH(Process, first);
    QFETCH(Process, second);
    QFETCH(bool, newFolder);
    QFETCH(bool, isInstance);
    QTemporaryDir proc;
    QVERIFY(proc.isValid());
    const QByteArray procPath = QFile::encodeName(proc.path());
    QVERIFY(writeProcess(proc.path(), first));
    ProcessSnapshot::Criteria criteria;
    criteria.desktopFiles = {entry};
    ProcessSnapshot::KnownProcesses known;
    const bool firstIsInstance = first.environment.contains("GIO_LAUNCHED");
    QCOMPARE(ProcessSnapshot(procPath.constData(), &known).instances(criteria).size(), std::size_t(firstIsInstance));

    // A new folder is made before the old one goes, so that it cannot get the old one's inode.
    const QString folder = proc.filePath(QStringLiteral("40"));
    if (newFolder) {
        QVERIFY(writeProcess(proc.path(), second, QStringLiteral("40.new")));
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().rename(folder + QStringLiteral(".new"), folder));
    } else {
        QFile::remove(folder + QStringLiteral("/exe"));
        QVERIFY(QFile::link(QString::fromUtf8(second.executable), folder + QStringLiteral("/exe")));
        QFile environment(folder + QStringLiteral("/environ"));
        QVERIFY(environment.open(QIODevice::WriteOnly | QIODevice::Truncate));
        environment.write(second.environment);
    }

    std::vector<ProcessTable::Stat> found = ProcessSnapshot(procPath.constData(), &known).instances(criteria);
    QCOMPARE(found.size(), std::size_t(isInstance));
    if (isInstance) {
        QCOMPARE(found.front().pid, 40);
    }
    // Gone from /proc, gone from what is known.
    QVERIFY(QDir(folder).removeRecursively());
    QCOMPARE(ProcessSnapshot(procPath.constData(), &known).size(), std::size_t(0));
    QVERIFY(known.empty());
}

DORVANQUIST_TEST_GUILESS_MAIN(TestWorkspaceProcessTree)
#include "tst_workspaceprocesstree.moc"

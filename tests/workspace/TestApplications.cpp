/*
 * Gives a test its own place for desktop entries, starts helper programs and ends the processes it
 * knows of. Programs report back through files: expectReady() or expectRecord() puts a path into
 * the environment, which a program started afterwards inherits, and waitForReady() or recordOf()
 * reads the file. Processes are tracked in two lists, those started directly and those known only
 * by a reported pid, and endAll() empties both.
 */
#include "TestApplications.h"

#include "platform/linux/ProcRunningApplication.h"
#include "platform/linux/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace {

constexpr int waitMs = 30000;

} // namespace

TestApplications::TestApplications()
{
    // An empty folder replaces the system-wide data directories, so installed applications do not
    // turn up among the test's own entries.
    const QString dataDirs = m_folder.filePath(QStringLiteral("data-dirs"));
    QDir().mkpath(dataDirs);
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDirs));
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                  + QStringLiteral("/applications"));
    // Inherited from a desktop that launched the test, it would tie the test's children to it.
    qunsetenv("GIO_LAUNCHED_DESKTOP_FILE");
    qunsetenv("GIO_LAUNCHED_DESKTOP_FILE_PID");
}

TestApplications::~TestApplications()
{
    endAll();
}

QString TestApplications::terminatingApp()
{
    return QStringLiteral(DORVANQUIST_TERMINATING_APP);
}

QString TestApplications::stubbornApp()
{
    return QStringLiteral(DORVANQUIST_STUBBORN_APP);
}

QString TestApplications::forkingApp()
{
    return QStringLiteral(DORVANQUIST_FORKING_APP);
}

QString TestApplications::detachingApp()
{
    return QStringLiteral(DORVANQUIST_DETACHING_APP);
}

QString TestApplications::quitActionApp()
{
    return QStringLiteral(DORVANQUIST_QUIT_ACTION_APP);
}

QString TestApplications::trampoline()
{
    return QStringLiteral(DORVANQUIST_TRAMPOLINE);
}

QString TestApplications::writeEntry(const QString& fileName, const QStringList& lines)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/applications/") + fileName;
    // fileName may contain a folder: "sub/a.desktop" needs applications/sub to exist before the
    // file can be opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    const QStringList all = QStringList{QStringLiteral("[Desktop Entry]"),
                                        QStringLiteral("Type=Application"),
                                        QStringLiteral("Name=") + fileName}
        + lines;
    file.write((all.join(u'\n') + u'\n').toUtf8());
    return path;
}

QString TestApplications::expectReady()
{
    // The counter is shared with expectRecord(), so names never repeat within one object: ready-1,
    // then record-2. The file is not created here, because its appearance is the signal
    // waitForReady() waits for.
    const QString path = m_folder.filePath(QStringLiteral("ready-%1").arg(++m_files));
    qputenv("DORVANQUIST_TEST_READY_FILE", QFile::encodeName(path));
    return path;
}

QString TestApplications::expectRecord()
{
    const QString path = m_folder.filePath(QStringLiteral("record-%1").arg(++m_files));
    qputenv("DORVANQUIST_TEST_RECORD_FILE", QFile::encodeName(path));
    return path;
}

QStringList TestApplications::recordOf(const QString& recordFile)
{
    QFile file(recordFile);
    // A file that was never written gives the same empty list as one without any lines.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QList<qint32> TestApplications::waitForReady(const QString& readyFile)
{
    if (!QTest::qWaitFor([&] { return QFile::exists(readyFile); }, waitMs)) {
        return {};
    }
    QFile file(readyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<qint32> pids;
    // simplified() turns line breaks and runs of blanks into single spaces, so "12 34\n" yields 12
    // and 34.
    for (const QByteArray& word : file.readAll().simplified().split(' ')) {
        const qint32 pid = word.toInt();
        // The start time now pins the process, so ending it later cannot hit a reused pid.
        if (const std::optional<ProcessTable::Stat> stat = ProcessTable::stat(pid)) {
            m_started.push_back(
                std::make_shared<ProcRunningApplication>(pid, stat->startTime, QString(), QDBusConnection(QString())));
        }
        // A pid without a readable stat is still returned to the caller, but endAll() will not
        // track it.
        pids.append(pid);
    }
    return pids;
}

QProcess& TestApplications::startChild(const QString& program)
{
    auto child = std::make_unique<QProcess>();
    child->setProgram(program);
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->start();
    m_children.push_back(std::move(child));
    // The list holds pointers, so the reference stays valid as more children are added, until
    // endAll() clears them.
    return *m_children.back();
}

bool TestApplications::endAll()
{
    // All are told to end before any waiting starts, so they share one limit of 30 s instead of
    // taking up to 30 s each.
    for (const auto& process : m_started) {
        process->forceTerminate();
    }
    const bool ended = QTest::qWaitFor(
        [this] {
            return std::all_of(
                m_started.begin(), m_started.end(), [](const auto& process) { return process->isTerminated(); });
        },
        waitMs);
    // Cleared even after a timeout, so a second call, such as the destructor's, does not wait for
    // the same processes again.
    m_started.clear();
    for (const auto& child : m_children) {
        child->kill();
        child->waitForFinished(waitMs);
    }
    m_children.clear();
    // Speaks only for the processes reported by pid; with none of them it is true. Direct children
    // are killed and waited for without affecting it.
    return ended;
}

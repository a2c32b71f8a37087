#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class ProcRunningApplication;

// The small programs the workspace tests run, their desktop entries in the test's own
// XDG_DATA_HOME, and every process a test starts, ended again by endAll().
class TestApplications
{
public:
    // Sets XDG_DATA_DIRS to an empty folder: make it before GIO is first used, GIO keeps the
    // folders it has seen.
    TestApplications();
    ~TestApplications();

    // Exits on SIGTERM.
    static QString terminatingApp();
    // Notes SIGTERM in its record and keeps running.
    static QString stubbornApp();
    // Runs as three processes.
    static QString forkingApp();
    // Opens the program given as argument as a process of its own that init adopts.
    static QString detachingApp();
    // Quits through its D-Bus action, given its bus name as argument.
    static QString quitActionApp();
    // Executes its arguments.
    static QString trampoline();

    // Writes applications/<fileName> with a [Desktop Entry] of these lines and a Name; the path.
    static QString writeEntry(const QString& fileName, const QStringList& lines);
    QString folder() const { return m_folder.path(); }

    // A fresh ready file, named to the applications started from now on.
    QString expectReady();
    // A fresh record file, likewise.
    QString expectRecord();
    static QStringList recordOf(const QString& recordFile);

    // The pids in the ready file, once it is written; empty when it never is. Each is ended by
    // endAll().
    QList<qint32> waitForReady(const QString& readyFile);
    // Started as a child of the test, not through GIO.
    QProcess& startChild(const QString& program);

    // Kills every process started since the last call, and waits until each has ended.
    bool endAll();

private:
    QTemporaryDir m_folder;
    int m_files = 0;
    std::vector<std::shared_ptr<ProcRunningApplication>> m_started;
    std::vector<std::unique_ptr<QProcess>> m_children;
};

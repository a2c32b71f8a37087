#pragma once

#include "platform/RunningApplication.h"

#include <QDBusConnection>
#include <QString>

// A running instance as a process in /proc. The pid and the process's start time together name
// it, so once its process has gone, a new process given the same pid is never taken for it.
class ProcRunningApplication final : public RunningApplication
{
public:
    // The start time is field 22 of /proc/PID/stat; the session bus carries the quit action.
    ProcRunningApplication(qint32 pid, quint64 startTime, QString applicationId, QDBusConnection bus);

    qint32 processIdentifier() const override { return m_process.pid; }
    // The application's own quit action where it offers one, else SIGTERM.
    void terminate(Answer answer) override;
    // SIGKILL.
    bool forceTerminate() override;
    // Gone, a zombie, or its pid now names a process started at another time.
    bool isTerminated() const override;

private:
    // What names the process: copied into requests that outlive the object.
    struct Process
    {
        qint32 pid;
        quint64 startTime;

        bool hasEnded() const;
        bool sendSignal(int signal) const;
    };

    Process m_process;
    QString m_applicationId;
    QDBusConnection m_bus;
};

#include "platform/linux/ProcRunningApplication.h"

#include "platform/linux/ApplicationQuitAction.h"
#include "platform/linux/ProcessTable.h"

// glibc 2.36 declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}
#include <unistd.h>

#include <cerrno>
#include <csignal>

ProcRunningApplication::ProcRunningApplication(qint32 pid,
                                               quint64 startTime,
                                               QString applicationId,
                                               QDBusConnection bus)
    : m_pid(pid), m_startTime(startTime), m_applicationId(std::move(applicationId)), m_bus(std::move(bus))
{ }

bool ProcRunningApplication::isTerminated() const
{
    const std::optional<ProcessTable::Stat> stat = ProcessTable::stat(m_pid);
    return !stat || stat->hasEnded() || stat->startTime != m_startTime;
}

bool ProcRunningApplication::terminate()
{
    if (isTerminated()) {
        return false;
    }
    if (ApplicationQuitAction(m_bus, m_applicationId).activate(m_pid)) {
        return true;
    }
    return sendSignal(SIGTERM);
}

bool ProcRunningApplication::forceTerminate()
{
    return sendSignal(SIGKILL);
}

bool ProcRunningApplication::sendSignal(int signal) const
{
    // The descriptor holds on to the process it was opened for: checked after opening, the
    // identity stays true until the signal is sent, even if the process ends in between.
    const int process = ::pidfd_open(m_pid, 0);
    if (process < 0) {
        return errno == ENOSYS && !isTerminated() && ::kill(m_pid, signal) == 0;
    }
    const bool sent = !isTerminated() && ::pidfd_send_signal(process, signal, nullptr, 0) == 0;
    ::close(process);
    return sent;
}

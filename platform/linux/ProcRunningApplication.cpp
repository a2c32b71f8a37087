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
    : m_process{pid, startTime}, m_applicationId(std::move(applicationId)), m_bus(std::move(bus))
{ }

bool ProcRunningApplication::isTerminated() const
{
    return m_process.hasEnded();
}

void ProcRunningApplication::terminate(Answer answer)
{
    if (m_process.hasEnded()) {
        answer(false);
        return;
    }
    ApplicationQuitAction(m_bus, m_applicationId)
        .activate(m_process.pid, [process = m_process, answer = std::move(answer)](bool sent) {
            answer(sent || process.sendSignal(SIGTERM));
        });
}

bool ProcRunningApplication::forceTerminate()
{
    return m_process.sendSignal(SIGKILL);
}

bool ProcRunningApplication::Process::hasEnded() const
{
    const std::optional<ProcessTable::Stat> stat = ProcessTable::stat(pid);
    return !stat || stat->hasEnded() || stat->startTime != startTime;
}

bool ProcRunningApplication::Process::sendSignal(int signal) const
{
    // The descriptor holds on to the process it was opened for: checked after opening, the
    // identity stays true until the signal is sent, even if the process ends in between.
    const int process = ::pidfd_open(pid, 0);
    if (process < 0) {
        return errno == ENOSYS && !hasEnded() && ::kill(pid, signal) == 0;
    }
    const bool sent = !hasEnded() && ::pidfd_send_signal(process, signal, nullptr, 0) == 0;
    ::close(process);
    return sent;
}

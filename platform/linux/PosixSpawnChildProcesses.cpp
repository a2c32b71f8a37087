#include "platform/linux/PosixSpawnChildProcesses.h"

#include "platform/MainQueue.h"
#include "platform/linux/ToolProcess.h"

#include <QSocketNotifier>
#include <QTimer>

// glibc 2.36 declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One running tool: its captured stream is read as it comes, and its exit is seen through its
// pidfd (or, on a kernel without pidfds, by looking now and then).
class ToolWatch final : public QObject
{
public:
    ToolWatch(ToolProcess process, MainQueue& queue, ChildProcesses::Completion completion, QObject* parent)
        : QObject(parent), m_process(std::move(process)), m_queue(queue), m_completion(std::move(completion))
    {
        m_readEnd = m_process.takeReadEnd();
        if (m_readEnd >= 0) {
            ::fcntl(m_readEnd, F_SETFL, ::fcntl(m_readEnd, F_GETFL) | O_NONBLOCK);
            m_output = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
            connect(m_output, &QSocketNotifier::activated, this, &ToolWatch::readOutput);
        }
        m_pidfd = ::pidfd_open(m_process.pid(), 0);
        if (m_pidfd >= 0) {
            m_exit = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
            connect(m_exit, &QSocketNotifier::activated, this, &ToolWatch::lookForExit);
        } else {
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, &ToolWatch::lookForExit);
            poll->start(50);
        }
    }

    ~ToolWatch() override
    {
        if (m_readEnd >= 0) {
            ::close(m_readEnd);
        }
        if (m_pidfd >= 0) {
            ::close(m_pidfd);
        }
    }

private:
    void readOutput()
    {
        if (readAvailable()) {
            closeOutput();
            finishWhenDone();
        }
    }

    // Reads what the stream holds; whether it has ended.
    bool readAvailable()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(m_readEnd, buffer, sizeof buffer);
            if (count > 0) {
                m_result.output.append(buffer, count);
                continue;
            }
            if (count < 0 && errno == EINTR) {
                continue;
            }
            return !(count < 0 && errno == EAGAIN);
        }
    }

    void closeOutput()
    {
        delete m_output;
        m_output = nullptr;
        ::close(std::exchange(m_readEnd, -1));
    }

    void lookForExit()
    {
        if (m_exited) {
            return;
        }
        if (const std::optional<int> status = m_process.reapIfExited()) {
            m_result.status = *status;
            m_exited = true;
            delete m_exit;
            m_exit = nullptr;
            // What the tool wrote is in the pipe by now. A program it left running may hold
            // the stream open for as long as it runs, and is not waited for.
            if (m_readEnd >= 0) {
                readAvailable();
                closeOutput();
            }
            finishWhenDone();
        }
    }

    void finishWhenDone()
    {
        if (!m_exited || m_readEnd >= 0) {
            return;
        }
        m_queue.async([completion = std::move(m_completion), result = std::move(m_result)] { completion(result); });
        deleteLater();
    }

    ToolProcess m_process;
    MainQueue& m_queue;
    ChildProcesses::Completion m_completion;
    ChildProcesses::Exit m_result;
    int m_readEnd = -1;
    int m_pidfd = -1;
    bool m_exited = false;
    QSocketNotifier* m_output = nullptr;
    QSocketNotifier* m_exit = nullptr;
};

} // namespace

PosixSpawnChildProcesses::PosixSpawnChildProcesses(MainQueue& queue) : m_queue(queue) { }

PosixSpawnChildProcesses::~PosixSpawnChildProcesses() = default;

std::optional<QString> PosixSpawnChildProcesses::start(const QString& program,
                                                       const QStringList& arguments,
                                                       Output output,
                                                       Completion completion)
{
    QString error;
    std::optional<ToolProcess> process = ToolProcess::start(program, arguments, output, &error);
    if (!process) {
        return error;
    }
    new ToolWatch(std::move(*process), m_queue, std::move(completion), &m_watches);
    return std::nullopt;
}

std::optional<ChildProcesses::Exit>
PosixSpawnChildProcesses::run(const QString& program, const QStringList& arguments, Output output, QString* error)
{
    std::optional<ToolProcess> process = ToolProcess::start(program, arguments, output, error);
    if (!process) {
        return std::nullopt;
    }
    return process->finish();
}

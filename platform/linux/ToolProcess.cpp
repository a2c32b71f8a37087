/*
 * Launches a program directly, optionally with one of its output streams on a pipe, and collects
 * its exit status. start() builds the argument vector, the pipe and the spawn settings, then hands
 * the pid and read end to the new object. From there finish() reads to the end and blocks until
 * the exit, or a caller takes the read end and polls with reapIfExited(). Once either has
 * delivered a status, neither may be called again, since m_pid is then -1, which waitpid takes as
 * any child. The destructor closes the read end but neither kills nor reaps the tool.
 */
#include "platform/linux/ToolProcess.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// Takes the code as a parameter because posix_spawn returns its error number, while pipe2 leaves
// its own in errno.
QString errorText(int code, const QString& program, const QString& detail = {})
{
    QString text = QStringLiteral("POSIX error ") + QString::number(code) + QStringLiteral(" (")
        + QString::fromLocal8Bit(std::strerror(code)) + QStringLiteral(") starting ") + program;
    if (!detail.isEmpty()) {
        text += QStringLiteral(": ") + detail;
    }
    return text;
}

// Ties both spawn objects to the scope, so the failure return in start() destroys them as well as
// the successful one.
struct SpawnSetup
{
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

} // namespace

ToolProcess::ToolProcess(pid_t pid, int readEnd) : m_pid(pid), m_readEnd(readEnd) { }

// The source is left with -1 in both members, so its destructor does not close the descriptor that
// now belongs here.
ToolProcess::ToolProcess(ToolProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_readEnd(std::exchange(other.m_readEnd, -1))
{ }

ToolProcess::~ToolProcess()
{
    if (m_readEnd >= 0) {
        ::close(m_readEnd);
    }
}

std::optional<ToolProcess>
ToolProcess::start(const QString& program, const QStringList& arguments, Output output, QString* error)
{
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments) {
        words.append(QFile::encodeName(argument));
    }
    for (const QByteArray& word : std::as_const(words)) {
        // The word would end at the NUL, and the tool would be handed a different one.
        if (word.contains('\0')) {
            *error = errorText(EINVAL, program, QStringLiteral("an argument holds a NUL character"));
            return std::nullopt;
        }
    }
    // These pointers lead into the buffers of words, which must stay alive and unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // Close-on-exec, so no other child started meanwhile keeps the write end open and the
    // reader waiting.
    int pipeEnds[2] = {-1, -1};
    // With inherit both ends stay -1, and finish() then skips reading and goes straight to the
    // wait.
    const bool captures = output != Output::inherit;
    if (captures && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        *error = errorText(errno, program);
        return std::nullopt;
    }
    SpawnSetup setup;
    if (captures) {
        const bool capturesOutput = output == Output::captureStandardOutput;
        // The duplicate does not carry close-on-exec, so the tool keeps its stream while both
        // original pipe ends close at exec.
        posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[1], capturesOutput ? STDOUT_FILENO : STDERR_FILENO);
        posix_spawn_file_actions_addopen(
            &setup.actions, capturesOutput ? STDERR_FILENO : STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // Libraries in this process (D-Bus) may ignore SIGPIPE, and an ignored signal survives exec;
    // the tool gets the default a shell would give it.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // Unlike posix_spawnp this does not search PATH, so the program must be given as a path.
    const int failure = ::posix_spawn(&pid, argv.front(), &setup.actions, &setup.attributes, argv.data(), environ);
    // The parent's copy has to go, or read() in finish() would never see the end of the stream.
    if (captures) {
        ::close(pipeEnds[1]);
    }
    if (failure != 0) {
        if (captures) {
            ::close(pipeEnds[0]);
        }
        *error = errorText(failure, program);
        return std::nullopt;
    }
    return ToolProcess(pid, pipeEnds[0]);
}

namespace {

int statusOf(int waitStatus)
{
    // A tool killed by SIGKILL gives 9, the same number as one that exits with 9.
    return WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

} // namespace

ToolProcess::Result ToolProcess::finish()
{
    Result result;
    char buffer[4096];
    // Reading comes before waiting: a tool that fills the pipe blocks until someone reads, and
    // waitpid would then never return. A read error other than EINTR ends the loop like the end of
    // the stream, keeping what has arrived.
    while (m_readEnd >= 0) {
        const ssize_t count = ::read(m_readEnd, buffer, sizeof buffer);
        if (count > 0) {
            result.output.append(buffer, count);
        } else if (count == 0 || errno != EINTR) {
            ::close(std::exchange(m_readEnd, -1));
        }
    }

    int waitStatus = 0;
    pid_t waited;
    do {
        waited = ::waitpid(m_pid, &waitStatus, 0);
    } while (waited < 0 && errno == EINTR);
    m_pid = -1;
    // A lost status is no success.
    result.status = waited < 0 ? -1 : statusOf(waitStatus);
    return result;
}

int ToolProcess::takeReadEnd()
{
    // Leaves -1 behind, so neither finish() nor the destructor touches the descriptor afterwards.
    return std::exchange(m_readEnd, -1);
}

std::optional<int> ToolProcess::reapIfExited()
{
    int waitStatus = 0;
    pid_t waited;
    do {
        waited = ::waitpid(m_pid, &waitStatus, WNOHANG);
    } while (waited < 0 && errno == EINTR);
    // Zero means still running; m_pid is kept, so the call can be repeated.
    if (waited == 0) {
        return std::nullopt;
    }
    m_pid = -1;
    return waited < 0 ? -1 : statusOf(waitStatus);
}

#pragma once

#include "platform/ChildProcesses.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

// One command-line tool started with posix_spawn, with no shell. The stream it captures is read
// through a pipe, the other goes to the null device; everything else it inherits. The object
// holds nothing but the child's pid and the pipe's read end.
class ToolProcess
{
public:
    using Output = ChildProcesses::Output;
    using Result = ChildProcesses::Exit;

    // Starts the program, or gives nothing and the error's text (its domain, number, message
    // and the program) in error.
    static std::optional<ToolProcess>
    start(const QString& program, const QStringList& arguments, Output output, QString* error);

    ToolProcess(ToolProcess&& other) noexcept;
    ToolProcess& operator=(ToolProcess&&) = delete;
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;
    ~ToolProcess();

    // Reads the captured stream to its end, then waits for the tool to exit, for as long as that
    // takes. Call once.
    Result finish();

    pid_t pid() const { return m_pid; }
    // The pipe's read end, -1 when nothing is captured; the caller closes it from now on.
    int takeReadEnd();
    // Reaps the tool if it has exited, giving its status (as in Result); nothing while it runs.
    std::optional<int> reapIfExited();

private:
    ToolProcess(pid_t pid, int readEnd);

    pid_t m_pid = -1;
    int m_readEnd = -1;
};

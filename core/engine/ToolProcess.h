#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

// A command-line tool run as a child process, with no shell: the program is the path as given
// and each argument reaches it unchanged as one argument. One of its output streams is read
// through a pipe, the other goes to the null device; everything else it inherits.
//
// Starting and finishing are separate so that a process started on one thread can be waited for
// on another: the object holds nothing but the child's pid and the pipe's read end.
class ToolProcess
{
public:
    enum class Capture { standardOutput, standardError };

    struct Result
    {
        QByteArray output;
        // The exit status, or the signal's number for a tool ended by a signal.
        int status = 0;
    };

    // Starts the program, or gives nothing and the error's text (its domain, number, message
    // and the program) in error.
    static std::optional<ToolProcess>
    start(const QString& program, const QStringList& arguments, Capture capture, QString* error);

    ToolProcess(ToolProcess&& other) noexcept;
    ToolProcess& operator=(ToolProcess&&) = delete;
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;
    ~ToolProcess();

    // Reads the captured stream to its end, then waits for the tool to exit, for as long as that
    // takes. Call once, from any thread.
    Result finish();

private:
    ToolProcess(pid_t pid, int readEnd);

    pid_t m_pid = -1;
    int m_readEnd = -1;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Command-line tools run as child processes, with no shell: the program is the path as given and
// each argument reaches it unchanged as one argument. At most one of its output streams is read
// back; the others go to the null device, or stay the program's own.
class ChildProcesses
{
public:
    enum class Output {
        // Standard output is read back; standard error goes to the null device.
        captureStandardOutput,
        // Standard error is read back; standard output goes to the null device.
        captureStandardError,
        // Both are the program's own.
        inherit,
    };

    struct Exit
    {
        // What the tool wrote to the stream read back, to its end.
        QByteArray output;
        // The exit status, or the signal's number for a tool ended by a signal; -1 when lost.
        int status = 0;
    };

    using Completion = std::function<void(const Exit&)>;

    virtual ~ChildProcesses() = default;

    // Starts the tool and returns at once; nothing, or the error's text (its domain, number,
    // message and the program) when it cannot be started. Once the tool has exited and its
    // stream has been read to its end, the completion runs on the main queue. Nothing is waited
    // for on the main thread. Call on the main thread.
    virtual std::optional<QString>
    start(const QString& program, const QStringList& arguments, Output output, Completion completion) = 0;

    // Runs the tool and waits on the calling thread until it has exited; nothing when it cannot
    // be started, with the error's text in error.
    virtual std::optional<Exit>
    run(const QString& program, const QStringList& arguments, Output output, QString* error) = 0;
};

#pragma once

#include "platform/ChildProcesses.h"

#include <QObject>

class MainQueue;

// Tools started with posix_spawn. A started tool is watched from the Qt event loop of the main
// thread (its pidfd, and its pipe, under socket notifiers), so no thread waits for it and
// nothing outlives this object: tools still running when it goes are simply no longer watched.
class PosixSpawnChildProcesses final : public ChildProcesses
{
public:
    // Completions are handed to the queue.
    explicit PosixSpawnChildProcesses(MainQueue& queue);
    ~PosixSpawnChildProcesses() override;

    std::optional<QString>
    start(const QString& program, const QStringList& arguments, Output output, Completion completion) override;
    std::optional<Exit>
    run(const QString& program, const QStringList& arguments, Output output, QString* error) override;

private:
    MainQueue& m_queue;
    // The parent of the watches of running tools.
    QObject m_watches;
};

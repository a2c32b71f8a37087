#pragma once

#include "platform/linux/ProcessTable.h"

#include <QtGlobal>

#include <sys/types.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The current user's processes in /proc, each read once. The walk reads what every query needs
// (the executable and the launch environment GIO gave the process); the unit a process runs in
// and its stat line are read when a query first needs them, and kept.
class ProcessSnapshot
{
public:
    // What makes a process an application's own. An empty member ties nothing.
    struct Criteria
    {
        // Its executable is one of these canonical paths.
        std::vector<std::string> programs;
        // It runs one of these programs in a systemd app unit of this id.
        std::string applicationId;
        std::vector<std::string> unitPrograms;
        // GIO launched it from one of these files: GIO_LAUNCHED_DESKTOP_FILE is the file and
        // GIO_LAUNCHED_DESKTOP_FILE_PID its own pid. Everything it starts inherits both, but
        // only the launched process carries its own pid.
        std::vector<std::string> desktopFiles;
    };

    // What earlier snapshots read of the processes they saw, by pid. A process whose /proc
    // folder is the same one (a reused pid gets a new folder) and that runs the same program
    // has the launch environment it had: only an exec gives a process another one.
    struct KnownProcess
    {
        ino_t folder = 0;
        std::string executable;
        std::string launchedFile;
        qint32 launchedPid = 0;
    };
    using KnownProcesses = std::unordered_map<qint32, KnownProcess>;

    // The processes under the folder, /proc normally. With known processes, reads the launch
    // environment only of those not known, and leaves there what this walk saw.
    explicit ProcessSnapshot(const char* procFolder = "/proc", KnownProcesses* known = nullptr);
    ~ProcessSnapshot();
    ProcessSnapshot(const ProcessSnapshot&) = delete;
    ProcessSnapshot& operator=(const ProcessSnapshot&) = delete;

    // The processes that are the application's own, one per instance: a matching process whose
    // parent matches too is part of its parent's instance. Ended ones are left out. In pid order.
    std::vector<ProcessTable::Stat> instances(const Criteria& criteria) const;

    // How many processes of the user were seen.
    std::size_t size() const { return m_processes.size(); }

private:
    struct Process
    {
        qint32 pid = 0;
        std::string executable;
        std::string launchedFile;
        qint32 launchedPid = 0;
        mutable bool unitRead = false;
        mutable std::string unit;
        mutable bool statRead = false;
        mutable std::optional<ProcessTable::Stat> stat;
    };

    bool matches(const Process& process, const Criteria& criteria) const;
    const std::string& unitOf(const Process& process) const;
    const std::optional<ProcessTable::Stat>& statOf(const Process& process) const;

    int m_folder = -1;
    std::vector<Process> m_processes;
};

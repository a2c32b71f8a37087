#pragma once

#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The processes in /proc. A query for an application's instances looks at every process of the
// system, so files are read with plain system calls into stack buffers, the cheap tests come
// first, and nothing is kept between queries: any of it may have changed.
class ProcessTable
{
public:
    struct Stat
    {
        qint32 pid = 0;
        qint32 parentPid = 0;
        char state = 0;
        // Clock ticks after boot: with the pid, it names one process for good.
        quint64 startTime = 0;

        bool hasEnded() const { return state == 'Z' || state == 'X'; }
    };

    // What ties a process to an application. An empty member ties nothing.
    struct Criteria
    {
        // The process runs in a systemd app unit of this id.
        std::string applicationId;
        // Its environment's GIO_LAUNCHED_DESKTOP_FILE is this file.
        std::string desktopFile;
        // Its executable is one of these canonical paths.
        std::vector<std::string> programs;
    };

    // The process's stat line; nothing when there is no such process.
    static std::optional<Stat> stat(qint32 pid);
    static std::optional<Stat> parseStat(std::string_view text);

    // The current user's running processes that match, one per instance: a matching process
    // whose parent matches too is part of its parent's instance. In pid order.
    static std::vector<Stat> instances(const Criteria& criteria);
};

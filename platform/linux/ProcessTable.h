#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

// The stat lines of /proc: what names one process for good, and whether it has ended.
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

    // The process's stat line; nothing when there is no such process.
    static std::optional<Stat> stat(qint32 pid);
    static std::optional<Stat> parseStat(std::string_view text);
};

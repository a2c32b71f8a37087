#include "platform/linux/ProcessSnapshot.h"

#include "platform/linux/ProcFile.h"
#include "platform/linux/XdgAppUnit.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view launchedFileVariable = "GIO_LAUNCHED_DESKTOP_FILE=";
constexpr std::string_view launchedPidVariable = "GIO_LAUNCHED_DESKTOP_FILE_PID=";
constexpr std::string_view deletedSuffix = " (deleted)";

struct LaunchEnvironment
{
    std::string file;
    qint32 pid = 0;
    bool hasFile = false;
    bool hasPid = false;
    // Whether the environment could be read at all.
    bool wasRead = false;

    // The first of each counts, as for getenv.
    void take(std::string_view entry)
    {
        if (!hasFile && entry.starts_with(launchedFileVariable)) {
            file = entry.substr(launchedFileVariable.size());
            hasFile = true;
        } else if (!hasPid && entry.starts_with(launchedPidVariable)) {
            const std::string_view number = entry.substr(launchedPidVariable.size());
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), pid);
            if (error != std::errc() || end != number.data() + number.size()) {
                pid = 0;
            }
            hasPid = true;
        }
    }
};

// The environment can be long, so it is scanned a block at a time, entry by entry. An entry
// longer than the block is longer than any file name, so it is passed over.
LaunchEnvironment readLaunchEnvironment(int folder, const char* path)
{
    LaunchEnvironment found;
    const ProcFile file(folder, path);
    if (!file.isOpen()) {
        return found;
    }
    found.wasRead = true;
    char buffer[16384];
    std::size_t kept = 0;
    bool inLongEntry = false;
    for (;;) {
        const ssize_t count = file.read(buffer + kept, sizeof buffer - kept);
        if (count < 0) {
            found.wasRead = false;
        }
        if (count <= 0) {
            break;
        }
        const std::size_t end = kept + static_cast<std::size_t>(count);
        std::size_t start = 0;
        while (const void* nul = std::memchr(buffer + start, '\0', end - start)) {
            const std::size_t length = static_cast<const char*>(nul) - (buffer + start);
            if (!inLongEntry) {
                found.take(std::string_view(buffer + start, length));
            }
            inLongEntry = false;
            start += length + 1;
        }
        kept = end - start;
        if (kept == sizeof buffer) {
            inLongEntry = true;
            kept = 0;
        } else {
            std::memmove(buffer, buffer + start, kept);
        }
    }
    if (!inLongEntry) {
        found.take(std::string_view(buffer, kept));
    }
    return found;
}

std::string executableOf(int folder, const char* pid)
{
    char path[NAME_MAX + 16];
    std::snprintf(path, sizeof path, "%s/exe", pid);
    char target[PATH_MAX];
    const ssize_t count = ::readlinkat(folder, path, target, sizeof target);
    if (count <= 0) {
        return {};
    }
    std::string_view executable(target, static_cast<std::size_t>(count));
    // A program replaced while it runs, as by an upgrade, is still that program.
    if (executable.ends_with(deletedSuffix)) {
        executable.remove_suffix(deletedSuffix.size());
    }
    return std::string(executable);
}

bool contains(const std::vector<std::string>& list, const std::string& text)
{
    return !text.empty() && std::find(list.begin(), list.end(), text) != list.end();
}

} // namespace

ProcessSnapshot::ProcessSnapshot(const char* procFolder, KnownProcesses* known)
{
    DIR* proc = ::opendir(procFolder);
    if (!proc) {
        return;
    }
    // Kept for what is read later: the unit and the stat line of the processes a query matches.
    m_folder = ::fcntl(::dirfd(proc), F_DUPFD_CLOEXEC, 0);
    const uid_t user = ::getuid();
    KnownProcesses seen;
    while (const dirent* entry = ::readdir(proc)) {
        const char* name = entry->d_name;
        if (name[0] < '1' || name[0] > '9') {
            continue;
        }
        Process process;
        if (std::from_chars(name, name + std::strlen(name), process.pid).ec != std::errc()) {
            continue;
        }
        // A process seen before in the same folder is still the user's as long as it runs the
        // same program: only an exec (of a setuid program) or a privileged process gives it
        // another owner. The listing names the folder's inode, or 0 or 1 when it cannot.
        const ino_t folder = entry->d_ino;
        const KnownProcess* before = nullptr;
        bool executableRead = false;
        if (known && folder > 1) {
            const auto found = known->find(process.pid);
            if (found != known->end() && found->second.folder == folder) {
                process.executable = executableOf(m_folder, name);
                executableRead = true;
                if (process.executable == found->second.executable) {
                    before = &found->second;
                }
            }
        }
        if (before) {
            process.launchedFile = before->launchedFile;
            process.launchedPid = before->launchedPid;
        } else {
            struct stat owner;
            if (::fstatat(m_folder, name, &owner, 0) != 0 || owner.st_uid != user) {
                continue;
            }
            if (!executableRead) {
                process.executable = executableOf(m_folder, name);
            }
            char path[NAME_MAX + 16];
            std::snprintf(path, sizeof path, "%s/environ", name);
            LaunchEnvironment launch = readLaunchEnvironment(m_folder, path);
            process.launchedFile = std::move(launch.file);
            process.launchedPid = launch.pid;
            // A process whose environment cannot be read now is read again next time, unless
            // its program cannot be read either: then a change in what may be read of it
            // shows as a change of its program.
            if (!launch.wasRead && !process.executable.empty()) {
                m_processes.push_back(std::move(process));
                continue;
            }
        }
        if (known && folder > 1) {
            seen.emplace(process.pid,
                         KnownProcess{folder, process.executable, process.launchedFile, process.launchedPid});
        }
        m_processes.push_back(std::move(process));
    }
    ::closedir(proc);
    if (known) {
        // Ended processes are forgotten.
        *known = std::move(seen);
    }
    std::sort(m_processes.begin(), m_processes.end(), [](const Process& a, const Process& b) { return a.pid < b.pid; });
}

ProcessSnapshot::~ProcessSnapshot()
{
    if (m_folder >= 0) {
        ::close(m_folder);
    }
}

const std::string& ProcessSnapshot::unitOf(const Process& process) const
{
    if (!process.unitRead) {
        process.unitRead = true;
        char path[32];
        std::snprintf(path, sizeof path, "%d/cgroup", static_cast<int>(process.pid));
        char cgroup[8192];
        process.unit = XdgAppUnit::unitOfCgroup(ProcFile::readWhole(m_folder, path, cgroup));
    }
    return process.unit;
}

const std::optional<ProcessTable::Stat>& ProcessSnapshot::statOf(const Process& process) const
{
    if (!process.statRead) {
        process.statRead = true;
        char path[32];
        std::snprintf(path, sizeof path, "%d/stat", static_cast<int>(process.pid));
        char buffer[1024];
        process.stat = ProcessTable::parseStat(ProcFile::readWhole(m_folder, path, buffer));
    }
    return process.stat;
}

// Whatever a process inherited, only the application's own program, or the very process GIO
// launched, is the application: a viewer that a browser opens carries the browser's launch
// environment and unit, and quitting the browser must not signal it.
bool ProcessSnapshot::matches(const Process& process, const Criteria& criteria) const
{
    if (contains(criteria.programs, process.executable)) {
        return true;
    }
    if (process.launchedPid == process.pid && contains(criteria.desktopFiles, process.launchedFile)) {
        return true;
    }
    return !criteria.applicationId.empty() && contains(criteria.unitPrograms, process.executable)
        && XdgAppUnit::belongsTo(unitOf(process), criteria.applicationId);
}

std::vector<ProcessTable::Stat> ProcessSnapshot::instances(const Criteria& criteria) const
{
    std::vector<ProcessTable::Stat> matching;
    for (const Process& process : m_processes) {
        if (!matches(process, criteria)) {
            continue;
        }
        const std::optional<ProcessTable::Stat>& stat = statOf(process);
        if (stat && !stat->hasEnded()) {
            matching.push_back(*stat);
        }
    }
    // In pid order already, as the processes are.
    const auto byPid = [](const ProcessTable::Stat& a, const ProcessTable::Stat& b) { return a.pid < b.pid; };
    std::vector<ProcessTable::Stat> instances;
    for (const ProcessTable::Stat& match : matching) {
        ProcessTable::Stat parent;
        parent.pid = match.parentPid;
        if (!std::binary_search(matching.begin(), matching.end(), parent, byPid)) {
            instances.push_back(match);
        }
    }
    return instances;
}

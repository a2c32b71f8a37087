#include "platform/linux/ProcessTable.h"

#include "platform/linux/XdgAppUnit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits.h>

namespace {

constexpr std::string_view launchedFileVariable = "GIO_LAUNCHED_DESKTOP_FILE=";
constexpr std::string_view deletedSuffix = " (deleted)";

class ProcFile
{
public:
    ProcFile(int directory, const char* path) : m_fd(::openat(directory, path, O_RDONLY | O_CLOEXEC)) { }
    ~ProcFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    ProcFile(const ProcFile&) = delete;
    ProcFile& operator=(const ProcFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Proc files of one record come whole from a single read.
    ssize_t read(char* buffer, std::size_t size) const
    {
        ssize_t count;
        do {
            count = ::read(m_fd, buffer, size);
        } while (count < 0 && errno == EINTR);
        return count;
    }

private:
    int m_fd;
};

template<std::size_t size>
std::string_view readWhole(int directory, const char* path, char (&buffer)[size])
{
    ProcFile file(directory, path);
    const ssize_t count = file.isOpen() ? file.read(buffer, size) : -1;
    return count > 0 ? std::string_view(buffer, static_cast<std::size_t>(count)) : std::string_view();
}

// The environment can be long, so it is scanned a block at a time, entry by entry.
bool environmentHas(int directory, const char* path, std::string_view wanted)
{
    char buffer[16384];
    if (wanted.size() >= sizeof buffer) {
        return false;
    }
    ProcFile file(directory, path);
    if (!file.isOpen()) {
        return false;
    }
    std::size_t kept = 0;
    bool inLongEntry = false;
    for (;;) {
        const ssize_t count = file.read(buffer + kept, sizeof buffer - kept);
        if (count <= 0) {
            break;
        }
        const std::size_t end = kept + static_cast<std::size_t>(count);
        std::size_t start = 0;
        while (const void* nul = std::memchr(buffer + start, '\0', end - start)) {
            const std::size_t length = static_cast<const char*>(nul) - (buffer + start);
            if (!inLongEntry && std::string_view(buffer + start, length) == wanted) {
                return true;
            }
            inLongEntry = false;
            start += length + 1;
        }
        kept = end - start;
        if (kept == sizeof buffer) {
            // An entry longer than the buffer is longer than the one wanted.
            inLongEntry = true;
            kept = 0;
        } else {
            std::memmove(buffer, buffer + start, kept);
        }
    }
    return !inLongEntry && std::string_view(buffer, kept) == wanted;
}

bool runsProgram(int directory, const char* path, const std::vector<std::string>& programs)
{
    char target[PATH_MAX];
    const ssize_t count = ::readlinkat(directory, path, target, sizeof target);
    if (count <= 0) {
        return false;
    }
    std::string_view executable(target, static_cast<std::size_t>(count));
    // A program replaced while it runs, as by an upgrade, is still that program.
    if (executable.ends_with(deletedSuffix)) {
        executable.remove_suffix(deletedSuffix.size());
    }
    return std::find(programs.begin(), programs.end(), executable) != programs.end();
}

bool belongs(int proc, const char* pid, const ProcessTable::Criteria& criteria, std::string_view launchedEntry)
{
    char path[NAME_MAX + 16];
    if (!criteria.programs.empty()) {
        std::snprintf(path, sizeof path, "%s/exe", pid);
        if (runsProgram(proc, path, criteria.programs)) {
            return true;
        }
    }
    if (!criteria.applicationId.empty()) {
        char cgroup[8192];
        std::snprintf(path, sizeof path, "%s/cgroup", pid);
        if (XdgAppUnit::belongsTo(XdgAppUnit::unitOfCgroup(readWhole(proc, path, cgroup)), criteria.applicationId)) {
            return true;
        }
    }
    if (!launchedEntry.empty()) {
        std::snprintf(path, sizeof path, "%s/environ", pid);
        return environmentHas(proc, path, launchedEntry);
    }
    return false;
}

template<typename Number>
bool parseNumber(std::string_view text, Number& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::optional<ProcessTable::Stat> ProcessTable::parseStat(std::string_view text)
{
    // The command name in parentheses may itself hold spaces and ')': fields follow the last ')'.
    const std::size_t open = text.find(" (");
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    Stat stat;
    if (!parseNumber(text.substr(0, open), stat.pid)) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(close + 1);
    int field = 2;
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(" \n");
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find_first_of(" \n"), rest.size());
        const std::string_view value = rest.substr(0, end);
        rest.remove_prefix(end);
        ++field;
        if (field == 3) {
            stat.state = value.size() == 1 ? value.front() : 0;
        } else if (field == 4 && !parseNumber(value, stat.parentPid)) {
            return std::nullopt;
        } else if (field == 22) {
            return parseNumber(value, stat.startTime) && stat.state ? std::optional(stat) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<ProcessTable::Stat> ProcessTable::stat(qint32 pid)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    char buffer[1024];
    return parseStat(readWhole(AT_FDCWD, path, buffer));
}

std::vector<ProcessTable::Stat> ProcessTable::instances(const Criteria& criteria)
{
    std::vector<Stat> matches;
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        return matches;
    }
    const int procFd = ::dirfd(proc);
    const uid_t user = ::getuid();
    const std::string launchedEntry =
        criteria.desktopFile.empty() ? std::string() : std::string(launchedFileVariable) + criteria.desktopFile;
    while (const dirent* entry = ::readdir(proc)) {
        const char* name = entry->d_name;
        if (name[0] < '1' || name[0] > '9') {
            continue;
        }
        struct stat owner;
        if (::fstatat(procFd, name, &owner, 0) != 0 || owner.st_uid != user) {
            continue;
        }
        if (!belongs(procFd, name, criteria, launchedEntry)) {
            continue;
        }
        char path[NAME_MAX + 16];
        std::snprintf(path, sizeof path, "%s/stat", name);
        char buffer[1024];
        const std::optional<Stat> stat = parseStat(readWhole(procFd, path, buffer));
        if (stat && !stat->hasEnded()) {
            matches.push_back(*stat);
        }
    }
    ::closedir(proc);

    const auto byPid = [](const Stat& a, const Stat& b) { return a.pid < b.pid; };
    std::sort(matches.begin(), matches.end(), byPid);
    std::vector<Stat> instances;
    for (const Stat& match : matches) {
        Stat parent;
        parent.pid = match.parentPid;
        if (!std::binary_search(matches.begin(), matches.end(), parent, byPid)) {
            instances.push_back(match);
        }
    }
    return instances;
}

/*
 * Turns a /proc stat line into pid, parent, state and start time. A lookup by pid reads the line
 * and hands it to the parser, which also takes text read elsewhere; neither keeps anything between
 * calls.
 */
#include "platform/linux/ProcessTable.h"

#include "platform/linux/ProcFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

template<typename Number>
bool parseNumber(std::string_view text, Number& number)
{
    // The end check refuses trailing text, so "12x" is no number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::optional<ProcessTable::Stat> ProcessTable::parseStat(std::string_view text)
{
    // The command name in parentheses may itself hold spaces and ')': fields follow the last ')'.
    const std::size_t open = text.find(" (");
    // With "7 (a) b) S 1" the last ')' is at index 7, so the fields start at " S 1".
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    Stat stat;
    if (!parseNumber(text.substr(0, open), stat.pid)) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(close + 1);
    // Pid and name are fields 1 and 2, so the first value after the name counts as 3.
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
            // A line that stops before field 22, or whose state is not a single character, gives
            // nothing.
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
    return parseStat(ProcFile::readWhole(AT_FDCWD, path, buffer));
}

#pragma once

#include <string_view>

// The systemd units that desktops start applications in: app[-<launcher>]-<id>[@<random>].service
// and app[-<launcher>]-<id>-<random>.scope, where the id may have its characters escaped as
// \xNN. Works on the raw bytes of /proc files, so a scan of every process allocates nothing.
class XdgAppUnit
{
public:
    // Whether the unit name is one of these forms for the application id.
    static bool belongsTo(std::string_view unitName, std::string_view applicationId);

    // The innermost unit in the text of /proc/PID/cgroup (the unified hierarchy, else systemd's
    // own); empty when the process sits in none.
    static std::string_view unitOfCgroup(std::string_view cgroupText);
};

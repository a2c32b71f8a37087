// The shortcuts command that ships with Dorvanquist. A shortcut is an executable file in
// $XDG_CONFIG_HOME/dorvanquist/shortcuts/ (~/.config when that is unset or not absolute).
//
//   dorvanquist-shortcuts list       the shortcuts' names, one a line, sorted bytewise
//   dorvanquist-shortcuts run NAME   runs that file, with no shell, and exits with its status,
//                                    128 + the signal's number when a signal ends it
//
// A name that is not a plain file name of the folder, or that names no executable file there, is
// refused with one line on standard error and status 1. Wrong usage gives status 2. Arguments are
// never options, so a name may start with '-'.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int refused = 1;
constexpr int wrongUsage = 2;

int fail(const std::string& message)
{
    std::cerr << "dorvanquist-shortcuts: " + message + '\n';
    return refused;
}

int usage()
{
    std::cerr << "usage: dorvanquist-shortcuts list | run NAME\n";
    return wrongUsage;
}

std::optional<fs::path> shortcutsFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (configHome != nullptr && configHome[0] == '/') {
        base = configHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            return std::nullopt;
        }
        base = fs::path(home) / ".config";
    }
    return base / "dorvanquist" / "shortcuts";
}

// Links are followed: a link in the folder to an executable file elsewhere is a shortcut of the
// user's choosing.
bool isShortcutFile(const fs::path& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

int list(const fs::path& folder)
{
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    if (error == std::errc::no_such_file_or_directory) {
        return 0;
    }
    std::vector<std::string> names;
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (isShortcutFile(entry->path())) {
            names.push_back(entry->path().filename().string());
        }
    }
    if (error) {
        return fail("cannot read " + folder.string() + ": " + error.message());
    }
    // std::string compares its chars as unsigned bytes.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::cout << name << '\n';
    }
    return 0;
}

int run(const fs::path& folder, const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return fail("not a shortcut name: '" + name + "'");
    }
    std::string file = (folder / name).string();
    if (!isShortcutFile(file)) {
        return fail("no shortcut named '" + name + "'");
    }
    char* argv[] = {file.data(), nullptr};
    pid_t pid = -1;
    if (const int failure = ::posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv, environ); failure != 0) {
        return fail("cannot run '" + name + "': " + std::strerror(failure));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return fail("lost shortcut '" + name + "': " + std::strerror(errno));
        }
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool listing = arguments.size() == 1 && arguments[0] == "list";
    const bool running = arguments.size() == 2 && arguments[0] == "run";
    if (!listing && !running) {
        return usage();
    }
    const std::optional<fs::path> folder = shortcutsFolder();
    if (!folder) {
        return fail("cannot find the shortcuts folder: HOME is not set");
    }
    return listing ? list(*folder) : run(*folder, arguments[1]);
}

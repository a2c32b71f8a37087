#pragma once

// What every test application of the workspace tests shares: it tells the test it is ready by
// writing a file, and it ends by itself after a while, so a test that dies cannot leave it behind.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace TestAppSupport {

inline constexpr unsigned lifetimeSeconds = 300;

// Writes the text to $DORVANQUIST_TEST_READY_FILE in one step, so the test never reads it half
// written.
inline void announceReady(const std::string& text)
{
    const char* path = std::getenv("DORVANQUIST_TEST_READY_FILE");
    if (!path || !*path) {
        return;
    }
    const std::string partial = std::string(path) + ".partial";
    if (FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
        std::rename(partial.c_str(), path);
    }
}

inline void announceReady()
{
    announceReady(std::to_string(::getpid()));
}

// $DORVANQUIST_TEST_RECORD_FILE, opened for appending lines; -1 when there is none.
inline int openRecord()
{
    const char* path = std::getenv("DORVANQUIST_TEST_RECORD_FILE");
    return path && *path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
}

inline void waitForever()
{
    for (;;) {
        ::pause();
    }
}

} // namespace TestAppSupport

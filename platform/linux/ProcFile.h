#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

// A file of /proc opened with plain system calls: a scan of every process reads thousands of
// them, so nothing is allocated and nothing is buffered beyond the caller's stack.
class ProcFile
{
public:
    ProcFile(int folder, const char* path) : m_fd(::openat(folder, path, O_RDONLY | O_CLOEXEC)) { }
    ~ProcFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    ProcFile(const ProcFile&) = delete;
    ProcFile& operator=(const ProcFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    ssize_t read(char* buffer, std::size_t size) const
    {
        ssize_t count;
        do {
            count = ::read(m_fd, buffer, size);
        } while (count < 0 && errno == EINTR);
        return count;
    }

    // Files of one record (stat, cgroup) come whole from a single read; empty when the file
    // cannot be read.
    template<std::size_t size>
    static std::string_view readWhole(int folder, const char* path, char (&buffer)[size])
    {
        const ProcFile file(folder, path);
        const ssize_t count = file.isOpen() ? file.read(buffer, size) : -1;
        return count > 0 ? std::string_view(buffer, static_cast<std::size_t>(count)) : std::string_view();
    }

private:
    int m_fd;
};

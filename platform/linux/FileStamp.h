#pragma once

#include <sys/stat.h>

#include <optional>

// Tells one file from another, and one version of a file from the next, without reading it: a
// file made anew, replaced or rewritten at the same path has another stamp. Links are followed.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static std::optional<FileStamp> of(const char* path)
    {
        struct stat status;
        if (::stat(path, &status) != 0) {
            return std::nullopt;
        }
        return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    }

    friend bool operator==(const FileStamp& a, const FileStamp& b)
    {
        return a.device == b.device && a.inode == b.inode && a.size == b.size && same(a.modified, b.modified)
            && same(a.changed, b.changed);
    }

private:
    static bool same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
};

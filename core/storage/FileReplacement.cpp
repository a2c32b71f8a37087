#include "core/storage/FileReplacement.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileReplacement::Identity identityFrom(const struct stat& status)
{
    return FileReplacement::Identity{
        status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

// The whole buffer, however many calls that takes; a short write is followed by the one that
// says why (a full disk, a size limit).
bool writeAll(int descriptor, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

std::optional<FileReplacement::Identity> FileReplacement::identityOf(const QString& path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return identityFrom(status);
}

std::optional<FileReplacement::Identity> FileReplacement::identityOf(int descriptor)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return identityFrom(status);
}

FileReplacement::FileReplacement(QString path) : m_path(std::move(path)) { }

FileReplacement::~FileReplacement()
{
    if (!m_temporaryPath.isEmpty()) {
        ::unlink(m_temporaryPath.constData());
    }
}

bool FileReplacement::fail(int code)
{
    m_error = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

bool FileReplacement::write(const QByteArray& bytes)
{
    // Created with 0666, so the user's umask sets the new file's mode as for any other file.
    int descriptor = -1;
    QByteArray temporary;
    for (int attempt = 0; descriptor < 0; ++attempt) {
        temporary = QFile::encodeName(m_path) + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && (errno != EEXIST || attempt == 100)) {
            return fail(errno);
        }
    }
    m_temporaryPath = temporary;
    // A mode the user gave the old file stays with the new one.
    struct stat old;
    if (::stat(QFile::encodeName(m_path).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(descriptor, old.st_mode & 07777);
    }
    bool written = writeAll(descriptor, bytes.constData(), bytes.size()) && ::fsync(descriptor) == 0;
    const int code = errno;
    if (written) {
        m_identity = identityOf(descriptor);
    }
    if (::close(descriptor) != 0 && written) {
        return fail(errno);
    }
    return written || fail(code);
}

bool FileReplacement::commit(const QString& keptPath)
{
    if (m_temporaryPath.isEmpty()) {
        return fail(ENOENT);
    }
    const QByteArray target = QFile::encodeName(m_path);
    const QByteArray kept = QFile::encodeName(keptPath);
    bool linked = false;
    if (!kept.isEmpty() && !keepOldFile(target, kept, &linked)) {
        return false;
    }
    if (::rename(m_temporaryPath.constData(), target.constData()) != 0) {
        const int code = errno;
        if (linked) {
            ::unlink(kept.constData());
        } else if (!kept.isEmpty()) {
            ::rename(kept.constData(), target.constData());
        }
        return fail(code);
    }
    m_temporaryPath.clear();
    return true;
}

// A second name for the old file keeps it in place until the rename replaces it; where the
// file system has no such names, the old file is moved aside instead.
bool FileReplacement::keepOldFile(const QByteArray& target, const QByteArray& kept, bool* linked)
{
    if (::link(target.constData(), kept.constData()) == 0) {
        *linked = true;
        return true;
    }
    if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK) {
        return fail(errno);
    }
    return ::rename(target.constData(), kept.constData()) == 0 || fail(errno);
}

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// A new version of a file, written in full beside it and then renamed into its place, so the
// file is never seen half written and a failed write leaves the old one as it was.
class FileReplacement
{
public:
    // What tells one version of a file from another without reading it.
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;

        friend bool operator==(const Identity&, const Identity&) = default;
    };

    // The regular file at the path; nothing when there is none, or something else is there.
    static std::optional<Identity> identityOf(const QString& path);
    static std::optional<Identity> identityOf(int descriptor);

    explicit FileReplacement(QString path);
    // Removes the new version when it was never put in place.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Writes the bytes to a new file beside the target and flushes them to the disk.
    bool write(const QByteArray& bytes);
    // Puts the written file in place of the target. With a kept path, the old file stays under
    // that name; when the new one cannot be put in place, the old one is back under its own.
    bool commit(const QString& keptPath = {});

    // Why the last step failed: the system's text for the error.
    QString errorString() const { return m_error; }
    // The new file, once written.
    std::optional<Identity> identity() const { return m_identity; }

private:
    bool fail(int code);
    bool keepOldFile(const QByteArray& target, const QByteArray& kept, bool* linked);

    QString m_path;
    QByteArray m_temporaryPath;
    std::optional<Identity> m_identity;
    QString m_error;
};

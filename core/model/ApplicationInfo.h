#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ApplicationFolders;
class DesktopEntryReader;

// An application that a rule can name, built from its desktop entry. Lists and selections tell
// records apart by id alone, and nothing makes ids unique; equality looks at every field.
struct ApplicationInfo
{
    QString id; // the desktop file id without ".desktop"
    QString name;
    QString path;
    std::optional<QIcon> icon; // present on every record fromEntry and the scan build

    // Icons are equal when one is a copy of the other (same cache key): icons carry no value
    // that could be compared without drawing them, so two lookups of one entry's icon differ.
    friend bool operator==(const ApplicationInfo& a, const ApplicationInfo& b);

    // The record of the entry at the path, or nothing when the desktop offers no application
    // there. Named by the entry's Name, else by the file name without its extension. Its id is
    // the entry's desktop file id when the path lies in one of the folders, else the file name
    // without ".desktop"; either way launching the record's id or path starts this entry.
    static std::optional<ApplicationInfo>
    fromEntry(const QString& path, const DesktopEntryReader& reader, const ApplicationFolders& folders);

    // The applications directly inside the folders, in folder order, sorted by name; a folder that
    // cannot be listed is skipped. Safe on any thread; nothing is kept between calls.
    static QList<ApplicationInfo> scanInstalledApplications(const QStringList& folders,
                                                            const DesktopEntryReader& reader);
    // The same over the installed applications folders.
    static QList<ApplicationInfo> scanInstalledApplications(const DesktopEntryReader& reader,
                                                            const ApplicationFolders& folders);

    // The desktop file id of the entry at the path: its path inside the first of the folders
    // that holds it, with '/' as '-' and without ".desktop" ("sub/foo.desktop" is "sub-foo"); for
    // a file in none of them, its file name without ".desktop".
    static QString desktopFileId(const QString& path, const QStringList& folders);
};

size_t qHash(const ApplicationInfo& application, size_t seed = 0) noexcept;

#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the catalogue needs of one desktop entry that the desktop offers as an application.
struct DesktopEntry
{
    // The unlocalised Name as written, empty when written empty; absent when the entry has no
    // Name key.
    std::optional<QString> name;
    // The entry's Icon as the workspace draws it; the generic application icon without one.
    QIcon icon;
};

// Reads desktop entries the way the desktop does. Safe on any thread.
class DesktopEntryReader
{
public:
    virtual ~DesktopEntryReader() = default;

    // The entries at the paths, in their order, each read once: nothing for one that is not
    // read as an application or that the desktop would not show (hidden, not for this desktop,
    // its program missing). The programs the entries name are looked up once for all of them.
    virtual QList<std::optional<DesktopEntry>> readEntries(const QStringList& paths) const = 0;

    std::optional<DesktopEntry> read(const QString& path) const { return readEntries({path}).constFirst(); }
};

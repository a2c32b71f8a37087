#pragma once

#include <QString>

#include <optional>

// What the catalogue needs of one desktop entry that the desktop offers as an application.
struct DesktopEntry
{
    // The desktop file id without ".desktop".
    QString id;
    // The unlocalised Name as written, empty when written empty; absent when the entry has no
    // Name key.
    std::optional<QString> name;
};

// Reads desktop entries the way the desktop does. Safe on any thread.
class DesktopEntryReader
{
public:
    virtual ~DesktopEntryReader() = default;

    // The entry at the path; nothing when it is not read as an application or the desktop would
    // not show it (hidden, not for this desktop, its program missing).
    virtual std::optional<DesktopEntry> read(const QString& path) const = 0;
};

#pragma once

#include <QStringList>

// Where the desktop keeps the entries of its installed applications.
class ApplicationFolders
{
public:
    virtual ~ApplicationFolders() = default;

    // The folders, in the order the catalogue lists them: the system's first, the user's own
    // last. Looked up anew on each call; safe on any thread.
    virtual QStringList applicationFolders() const = 0;
};

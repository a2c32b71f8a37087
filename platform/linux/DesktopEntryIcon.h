#pragma once

#include <QIcon>
#include <QString>

// The icon a desktop entry's Icon value names: an image file by its absolute path, else a name
// of the icon theme, looked up when drawn. The generic application icon for an empty value or a
// file that is not there. Safe on any thread.
class DesktopEntryIcon
{
public:
    static QIcon fromIconValue(const QString& value);
};

#include "platform/linux/DesktopEntryIcon.h"

#include "platform/linux/ThemeIconEngine.h"

#include <QFileInfo>

QIcon DesktopEntryIcon::fromIconValue(const QString& value)
{
    if (value.startsWith(u'/')) {
        if (QFileInfo::exists(value)) {
            return QIcon(value);
        }
    } else if (!value.isEmpty()) {
        // A common mistake in entries names the theme icon with the extension of its file.
        QString name = value;
        for (const auto* extension : {".png", ".xpm", ".svg"}) {
            if (name.endsWith(QLatin1StringView(extension))) {
                name.chop(4);
                break;
            }
        }
        return QIcon(new ThemeIconEngine(name));
    }
    return QIcon(new ThemeIconEngine(ThemeIconEngine::genericApplicationIcon));
}

#include <gio/gdesktopappinfo.h>

#include "platform/linux/GioDesktopEntryReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

const auto desktopSuffix = QStringLiteral(".desktop");

} // namespace

std::optional<DesktopEntry> GioDesktopEntryReader::read(const QString& path) const
{
    const QString fileName = QFileInfo(path).fileName();
    if (!fileName.endsWith(desktopSuffix)) {
        return std::nullopt;
    }
    // GIO already refuses an entry that is no application or whose TryExec or Exec program is
    // missing.
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData());
    if (!info) {
        return std::nullopt;
    }
    // should_show looks at NoDisplay, OnlyShowIn and NotShowIn but not at Hidden, which means
    // the entry is deleted.
    if (g_desktop_app_info_get_is_hidden(info) || !g_app_info_should_show(G_APP_INFO(info))) {
        return std::nullopt;
    }
    DesktopEntry entry;
    // Entries are taken from the top of an applications folder only, where the id is the file name.
    entry.id = fileName.chopped(desktopSuffix.size());
    // The localised name would be g_app_info_get_name, which also makes one up when Name is missing.
    g_autofree gchar* name = g_desktop_app_info_get_string(info, G_KEY_FILE_DESKTOP_KEY_NAME);
    if (name) {
        entry.name = QString::fromUtf8(name);
    }
    return entry;
}

/*
 * Parses each entry file directly and applies the visibility rules itself, giving one result per
 * path. The current desktops are read from the environment once per call, and one program lookup
 * serves the whole list. Each file then passes through the type, hidden, desktop and program
 * checks before its name and icon are taken; failing any of them yields an empty result.
 */
#include <glib.h>

#include "platform/linux/KeyFileDesktopEntryReader.h"

#include "platform/linux/DesktopEntryIcon.h"
#include "platform/linux/ProgramLookup.h"

#include <QFile>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* group = "Desktop Entry";
const auto desktopSuffix = QStringLiteral(".desktop");

bool isTrue(GKeyFile* file, const char* key)
{
    // A missing key or one that is no Boolean counts as false.
    return g_key_file_get_boolean(file, group, key, nullptr);
}

bool listHas(gchar** list, const std::string& desktop)
{
    // A key that is absent gives a null list, which names no desktop.
    for (gchar** item = list; item && *item; ++item) {
        if (desktop == *item) {
            return true;
        }
    }
    return false;
}

// The first of the current desktops that either list names decides; else only an entry without
// OnlyShowIn is shown.
bool isForDesktops(GKeyFile* file, const std::vector<std::string>& desktops)
{
    g_auto(GStrv) onlyShowIn = g_key_file_get_string_list(file, group, "OnlyShowIn", nullptr, nullptr);
    g_auto(GStrv) notShowIn = g_key_file_get_string_list(file, group, "NotShowIn", nullptr, nullptr);
    // The order of the desktops matters: for "ubuntu:GNOME" with NotShowIn=ubuntu and
    // OnlyShowIn=GNOME, ubuntu is tried first and hides the entry, though GNOME alone would show
    // it.
    for (const std::string& desktop : desktops) {
        if (listHas(onlyShowIn, desktop)) {
            return true;
        }
        if (listHas(notShowIn, desktop)) {
            return false;
        }
    }
    return onlyShowIn == nullptr;
}

bool hasPrograms(GKeyFile* file, ProgramLookup& programs)
{
    g_autofree gchar* tryExec = g_key_file_get_string(file, group, "TryExec", nullptr);
    // An empty TryExec counts as a missing one and checks nothing.
    if (tryExec && *tryExec && !programs.exists(tryExec)) {
        return false;
    }
    g_autofree gchar* exec = g_key_file_get_string(file, group, "Exec", nullptr);
    if (!exec || !*exec) {
        return true;
    }
    g_auto(GStrv) argv = nullptr;
    // Only the first word is looked up: "env A=1 tool %u" needs env, not tool. A line that cannot
    // be split, as with an unclosed quote, fails; a successful split has at least one word, so
    // argv[0] is there.
    return g_shell_parse_argv(exec, nullptr, &argv, nullptr) && programs.exists(argv[0]);
}

std::optional<DesktopEntry>
readEntry(const QString& path, ProgramLookup& programs, const std::vector<std::string>& desktops)
{
    if (!path.endsWith(desktopSuffix)) {
        return std::nullopt;
    }
    g_autoptr(GKeyFile) file = g_key_file_new();
    if (!g_key_file_load_from_file(file, QFile::encodeName(path).constData(), G_KEY_FILE_NONE, nullptr)) {
        return std::nullopt;
    }
    // The conditions below stop at the first that fails, so the null test must precede the
    // comparison, and programs are looked for only once the entry is otherwise accepted.
    g_autofree gchar* type = g_key_file_get_string(file, group, "Type", nullptr);
    // Hidden means the entry is deleted; NoDisplay that it is not for application lists.
    if (!type || std::string_view(type) != "Application" || isTrue(file, "Hidden") || isTrue(file, "NoDisplay")
        || !isForDesktops(file, desktops) || !hasPrograms(file, programs)) {
        return std::nullopt;
    }
    DesktopEntry entry;
    // The localised name would be the locale string; the record shows the name as written.
    if (g_autofree gchar* name = g_key_file_get_string(file, group, "Name", nullptr)) {
        entry.name = QString::fromUtf8(name);
    }
    // The null locale means the current one. An entry without Icon still gets the generic
    // application icon.
    g_autofree gchar* icon = g_key_file_get_locale_string(file, group, "Icon", nullptr, nullptr);
    entry.icon = DesktopEntryIcon::fromIconValue(icon ? QString::fromUtf8(icon) : QString());
    return entry;
}

} // namespace

QList<std::optional<DesktopEntry>> KeyFileDesktopEntryReader::readEntries(const QStringList& paths) const
{
    std::vector<std::string> desktops;
    // A colon-separated list whose order is kept. When it is unset, no desktop is compared and
    // only entries without OnlyShowIn remain.
    const QByteArray current = qgetenv("XDG_CURRENT_DESKTOP");
    for (const QByteArray& desktop : current.split(':')) {
        if (!desktop.isEmpty()) {
            desktops.push_back(desktop.toStdString());
        }
    }
    ProgramLookup programs;
    QList<std::optional<DesktopEntry>> entries;
    entries.reserve(paths.size());
    for (const QString& path : paths) {
        // A refused file still takes its place, so the result at an index belongs to the path at
        // that index.
        entries.append(readEntry(path, programs, desktops));
    }
    return entries;
}

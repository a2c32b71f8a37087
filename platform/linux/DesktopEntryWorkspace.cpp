#include <gio/gdesktopappinfo.h>

#include "platform/linux/DesktopEntryWorkspace.h"

#include "platform/linux/ProcRunningApplication.h"
#include "platform/linux/ProcessTable.h"
#include "platform/linux/ThemeIconEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>

namespace {

const auto desktopSuffix = QStringLiteral(".desktop");

GDesktopAppInfo* entryOfId(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty()) {
        return nullptr;
    }
    return g_desktop_app_info_new((bundleIdentifier + desktopSuffix).toUtf8().constData());
}

GDesktopAppInfo* entryAt(const QString& path)
{
    return g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData());
}

// A shell, interpreter or launcher runs many programs besides this entry's, so a process running
// it is no sign of the application: taking it for one would quit the user's unrelated shells or
// scripts. Versioned names ("python3.11") count by their stem.
bool isGenericRunner(const std::string& canonicalPath)
{
    static const std::set<std::string> runners{
        "bash", "busybox", "csh",  "dash",  "env",    "fish", "flatpak", "gjs",      "java",   "ksh",
        "lua",  "mksh",    "mono", "node",  "nodejs", "perl", "php",     "pkexec",   "python", "ruby",
        "sh",   "snap",    "sudo", "tclsh", "tcsh",   "wine", "wish",    "xdg-open", "zsh",
    };
    std::string name = canonicalPath.substr(canonicalPath.rfind('/') + 1);
    while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.')) {
        name.pop_back();
    }
    return runners.count(name) > 0;
}

// As the kernel names a process's executable: found through PATH, links resolved.
void addProgram(std::vector<std::string>& programs, const char* program)
{
    if (!program || !*program) {
        return;
    }
    g_autofree gchar* found = g_find_program_in_path(program);
    char canonical[PATH_MAX];
    if (found && ::realpath(found, canonical) && !isGenericRunner(canonical)) {
        programs.emplace_back(canonical);
    }
}

QIcon iconOfEntry(GDesktopAppInfo* entry)
{
    GIcon* icon = entry ? g_app_info_get_icon(G_APP_INFO(entry)) : nullptr;
    if (icon && G_IS_FILE_ICON(icon)) {
        g_autofree gchar* file = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        const QString path = file ? QFile::decodeName(file) : QString();
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            return QIcon(path);
        }
    } else if (icon && G_IS_THEMED_ICON(icon)) {
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        if (names && names[0]) {
            return QIcon(new ThemeIconEngine(QString::fromUtf8(names[0])));
        }
    }
    return QIcon(new ThemeIconEngine(ThemeIconEngine::genericApplicationIcon));
}

} // namespace

DesktopEntryWorkspace::DesktopEntryWorkspace(MainQueue& queue, QDBusConnection sessionBus)
    : m_queue(queue), m_bus(std::move(sessionBus))
{ }

std::optional<QString> DesktopEntryWorkspace::urlForApplication(const QString& bundleIdentifier) const
{
    g_autoptr(GDesktopAppInfo) entry = entryOfId(bundleIdentifier);
    const char* file = entry ? g_desktop_app_info_get_filename(entry) : nullptr;
    if (!file) {
        return std::nullopt;
    }
    return QFile::decodeName(file);
}

void DesktopEntryWorkspace::openApplication(const QString& path, OpenCompletion completion)
{
    std::optional<QString> error = path.endsWith(desktopSuffix) ? launchDesktopEntry(path) : startExecutable(path);
    m_queue.async([completion = std::move(completion), error = std::move(error)] { completion(error); });
}

std::optional<QString> DesktopEntryWorkspace::launchDesktopEntry(const QString& path) const
{
    g_autoptr(GDesktopAppInfo) entry = entryAt(path);
    if (!entry) {
        // GIO gives no reason; a missing file, a malformed entry and a missing program look alike.
        return QCoreApplication::translate("DesktopEntryWorkspace", "%1 is not a desktop entry that can be started")
            .arg(path);
    }
    // Spawned without G_SPAWN_DO_NOT_REAP_CHILD, the application is handed to init at once, as
    // a launched application should be, and nothing here waits for it.
    g_autoptr(GError) failure = nullptr;
    if (g_desktop_app_info_launch_uris_as_manager(
            entry, nullptr, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &failure)) {
        return std::nullopt;
    }
    return failure ? QString::fromUtf8(failure->message)
                   : QCoreApplication::translate("DesktopEntryWorkspace", "%1 could not be started").arg(path);
}

std::optional<QString> DesktopEntryWorkspace::startExecutable(const QString& path) const
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable()) {
        return QCoreApplication::translate("DesktopEntryWorkspace", "%1 is not an executable file").arg(path);
    }
    // The absolute path, so the file checked is the one started and no PATH search picks another.
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    if (!process.startDetached()) {
        return process.errorString();
    }
    return std::nullopt;
}

QIcon DesktopEntryWorkspace::icon(const QString& path) const
{
    g_autoptr(GDesktopAppInfo) entry = path.endsWith(desktopSuffix) ? entryAt(path) : nullptr;
    return iconOfEntry(entry);
}

QList<RunningApplicationPtr> DesktopEntryWorkspace::runningApplications(const QString& bundleIdentifier) const
{
    if (bundleIdentifier.isEmpty()) {
        return {};
    }
    ProcessTable::Criteria criteria;
    criteria.applicationId = bundleIdentifier.toStdString();
    if (g_autoptr(GDesktopAppInfo) entry = entryOfId(bundleIdentifier)) {
        criteria.desktopFile = g_desktop_app_info_get_filename(entry);
        g_autofree gchar* tryExec = g_desktop_app_info_get_string(entry, "TryExec");
        addProgram(criteria.programs, tryExec);
        addProgram(criteria.programs, g_app_info_get_executable(G_APP_INFO(entry)));
    }
    QList<RunningApplicationPtr> instances;
    for (const ProcessTable::Stat& process : ProcessTable::instances(criteria)) {
        instances.append(
            std::make_shared<ProcRunningApplication>(process.pid, process.startTime, bundleIdentifier, m_bus));
    }
    return instances;
}

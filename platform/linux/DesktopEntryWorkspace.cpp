/*
 * Looks applications up through an entry cache shared with the process snapshots, but reads an
 * entry's file anew whenever it launches it or takes its icon. A path's suffix decides its route:
 * desktop entries go to GIO, anything else is checked and started detached. Both routes return an
 * error text or nothing, and that result reaches the caller through the main queue.
 */
#include <gio/gdesktopappinfo.h>

#include "platform/linux/DesktopEntryWorkspace.h"

#include "platform/linux/DesktopEntryIcon.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const auto desktopSuffix = QStringLiteral(".desktop");

// Parses the file on each call and hands the caller a new reference, so callers hold it in
// g_autoptr. Null when GIO refuses the entry.
GDesktopAppInfo* entryAt(const QString& path)
{
    return g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData());
}

} // namespace

DesktopEntryWorkspace::DesktopEntryWorkspace(MainQueue& queue, QDBusConnection sessionBus)
    : m_queue(queue)
    , m_bus(std::move(sessionBus))
    , m_memory(std::make_shared<ProcRunningApplicationsSnapshot::Memory>())
{ }

std::optional<QString> DesktopEntryWorkspace::urlForApplication(const QString& bundleIdentifier) const
{
    g_autoptr(GDesktopAppInfo) entry = m_memory->entries.entryOfId(bundleIdentifier);
    // The name belongs to the entry, which is released on return, so it is decoded into a QString
    // of its own first.
    const char* file = entry ? g_desktop_app_info_get_filename(entry) : nullptr;
    if (!file) {
        return std::nullopt;
    }
    return QFile::decodeName(file);
}

void DesktopEntryWorkspace::openApplication(const QString& path, OpenCompletion completion)
{
    // The start is over before the completion is queued, so the job needs only the error, not the
    // path or this object. "/usr/share/applications/a.desktop" goes to GIO, "/usr/bin/a" is run
    // itself.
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
    // GIO's own reason comes first; the general text covers a failure that set no error.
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
    // Null for an entry without Icon and for a path that is no entry; both become an empty value,
    // which gives the generic icon.
    g_autofree gchar* value = entry ? g_desktop_app_info_get_locale_string(entry, "Icon") : nullptr;
    return DesktopEntryIcon::fromIconValue(value ? QString::fromUtf8(value) : QString());
}

std::unique_ptr<RunningApplicationsSnapshot> DesktopEntryWorkspace::runningApplicationsSnapshot() const
{
    // Each snapshot gets the same memory, so entries kept by one look serve the next.
    return std::make_unique<ProcRunningApplicationsSnapshot>(m_bus, m_memory);
}

#include <gio/gdesktopappinfo.h>

#include "platform/linux/ProcRunningApplicationsSnapshot.h"

#include "platform/linux/ProcRunningApplication.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

const auto desktopSuffix = QStringLiteral(".desktop");

// A shell, interpreter or launcher runs many programs besides this entry's, so a process running
// it is no sign of the application: taking it for one would quit the user's unrelated shells or
// scripts. Inside the application's own unit it is the application. Versioned names
// ("python3.11") count by their stem.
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

void addOnce(std::vector<std::string>& list, const std::string& item)
{
    if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

void addProgram(ProcessSnapshot::Criteria& criteria, ProgramLookup& programs, const char* program)
{
    const std::string& canonical = programs.canonicalPath(program);
    addOnce(criteria.unitPrograms, canonical);
    if (!canonical.empty() && !isGenericRunner(canonical)) {
        addOnce(criteria.programs, canonical);
    }
}

void addEntry(ProcessSnapshot::Criteria& criteria, ProgramLookup& programs, GDesktopAppInfo* entry)
{
    if (!entry) {
        return;
    }
    if (const char* file = g_desktop_app_info_get_filename(entry)) {
        addOnce(criteria.desktopFiles, file);
    }
    g_autofree gchar* tryExec = g_desktop_app_info_get_string(entry, "TryExec");
    addProgram(criteria, programs, tryExec);
    addProgram(criteria, programs, g_app_info_get_executable(G_APP_INFO(entry)));
}

} // namespace

ProcRunningApplicationsSnapshot::ProcRunningApplicationsSnapshot(QDBusConnection bus, std::shared_ptr<Memory> memory)
    : m_memory(std::move(memory)), m_processes("/proc", &m_memory->processes), m_bus(std::move(bus))
{ }

ProcessSnapshot::Criteria ProcRunningApplicationsSnapshot::criteriaOf(const QString& bundleIdentifier,
                                                                      const QString& path) const
{
    ProcessSnapshot::Criteria criteria;
    if (!bundleIdentifier.isEmpty()) {
        criteria.applicationId = bundleIdentifier.toStdString();
        g_autoptr(GDesktopAppInfo) entry = m_memory->entries.entryOfId(bundleIdentifier);
        addEntry(criteria, m_programs, entry);
    }
    if (path.isEmpty()) {
        return criteria;
    }
    const QByteArray file = QFile::encodeName(path);
    if (path.endsWith(desktopSuffix)) {
        // GIO names the entry's file as it was handed the path, so a copy launched from it
        // carries the path as written, even when the entry can no longer be read.
        addOnce(criteria.desktopFiles, file.toStdString());
        g_autoptr(GDesktopAppInfo) entry = m_memory->entries.entryAt(path);
        addEntry(criteria, m_programs, entry);
    } else {
        addProgram(criteria, m_programs, file.constData());
    }
    return criteria;
}

QList<RunningApplicationPtr> ProcRunningApplicationsSnapshot::runningApplications(const QString& bundleIdentifier,
                                                                                  const QString& path) const
{
    if (bundleIdentifier.isEmpty() && path.isEmpty()) {
        return {};
    }
    const std::pair<QString, QString> key(bundleIdentifier, path);
    auto criteria = m_criteria.constFind(key);
    if (criteria == m_criteria.cend()) {
        criteria = m_criteria.insert(key, criteriaOf(bundleIdentifier, path));
    }
    QList<RunningApplicationPtr> instances;
    for (const ProcessTable::Stat& process : m_processes.instances(*criteria)) {
        instances.append(
            std::make_shared<ProcRunningApplication>(process.pid, process.startTime, bundleIdentifier, m_bus));
    }
    return instances;
}

/*
 * Keeps desktop entries that GIO has read, by id and by path, so that a repeated lookup needs a
 * few file checks instead of a new parse. Both lookups go through look(), which hands out a kept
 * entry while its file's stamp and its programs still hold, and otherwise reads afresh and stores
 * what keep() accepts. The monitor's "changed" signal empties both maps. The caller owns a
 * reference to each entry returned and must release it. GIO's header comes before Qt's, whose
 * signals macro would clash with it.
 */
#include <gio/gdesktopappinfo.h>

#include "platform/linux/DesktopEntryCache.h"

#include <QFile>

#include <unistd.h>

#include <utility>

namespace {

GDesktopAppInfo* readId(const QString& id)
{
    // Without this test an empty id would ask GIO for an entry named ".desktop".
    if (id.isEmpty()) {
        return nullptr;
    }
    return g_desktop_app_info_new((id + QStringLiteral(".desktop")).toUtf8().constData());
}

GDesktopAppInfo* readPath(const QString& path)
{
    return g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData());
}

} // namespace

DesktopEntryCache::DesktopEntryCache() : m_monitor(g_app_info_monitor_get())
{
    // Sent on this thread's main context, which Qt's event loop runs.
    m_changedHandler = g_signal_connect_swapped(
        m_monitor, "changed", G_CALLBACK(+[](DesktopEntryCache* cache) { cache->forgetAll(); }), this);
}

DesktopEntryCache::~DesktopEntryCache()
{
    // The handler holds a bare pointer to this object, so it must be disconnected before the
    // object goes.
    g_signal_handler_disconnect(m_monitor, m_changedHandler);
    g_object_unref(m_monitor);
    forgetAll();
}

GDesktopAppInfo* DesktopEntryCache::entryOfId(const QString& id)
{
    return look(m_byId, id, readId);
}

GDesktopAppInfo* DesktopEntryCache::entryAt(const QString& path)
{
    return look(m_byPath, path, readPath);
}

GDesktopAppInfo*
DesktopEntryCache::look(QHash<QString, Kept>& kept, const QString& key, GDesktopAppInfo* (*read)(const QString&))
{
    const auto found = kept.find(key);
    if (found != kept.end()) {
        if (stillValid(*found)) {
            // A reference for the caller beside the map's own, so the entry outlives a later
            // forgetAll() in the caller's hands.
            return static_cast<GDesktopAppInfo*>(g_object_ref(found->entry));
        }
        // Kept holds a raw pointer, so the map's reference is given up by hand before the item is
        // erased.
        g_object_unref(found->entry);
        kept.erase(found);
    }
    GDesktopAppInfo* entry = read(key);
    // A failed read is not kept, so a missing entry is looked for again on the next call.
    if (std::optional<Kept> keeping = keep(entry)) {
        kept.insert(key, std::move(*keeping));
    }
    return entry;
}

std::optional<DesktopEntryCache::Kept> DesktopEntryCache::keep(GDesktopAppInfo* entry)
{
    const char* file = entry ? g_desktop_app_info_get_filename(entry) : nullptr;
    const std::optional<FileStamp> stamp = file ? FileStamp::of(file) : std::nullopt;
    if (!stamp) {
        return std::nullopt;
    }
    // The entry stays null until all its programs are found, so an early return below leaves no
    // reference behind.
    Kept kept{nullptr, *stamp, {}};
    g_autofree gchar* tryExec = g_desktop_app_info_get_string(entry, "TryExec");
    for (const char* program : {static_cast<const char*>(tryExec), g_app_info_get_executable(G_APP_INFO(entry))}) {
        if (!program || !*program) {
            continue;
        }
        std::string found = foundProgram(program);
        if (found.empty()) {
            // Not the way GIO found it; such an entry is read afresh each time.
            return std::nullopt;
        }
        kept.programs.push_back(std::move(found));
    }
    kept.entry = static_cast<GDesktopAppInfo*>(g_object_ref(entry));
    return kept;
}

std::string DesktopEntryCache::foundProgram(const char* program)
{
    const auto known = m_programs.find(program);
    // A remembered path is tested before reuse, since the program may have been removed; only then
    // is PATH searched again.
    if (known != m_programs.end() && ::access(known->second.c_str(), X_OK) == 0) {
        return known->second;
    }
    g_autofree gchar* found = g_find_program_in_path(program);
    if (!found) {
        m_programs.erase(program);
        return {};
    }
    return m_programs.insert_or_assign(program, found).first->second;
}

bool DesktopEntryCache::stillValid(const Kept& kept)
{
    // A stamp that can no longer be taken also differs from the kept one, so the entry is dropped.
    if (FileStamp::of(g_desktop_app_info_get_filename(kept.entry)) != kept.file) {
        return false;
    }
    // GIO refuses an entry whose program has gone.
    for (const std::string& program : kept.programs) {
        if (::access(program.c_str(), X_OK) != 0) {
            return false;
        }
    }
    return true;
}

void DesktopEntryCache::release(QHash<QString, Kept>& kept)
{
    // Clearing the hash alone would leak the entries, as it does not release their references.
    for (const Kept& entry : std::as_const(kept)) {
        g_object_unref(entry.entry);
    }
    kept.clear();
}

// The program paths in m_programs stay, since foundProgram() tests each one before using it again.
void DesktopEntryCache::forgetAll()
{
    release(m_byId);
    release(m_byPath);
}

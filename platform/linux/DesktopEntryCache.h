#pragma once

#include "platform/linux/FileStamp.h"

#include <QHash>
#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

typedef struct _GDesktopAppInfo GDesktopAppInfo;
typedef struct _GAppInfoMonitor GAppInfoMonitor;

// Desktop entries as GIO reads them, kept between looks: GIO parses the whole entry, every
// localised key included, on each look, and a pass over many rules looks at each rule's entry.
// A kept entry is handed out only while its file and the programs GIO checked for it are as
// they were, and until GIO reports a change to the installed applications (an entry added,
// removed or edited in a data folder, which can change what an id names). An entry GIO does not
// give is asked for again each time. Main thread.
class DesktopEntryCache
{
public:
    DesktopEntryCache();
    ~DesktopEntryCache();
    DesktopEntryCache(const DesktopEntryCache&) = delete;
    DesktopEntryCache& operator=(const DesktopEntryCache&) = delete;

    // As g_desktop_app_info_new for "<id>.desktop": a new reference, or null.
    GDesktopAppInfo* entryOfId(const QString& id);
    // As g_desktop_app_info_new_from_filename: a new reference, or null.
    GDesktopAppInfo* entryAt(const QString& path);

private:
    struct Kept
    {
        GDesktopAppInfo* entry = nullptr;
        FileStamp file;
        // The TryExec and Exec programs as GIO found them when it accepted the entry.
        std::vector<std::string> programs;
    };

    GDesktopAppInfo* look(QHash<QString, Kept>& kept, const QString& key, GDesktopAppInfo* (*read)(const QString&));
    std::optional<Kept> keep(GDesktopAppInfo* entry);
    // Where the program is found, as GIO finds it; empty when it is not.
    std::string foundProgram(const char* program);
    static bool stillValid(const Kept& kept);
    static void release(QHash<QString, Kept>& kept);
    void forgetAll();

    QHash<QString, Kept> m_byId;
    QHash<QString, Kept> m_byPath;
    // Many entries start the same few programs: where each was found, while it is still there.
    std::unordered_map<std::string, std::string> m_programs;
    GAppInfoMonitor* m_monitor = nullptr;
    unsigned long m_changedHandler = 0;
};

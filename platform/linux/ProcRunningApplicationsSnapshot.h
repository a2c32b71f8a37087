#pragma once

#include "platform/RunningApplicationsSnapshot.h"
#include "platform/linux/DesktopEntryCache.h"
#include "platform/linux/ProcessSnapshot.h"
#include "platform/linux/ProgramLookup.h"

#include <QDBusConnection>
#include <QHash>

#include <memory>

// The running applications as desktop entries and processes in /proc: /proc is read once, when
// the snapshot is made, and each application's entries when it is first asked for. Main thread.
class ProcRunningApplicationsSnapshot final : public RunningApplicationsSnapshot
{
public:
    // What one snapshot leaves for the next: the applications' entries, and what was read of
    // the processes. Owned by the workspace, shared with its snapshots.
    struct Memory
    {
        DesktopEntryCache entries;
        ProcessSnapshot::KnownProcesses processes;
    };

    // The session bus carries the quit action of the instances handed out.
    ProcRunningApplicationsSnapshot(QDBusConnection bus, std::shared_ptr<Memory> memory);

    // The user's processes in an app unit of the id that run the entry's program, launched by
    // GIO from the id's entry or from the path, or running the TryExec or Exec program of either
    // entry (or the program at the path).
    QList<RunningApplicationPtr> runningApplications(const QString& bundleIdentifier,
                                                     const QString& path) const override;

private:
    ProcessSnapshot::Criteria criteriaOf(const QString& bundleIdentifier, const QString& path) const;

    std::shared_ptr<Memory> m_memory;
    ProcessSnapshot m_processes;
    QDBusConnection m_bus;
    mutable ProgramLookup m_programs;
    mutable QHash<std::pair<QString, QString>, ProcessSnapshot::Criteria> m_criteria;
};

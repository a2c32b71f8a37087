#pragma once

#include "platform/RunningApplicationsSnapshot.h"
#include "platform/linux/ProcessSnapshot.h"
#include "platform/linux/ProgramLookup.h"

#include <QDBusConnection>
#include <QHash>

// The running applications as desktop entries and processes in /proc: /proc is read once, when
// the snapshot is made, and each application's entries when it is first asked for. Main thread.
class ProcRunningApplicationsSnapshot final : public RunningApplicationsSnapshot
{
public:
    // The session bus carries the quit action of the instances handed out.
    explicit ProcRunningApplicationsSnapshot(QDBusConnection bus);

    // The user's processes in an app unit of the id that run the entry's program, launched by
    // GIO from the id's entry or from the path, or running the TryExec or Exec program of either
    // entry (or the program at the path).
    QList<RunningApplicationPtr> runningApplications(const QString& bundleIdentifier,
                                                     const QString& path) const override;

private:
    ProcessSnapshot::Criteria criteriaOf(const QString& bundleIdentifier, const QString& path) const;

    ProcessSnapshot m_processes;
    QDBusConnection m_bus;
    mutable ProgramLookup m_programs;
    mutable QHash<std::pair<QString, QString>, ProcessSnapshot::Criteria> m_criteria;
};

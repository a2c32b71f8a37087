#pragma once

#include "platform/MainQueue.h"
#include "platform/Workspace.h"
#include "platform/linux/ProcRunningApplicationsSnapshot.h"

#include <QDBusConnection>

#include <memory>

// The workspace of a freedesktop desktop: applications are desktop entries found and started
// through GIO (which follows XDG_DATA_HOME and XDG_DATA_DIRS), their running instances are
// processes in /proc, and an instance is asked to quit through its own action on the session
// bus where it offers one.
class DesktopEntryWorkspace final : public Workspace
{
public:
    // Completions of openApplication run on the queue. The bus is where applications offer
    // their quit action.
    explicit DesktopEntryWorkspace(MainQueue& queue, QDBusConnection sessionBus = QDBusConnection::sessionBus());

    // The entry's file.
    std::optional<QString> urlForApplication(const QString& bundleIdentifier) const override;
    // A path ending in ".desktop" is launched by GIO, any other is started as a program with no
    // arguments. Either is started at once; the completion is queued, never waited for.
    void openApplication(const QString& path, OpenCompletion completion) override;
    // Safe on any thread: a theme icon is looked up only when it is drawn.
    QIcon icon(const QString& path) const override;
    // The current user's processes, read from /proc once for the snapshot.
    std::unique_ptr<RunningApplicationsSnapshot> runningApplicationsSnapshot() const override;

private:
    std::optional<QString> launchDesktopEntry(const QString& path) const;
    std::optional<QString> startExecutable(const QString& path) const;

    MainQueue& m_queue;
    QDBusConnection m_bus;
    // What finding applications and their instances keeps between looks; icon() reads afresh.
    std::shared_ptr<ProcRunningApplicationsSnapshot::Memory> m_memory;
};

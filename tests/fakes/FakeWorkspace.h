#pragma once

#include "platform/Workspace.h"

#include <QHash>
#include <QStringList>

class MainQueue;

// An application instance that the test steers: it accepts or refuses each request, and ends
// when the test says so (or when it accepts a request).
class FakeRunningApplication final : public RunningApplication
{
public:
    explicit FakeRunningApplication(qint32 pid) : m_pid(pid) { }

    qint32 processIdentifier() const override { return m_pid; }
    // Answers at once.
    void terminate(Answer answer) override;
    bool forceTerminate() override;
    bool isTerminated() const override { return m_terminated; }

    // Graceful requests are refused from now on.
    void refuseQuit() { m_refusesQuit = true; }
    // Forced requests are refused from now on.
    void refuseForceQuit() { m_refusesForceQuit = true; }
    // The instance ends just as it is forced, so the forced request finds nothing to deliver to.
    void endWhenForced() { m_endsWhenForced = true; }
    // Accepted requests leave the instance running (it quits later, or never).
    void keepRunningAfterRequests() { m_endsOnRequest = false; }
    // The instance ends by itself.
    void end() { m_terminated = true; }

    int terminateCalls = 0;
    int forceTerminateCalls = 0;

private:
    qint32 m_pid;
    bool m_refusesQuit = false;
    bool m_refusesForceQuit = false;
    bool m_endsOnRequest = true;
    bool m_endsWhenForced = false;
    bool m_terminated = false;
};

// A workspace of installed applications and running instances kept in memory. Opening an
// application answers through the main queue, as the real one does.
class FakeWorkspace final : public Workspace
{
public:
    explicit FakeWorkspace(MainQueue& queue);

    std::optional<QString> urlForApplication(const QString& bundleIdentifier) const override;
    void openApplication(const QString& path, OpenCompletion completion) override;
    QIcon icon(const QString& path) const override;
    // Answers from the instances as they are when asked, noting each question.
    std::unique_ptr<RunningApplicationsSnapshot> runningApplicationsSnapshot() const override;

    void install(const QString& bundleIdentifier, const QString& path);
    // A launch of this path answers with the error text.
    void failOpening(const QString& path, const QString& error);
    // A launch of this path never answers.
    void neverAnswer(const QString& path);
    // Adds a running instance of the application registered under the identifier, or of the
    // one at the path.
    std::shared_ptr<FakeRunningApplication> run(const QString& bundleIdentifierOrPath, qint32 pid);

    QStringList openedPaths;
    // The identifier of each question about running instances.
    mutable QStringList runningQueries;
    mutable int snapshotsTaken = 0;

private:
    class Snapshot;

    QList<RunningApplicationPtr> instancesOf(const QString& bundleIdentifierOrPath) const;

    MainQueue& m_queue;
    QHash<QString, QString> m_installed;
    QHash<QString, QString> m_openErrors;
    QStringList m_silentPaths;
    QHash<QString, QList<std::shared_ptr<FakeRunningApplication>>> m_running;
};

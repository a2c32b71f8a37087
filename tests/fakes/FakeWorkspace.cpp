/*
 * Answers launches and running-instance queries from lists that the test fills. The two sides are
 * not linked: opening a path only notes it and queues an answer, and an instance exists only once
 * run() adds it. Ended instances stay stored but are filtered out of each query.
 */
#include "tests/fakes/FakeWorkspace.h"

#include "platform/MainQueue.h"

void FakeRunningApplication::terminate(Answer answer)
{
    ++terminateCalls;
    if (m_terminated || m_refusesQuit) {
        answer(false);
        return;
    }
    // After keepRunningAfterRequests() this stores false, yet the request is still accepted. It is
    // set before the answer, so a callback that asks isTerminated() gets the new state.
    m_terminated = m_endsOnRequest;
    answer(true);
}

bool FakeRunningApplication::forceTerminate()
{
    ++forceTerminateCalls;
    // Tested before the refusal flag, so an instance with both settings still ends, and the
    // request reports false.
    if (m_endsWhenForced) {
        m_terminated = true;
        return false;
    }
    if (m_terminated || m_refusesForceQuit) {
        return false;
    }
    m_terminated = m_endsOnRequest;
    return true;
}

FakeWorkspace::FakeWorkspace(MainQueue& queue) : m_queue(queue) { }

std::optional<QString> FakeWorkspace::urlForApplication(const QString& bundleIdentifier) const
{
    const auto found = m_installed.constFind(bundleIdentifier);
    if (found == m_installed.cend()) {
        return std::nullopt;
    }
    return *found;
}

void FakeWorkspace::openApplication(const QString& path, OpenCompletion completion)
{
    openedPaths.append(path);
    if (m_silentPaths.contains(path)) {
        return;
    }
    std::optional<QString> error;
    // The key decides, not the text, so an empty error text still counts as a failure.
    if (m_openErrors.contains(path)) {
        error = m_openErrors.value(path);
    }
    // The lambda holds its own copy of the error, so a later failOpening() leaves an answer
    // already queued unchanged.
    m_queue.async([completion = std::move(completion), error] { completion(error); });
}

QIcon FakeWorkspace::icon(const QString&) const
{
    return {};
}

// Keeps a reference and copies nothing, so it must not outlive the workspace.
class FakeWorkspace::Snapshot final : public RunningApplicationsSnapshot
{
public:
    explicit Snapshot(const FakeWorkspace& workspace) : m_workspace(workspace) { }

    QList<RunningApplicationPtr> runningApplications(const QString& bundleIdentifier,
                                                     const QString& path) const override
    {
        m_workspace.runningQueries.append(bundleIdentifier);
        QList<RunningApplicationPtr> instances = m_workspace.instancesOf(bundleIdentifier);
        // Finds instances that were added by path as well. Equal keys are skipped, or each
        // instance would be listed twice.
        if (!path.isEmpty() && path != bundleIdentifier) {
            instances += m_workspace.instancesOf(path);
        }
        return instances;
    }

private:
    const FakeWorkspace& m_workspace;
};

std::unique_ptr<RunningApplicationsSnapshot> FakeWorkspace::runningApplicationsSnapshot() const
{
    ++snapshotsTaken;
    return std::make_unique<Snapshot>(*this);
}

QList<RunningApplicationPtr> FakeWorkspace::instancesOf(const QString& bundleIdentifierOrPath) const
{
    QList<RunningApplicationPtr> instances;
    for (const auto& instance : m_running.value(bundleIdentifierOrPath)) {
        if (!instance->isTerminated()) {
            instances.append(instance);
        }
    }
    return instances;
}

void FakeWorkspace::install(const QString& bundleIdentifier, const QString& path)
{
    m_installed.insert(bundleIdentifier, path);
}

void FakeWorkspace::failOpening(const QString& path, const QString& error)
{
    m_openErrors.insert(path, error);
}

void FakeWorkspace::neverAnswer(const QString& path)
{
    m_silentPaths.append(path);
}

std::shared_ptr<FakeRunningApplication> FakeWorkspace::run(const QString& bundleIdentifierOrPath, qint32 pid)
{
    auto instance = std::make_shared<FakeRunningApplication>(pid);
    // The test and the workspace share the object, so steering the returned instance changes what
    // later queries give.
    m_running[bundleIdentifierOrPath].append(instance);
    return instance;
}

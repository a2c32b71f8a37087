/*
 * Starts and stops the application of a rule and reports the outcome on the console and in
 * notifications. Launching tries the registered application first, then the rule's path. Stopping
 * walks the running instances one after another: handleFrom sends the request, handleAnswer deals
 * with the result, and the job called next moves on to the following instance. A refused quit can
 * lead to a forced one after a timeout, and a failed forced quit to the kill tool. Callbacks can
 * outlive the launcher, so each checks a weak pointer to m_lifetime before it touches a member.
 */
#include "core/engine/Launcher.h"

#include "core/engine/NotificationPosting.h"
#include "core/support/Console.h"
#include "core/support/DecimalText.h"
#include "platform/ChildProcesses.h"
#include "platform/Workspace.h"

#include <QFileInfo>

using Console::printLine;

namespace {

const QString launchFailedTitle = QStringLiteral("Failed to Launch");
const QString startedTitle = QStringLiteral("Application Started");
const QString stoppedTitle = QStringLiteral("Application Stopped");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

Launcher::Launcher(Workspace& workspace,
                   NotificationPosting& notifications,
                   MainQueue& queue,
                   ChildProcesses& processes,
                   QString killToolPath)
    : m_workspace(workspace)
    , m_notifications(notifications)
    , m_queue(queue)
    , m_processes(processes)
    , m_killToolPath(std::move(killToolPath))
{ }

// The identifier comes first, so an application moved since the rule was made can still be found;
// the stored path serves only when the lookup gives nothing. A registered application that fails
// to open is reported, with no second try through the path. Returning means only that the request
// was made.
void Launcher::launch(const RuleContext& context)
{
    printLine(QStringLiteral("      🚀 Launching ") + context.appName + QStringLiteral(" (Bundle ID: ")
              + context.appBundleIdentifier + u')');

    // Weak on purpose: a shared copy inside the callback would itself keep the token alive, and
    // expired() would never turn true.
    std::weak_ptr<char> alive = m_lifetime;
    if (const std::optional<QString> registered = m_workspace.urlForApplication(context.appBundleIdentifier)) {
        printLine(QStringLiteral("      📍 Found app at: ") + *registered);
        // The context is captured by copy because callers pass temporaries, which may be gone when
        // the callback comes.
        m_workspace.openApplication(*registered, [this, alive, context](const std::optional<QString>& error) {
            if (alive.expired()) {
                return;
            }
            if (error) {
                printLine(QStringLiteral("      ❌ Failed to launch ") + context.appName + QStringLiteral(": ")
                          + *error);
                m_notifications.post(launchFailedTitle,
                                     QStringLiteral("Could not start ") + context.appName + QStringLiteral(": ")
                                         + *error,
                                     true);
                return;
            }
            printLine(QStringLiteral("      ✅ Successfully launched ") + context.appName);
            m_notifications.post(
                startedTitle, context.appName + QStringLiteral(" was launched ") + context.startReason, false);
        });
        return;
    }

    printLine(QStringLiteral("      ⚠️ Could not find app by bundle ID, trying path: ") + context.appPath);
    // Catches both a rule without a path and one whose application is no longer there, before
    // anything is opened.
    if (context.appPath.isEmpty() || !QFileInfo::exists(context.appPath)) {
        printLine(QStringLiteral("      ❌ App path does not exist: ") + context.appPath);
        m_notifications.post(launchFailedTitle,
                             QStringLiteral("Could not start ") + context.appName
                                 + QStringLiteral(": Application not found at ") + context.appPath,
                             true);
        return;
    }
    m_workspace.openApplication(context.appPath, [this, alive, context](const std::optional<QString>& error) {
        if (alive.expired()) {
            return;
        }
        if (error) {
            printLine(QStringLiteral("      ❌ Failed to launch ") + context.appName + QStringLiteral(" from path: ")
                      + *error);
            m_notifications.post(launchFailedTitle, QStringLiteral("Could not start ") + context.appName, true);
            return;
        }
        printLine(QStringLiteral("      ✅ Successfully launched ") + context.appName + QStringLiteral(" from path"));
        m_notifications.post(
            startedTitle, context.appName + QStringLiteral(" was launched ") + context.startReason, false);
    });
}

// Looks up the instances afresh, because a forced call comes from a timer long after the first
// request. If none is running it ends without a notification.
void Launcher::terminate(const RuleContext& context, bool force)
{
    const Instances instances = m_workspace.runningApplications(context.appBundleIdentifier, context.appPath);
    if (instances.isEmpty()) {
        printLine(QStringLiteral("      ℹ️ ") + context.appName + QStringLiteral(" is not running"));
        return;
    }
    printLine(QStringLiteral("      Found ") + QString::number(instances.size()) + QStringLiteral(" instance(s) of ")
              + context.appName);
    handleFrom(context, instances, 0, force);
}

// Handles one instance and leaves the rest to next. With three instances the indexes run 0, 1, 2,
// and the call with 3 ends the chain. Each outcome has to call next once: a missing call leaves
// the remaining instances running, a second one would ask them twice.
void Launcher::handleFrom(const RuleContext& context, const Instances& instances, qsizetype index, bool force)
{
    if (index == instances.size()) {
        return;
    }
    const RunningApplicationPtr& instance = instances.at(index);
    std::weak_ptr<char> alive = m_lifetime;
    MainQueue::Job next = [this, alive, context, instances, index, force] {
        if (!alive.expired()) {
            handleFrom(context, instances, index + 1, force);
        }
    };
    const QString pid = QString::number(instance->processIdentifier());
    if (force) {
        printLine(QStringLiteral("      ⚠️ FORCE TERMINATING ") + context.appName + QStringLiteral(" (PID: ") + pid
                  + u')');
        // A forced request answers through its return value, so the result is handled right here,
        // without the queue.
        handleAnswer(context, instance, true, instance->forceTerminate(), std::move(next));
        return;
    }
    printLine(QStringLiteral("      🛑 Gracefully terminating ") + context.appName + QStringLiteral(" (PID: ") + pid
              + u')');
    // The first check covers the use of m_queue through this; the queued job needs its own, as the
    // launcher may be destroyed in between. The lambdas are mutable so that next can be moved
    // along, which makes the callback good for a single call.
    instance->terminate([this, alive, context, instance, next = std::move(next)](bool delivered) mutable {
        if (alive.expired()) {
            return;
        }
        m_queue.async([this, alive, context, instance, delivered, next = std::move(next)]() mutable {
            if (!alive.expired()) {
                handleAnswer(context, instance, false, delivered, std::move(next));
            }
        });
    });
}

void Launcher::handleAnswer(
    const RuleContext& context, const RunningApplicationPtr& instance, bool force, bool delivered, MainQueue::Job next)
{
    // A delivered request counts as stopped: the notification goes out without a look at
    // isTerminated, and no forced quit is scheduled. Escalation starts only from a refused
    // request.
    if (delivered) {
        printLine(QStringLiteral("      ✅ Terminated ") + context.appName + QStringLiteral(" via ")
                  + (force ? QStringLiteral("force quit") : QStringLiteral("quit")));
        postStopped(context);
        next();
        return;
    }

    printLine(QStringLiteral("      ❌ Termination failed (force: ") + boolText(force) + u')');
    if (!force) {
        if (!context.forceQuitAllowed) {
            printLine(QStringLiteral("      🚫 Force quit not allowed, giving up"));
            m_notifications.post(QStringLiteral("Unable to Quit"),
                                 context.appName
                                     + QStringLiteral(" could not be quit gracefully. Enable 'Force Quit' in the rule "
                                                      "settings to allow forced termination."),
                                 true);
        } else {
            printLine(QStringLiteral("      ⚡️ Force quit allowed, scheduling aggressive termination in ")
                      + DecimalText::shortest(context.forceQuitTimeout) + QStringLiteral("s..."));
            scheduleForcedQuit(context, instance);
        }
        // Does not wait for the timeout. With two instances and a timeout of 5 seconds, the second
        // is asked as soon as the first has refused, while the first one's timer runs.
        next();
        return;
    }

    printLine(QStringLiteral("      💥 Force termination failed! App may be stuck."));
    // A forced request mostly fails because the instance has just ended. Its pid may then be
    // another program's already, which the kill tool, knowing nothing but the pid, would kill.
    if (instance->isTerminated()) {
        printLine(QStringLiteral("      ✅ App terminated naturally"));
        postStopped(context);
        next();
    } else if (context.forceQuitAllowed) {
        // The following instance has to wait for the kill tool, so next is handed over instead of
        // called here.
        killAsLastResort(context, instance, std::move(next));
    } else {
        // Reached when a caller asks for force although the context does not allow it; the kill
        // tool is then withheld.
        postStopFailure(context);
        next();
    }
}

void Launcher::scheduleForcedQuit(const RuleContext& context, const RunningApplicationPtr& instance)
{
    // A timeout that gives no valid wait (negative, not a number, infinite, huge) still gives
    // one: none, or the longest the queue holds.
    const MainQueue::Duration wait = MainQueue::delayFromSeconds(context.forceQuitTimeout);
    std::weak_ptr<char> alive = m_lifetime;
    m_queue.asyncAfter(wait, [this, alive, context, instance] {
        if (alive.expired()) {
            return;
        }
        // Checks the very instance that refused, not the application. If it has quit and a new
        // instance was started meanwhile, the new one is left running.
        if (instance->isTerminated()) {
            printLine(QStringLiteral("      ✅ App terminated naturally"));
            return;
        }
        printLine(QStringLiteral("      ⏰ Timeout expired, forcing termination now"));
        // Looks up the application again, so force reaches every instance running by then. If two
        // instances refused, each has its own timer, and the later one may find its instance
        // already gone.
        terminate(context, true);
    });
}

// For process 4321 the tool gets the arguments -9 and 4321. SIGKILL cannot be caught or ignored,
// so the application has no chance to save anything. Call this only after isTerminated has been
// checked.
void Launcher::killAsLastResort(const RuleContext& context, const RunningApplicationPtr& instance, MainQueue::Job next)
{
    printLine(QStringLiteral("      🔥 Attempting SIGKILL as last resort..."));
    std::weak_ptr<char> alive = m_lifetime;
    // The exit handler gets a copy of next, not the moved original, because the branch for a
    // failed start below needs it too.
    const std::optional<QString> error = m_processes.start(
        m_killToolPath,
        {QStringLiteral("-9"), QString::number(instance->processIdentifier())},
        ChildProcesses::Output::inherit,
        [this, alive, context, next](const ChildProcesses::Exit& exit) {
            if (alive.expired()) {
                return;
            }
            if (exit.status == 0) {
                printLine(QStringLiteral("      ✅ SIGKILL succeeded"));
                m_notifications.post(
                    stoppedTitle, context.appName + QStringLiteral(" was forcefully terminated."), false);
            } else {
                printLine(QStringLiteral("      ❌ SIGKILL failed with status ") + QString::number(exit.status));
                postStopFailure(context);
            }
            next();
        });
    // A tool that did not start leaves no exit status to judge, so the failure is reported and the
    // chain continued from here.
    if (error) {
        printLine(QStringLiteral("      ❌ Failed to execute kill command: ") + *error);
        postStopFailure(context);
        next();
    }
}

// The context supplies the end of the sentence, for example "Mail was quit because you left
// 'Home'."
void Launcher::postStopped(const RuleContext& context)
{
    m_notifications.post(stoppedTitle, context.appName + QStringLiteral(" was quit ") + context.stopReason, false);
}

void Launcher::postStopFailure(const RuleContext& context)
{
    m_notifications.post(QStringLiteral("Failed to Stop"),
                         QStringLiteral("Could not quit ") + context.appName
                             + QStringLiteral(". You may need to close it manually."),
                         true);
}

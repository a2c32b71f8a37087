#pragma once

#include "core/engine/RuleContext.h"
#include "platform/MainQueue.h"
#include "platform/RunningApplication.h"

#include <QList>
#include <QString>

#include <memory>

class ChildProcesses;
class NotificationPosting;
class Workspace;

// Launches a rule's application, asks its running instances to quit, forces a refusing
// instance after the rule's timeout and kills it as a last resort, reporting each outcome on
// the console and as a notification. Failures never reach the caller.
//
// Nothing here holds the main thread while an application or the kill tool is waited for: their
// answers come back through the main queue. The instances of one quit are dealt with one after
// the other, each once the one before has answered, so their lines keep their order.
class Launcher
{
public:
    static inline const QString defaultKillToolPath = QStringLiteral("/bin/kill");

    Launcher(Workspace& workspace,
             NotificationPosting& notifications,
             MainQueue& queue,
             ChildProcesses& processes,
             QString killToolPath = defaultKillToolPath);

    // Requests the launch and returns; the outcome is reported when the workspace answers.
    void launch(const RuleContext& context);
    // Asks every running instance to quit and returns; each answer is dealt with as it comes. A
    // refusal under a rule that allows force quit leaves a forced quit scheduled.
    void terminate(const RuleContext& context, bool force);

private:
    using Instances = QList<RunningApplicationPtr>;

    void handleFrom(const RuleContext& context, const Instances& instances, qsizetype index, bool force);
    void handleAnswer(const RuleContext& context,
                      const RunningApplicationPtr& instance,
                      bool force,
                      bool delivered,
                      MainQueue::Job next);
    void scheduleForcedQuit(const RuleContext& context, const RunningApplicationPtr& instance);
    void killAsLastResort(const RuleContext& context, const RunningApplicationPtr& instance, MainQueue::Job next);
    void postStopped(const RuleContext& context);
    void postStopFailure(const RuleContext& context);

    Workspace& m_workspace;
    NotificationPosting& m_notifications;
    MainQueue& m_queue;
    ChildProcesses& m_processes;
    QString m_killToolPath;
    // Jobs left on the queue check this, so they do nothing once the launcher is gone.
    std::shared_ptr<char> m_lifetime = std::make_shared<char>();
};

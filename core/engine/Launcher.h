#pragma once

#include "core/engine/RuleContext.h"
#include "platform/RunningApplication.h"

#include <QString>

#include <memory>

class MainQueue;
class NotificationPosting;
class Workspace;

// Launches a rule's application, asks its running instances to quit, forces a refusing
// instance after the rule's timeout and kills it as a last resort, reporting each outcome on
// the console and as a notification. Failures never reach the caller.
class Launcher
{
public:
    static inline const QString defaultKillToolPath = QStringLiteral("/bin/kill");

    Launcher(Workspace& workspace,
             NotificationPosting& notifications,
             MainQueue& queue,
             QString killToolPath = defaultKillToolPath);

    // Requests the launch and returns; the outcome is reported when the workspace answers.
    void launch(const RuleContext& context);
    // Asks every running instance to quit and deals with each answer before it returns; a
    // refusal under a rule that allows force quit leaves a forced quit scheduled.
    void terminate(const RuleContext& context, bool force);

private:
    void handleInstance(const RuleContext& context, const RunningApplicationPtr& instance, bool force);
    void scheduleForcedQuit(const RuleContext& context, const RunningApplicationPtr& instance);
    void killAsLastResort(const RuleContext& context, const RunningApplicationPtr& instance);
    void postStopFailure(const RuleContext& context);

    Workspace& m_workspace;
    NotificationPosting& m_notifications;
    MainQueue& m_queue;
    QString m_killToolPath;
    // Jobs left on the queue check this, so they do nothing once the launcher is gone.
    std::shared_ptr<char> m_lifetime = std::make_shared<char>();
};

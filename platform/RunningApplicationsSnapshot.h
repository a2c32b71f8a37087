#pragma once

#include "platform/RunningApplication.h"

#include <QList>
#include <QString>

// One look at the running applications, taken at once, that then answers for any application
// without looking again: a rule engine's pass asks for every rule's application and reads the
// system only once.
class RunningApplicationsSnapshot
{
public:
    virtual ~RunningApplicationsSnapshot() = default;

    // The running instances of the application registered under the bundle identifier and of
    // the application at the path (the two may be one), as they were when the snapshot was taken.
    virtual QList<RunningApplicationPtr> runningApplications(const QString& bundleIdentifier,
                                                             const QString& path) const = 0;
};

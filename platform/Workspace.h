#pragma once

#include "platform/RunningApplication.h"
#include "platform/RunningApplicationsSnapshot.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The desktop's applications: finding one by its bundle identifier (on Linux the desktop file
// id without ".desktop"), opening one, its icon, and its running instances.
class Workspace
{
public:
    // Called once on the main thread: nothing when the application was started, else the
    // platform's text for the failure.
    using OpenCompletion = std::function<void(const std::optional<QString>& error)>;

    virtual ~Workspace() = default;

    // The path of the application registered under the bundle identifier, or nothing when no
    // such application is installed.
    virtual std::optional<QString> urlForApplication(const QString& bundleIdentifier) const = 0;

    // Starts the application at the path (a desktop entry, or an executable file started with
    // no shell) without bringing it to the front. Returns at once; the completion follows.
    virtual void openApplication(const QString& path, OpenCompletion completion) = 0;

    // The icon of the application at the path; a generic application icon when it has none.
    virtual QIcon icon(const QString& path) const = 0;

    // A snapshot of the running applications as they are now.
    virtual std::unique_ptr<RunningApplicationsSnapshot> runningApplicationsSnapshot() const = 0;

    // The running instances of the application registered under the bundle identifier and of
    // the application at the path, one per running copy, however many processes that copy has.
    // A rule launches from the path when nothing is registered under its identifier, so its
    // application is found either way.
    QList<RunningApplicationPtr> runningApplications(const QString& bundleIdentifier, const QString& path) const
    {
        return runningApplicationsSnapshot()->runningApplications(bundleIdentifier, path);
    }
};

#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// One running instance of an application. The instance stays the same process for its whole
// life: once that process has ended, the instance is terminated for good, even if the system
// hands its process id to another program.
class RunningApplication
{
public:
    // True when the request was delivered, which says nothing about whether it will quit.
    using Answer = std::function<void(bool delivered)>;

    virtual ~RunningApplication() = default;

    // The process id of the instance.
    virtual qint32 processIdentifier() const = 0;
    // Asks the instance to quit, letting it save or ask about unsaved work. The request may go
    // through the application itself, so the answer comes once, on the main thread, possibly
    // after the call has returned; the caller is never held while the application is asked.
    virtual void terminate(Answer answer) = 0;
    // Forces the instance to quit. True when the request was delivered.
    virtual bool forceTerminate() = 0;
    // Whether the instance has ended.
    virtual bool isTerminated() const = 0;
};

using RunningApplicationPtr = std::shared_ptr<RunningApplication>;

#pragma once

#include <chrono>
#include <functional>
#include <limits>
#include <memory>

// The program's one queue of work on the main thread: jobs to run soon, jobs to run after a
// delay, and repeating timers. Everything timed in the program goes through it, so tests can
// replace it with a queue whose clock they advance by hand.
class MainQueue
{
public:
    using Job = std::function<void()>;
    using Duration = std::chrono::milliseconds;

    // The longest delay a queue holds; longer delays are shortened to it.
    static constexpr Duration maximumDelay{std::numeric_limits<int>::max()};

    // A running repeating timer. Destroying the handle stops the timer.
    class Timer
    {
    public:
        virtual ~Timer() = default;
        // Stops the timer: its job does not run again, even when it is already due.
        virtual void cancel() = 0;
    };

    virtual ~MainQueue() = default;

    // Queues a job to run on the main thread after the jobs queued before it (FIFO).
    // Safe to call from any thread.
    virtual void async(Job job) = 0;

    // Queues a job to run on the main thread once the delay has passed. Jobs whose times come
    // together run in the order they were queued. Safe to call from any thread.
    virtual void asyncAfter(Duration delay, Job job) = 0;

    // Runs the job on the main thread every interval, first one interval from now, until the
    // returned handle is cancelled or destroyed. Call on the main thread.
    [[nodiscard]] virtual std::unique_ptr<Timer> scheduleRepeating(Duration interval, Job job) = 0;

    // Turns a delay in seconds into one the queue holds: not a number or negative gives no
    // delay, infinite or too large gives the longest delay.
    static Duration delayFromSeconds(double seconds);

    static Duration clampDelay(Duration delay);

    static MainQueue& shared();
};

#pragma once

#include "platform/MainQueue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// A main queue with a virtual clock that only the test moves. Jobs run in deadline order, jobs
// with equal deadlines in the order they were queued; a job queued while the queue runs takes
// its place by the same rule. Nothing runs until the test calls runUntilIdle() or advance().
// Jobs may be queued from any thread, as from a worker that hands its result back; they run on
// the thread that runs the queue.
class ManualMainQueue final : public MainQueue
{
public:
    ManualMainQueue();
    ~ManualMainQueue() override;

    void async(Job job) override;
    void asyncAfter(Duration delay, Job job) override;
    [[nodiscard]] std::unique_ptr<Timer> scheduleRepeating(Duration interval, Job job) override;

    // Runs every job that is due now, including those that due jobs queue for now.
    void runUntilIdle();
    // Moves the clock forward by the delay, running every job that falls due on the way at its
    // own time, then runs what is due at the end.
    void advance(Duration delay);

    // Virtual time since the queue was made.
    Duration now() const;
    // Jobs waiting to run, repeating timers counted once.
    std::size_t pendingCount() const;
    // Time from now until the next job is due; Duration::max() when nothing waits.
    Duration nextPendingDelay() const;

private:
    struct RepeatingState;
    class RepeatingTimer;
    using Key = std::pair<Duration, std::uint64_t>;

    // Queues the job to fall due the delay after now.
    Key enqueue(Duration delay, Job job);
    void scheduleRepeat(const std::shared_ptr<RepeatingState>& state);
    void runDueUntil(Duration until);

    // Guards the clock and the jobs against workers that queue while the test runs the queue.
    mutable std::mutex m_mutex;
    Duration m_now{0};
    std::uint64_t m_nextSequence = 0;
    std::map<Key, Job> m_jobs;
    std::vector<std::weak_ptr<RepeatingState>> m_timers;
};

#pragma once

#include "platform/MainQueue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// A main queue with a virtual clock that only the test moves. Jobs run in deadline order, jobs
// with equal deadlines in the order they were queued; a job queued while the queue runs takes
// its place by the same rule. Nothing runs until the test calls runUntilIdle() or advance().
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
    Duration now() const { return m_now; }
    // Jobs waiting to run, repeating timers counted once.
    std::size_t pendingCount() const { return m_jobs.size(); }
    // Time from now until the next job is due; Duration::max() when nothing waits.
    Duration nextPendingDelay() const;

private:
    struct RepeatingState;
    class RepeatingTimer;
    using Key = std::pair<Duration, std::uint64_t>;

    Key enqueue(Duration deadline, Job job);
    void scheduleRepeat(const std::shared_ptr<RepeatingState>& state);
    void runDueUntil(Duration until);

    Duration m_now{0};
    std::uint64_t m_nextSequence = 0;
    std::map<Key, Job> m_jobs;
    std::vector<std::weak_ptr<RepeatingState>> m_timers;
};

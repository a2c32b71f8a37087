/*
 * Keeps one-off and repeating jobs in a single map, sorted by deadline and then by sequence
 * number, and takes them from the front. A repeating timer is a job that queues its own successor.
 * Its state is shared by the handle and the queued closure, while the queue holds only a weak
 * pointer to it.
 */
#include "tests/fakes/ManualMainQueue.h"

#include <algorithm>

struct ManualMainQueue::RepeatingState
{
    Duration interval;
    Job job;
    // Null once the timer is cancelled or the queue is gone.
    ManualMainQueue* queue = nullptr;
    Key pending{};
};

class ManualMainQueue::RepeatingTimer final : public MainQueue::Timer
{
public:
    explicit RepeatingTimer(std::shared_ptr<RepeatingState> state) : m_state(std::move(state)) { }
    ~RepeatingTimer() override { cancel(); }
    void cancel() override
    {
        // A second cancel, or one after the queue is destroyed, finds null and does nothing.
        if (m_state->queue) {
            const std::lock_guard lock(m_state->queue->m_mutex);
            m_state->queue->m_jobs.erase(m_state->pending);
            m_state->queue = nullptr;
        }
    }

private:
    std::shared_ptr<RepeatingState> m_state;
};

ManualMainQueue::ManualMainQueue() = default;
ManualMainQueue::~ManualMainQueue()
{
    // A timer handle may outlive the queue; without this its cancel() would lock a destroyed
    // mutex.
    for (const auto& weak : m_timers) {
        if (auto state = weak.lock()) {
            state->queue = nullptr;
        }
    }
}

void ManualMainQueue::async(Job job)
{
    enqueue(Duration(0), std::move(job));
}

void ManualMainQueue::asyncAfter(Duration delay, Job job)
{
    enqueue(clampDelay(delay), std::move(job));
}

std::unique_ptr<MainQueue::Timer> ManualMainQueue::scheduleRepeating(Duration interval, Job job)
{
    // At least one tick, since a zero interval would fall due again at the same instant and
    // runUntilIdle() would never return.
    auto state = std::make_shared<RepeatingState>(
        RepeatingState{std::max(clampDelay(interval), Duration(1)), std::move(job), this});
    m_timers.push_back(state);
    scheduleRepeat(state);
    return std::make_unique<RepeatingTimer>(state);
}

void ManualMainQueue::scheduleRepeat(const std::shared_ptr<RepeatingState>& state)
{
    // The next run is queued before this one runs, as a timer is re-armed before it fires, so
    // a job that cancels its own timer removes the next run.
    state->pending = enqueue(state->interval, [this, state] {
        scheduleRepeat(state);
        state->job();
    });
}

ManualMainQueue::Key ManualMainQueue::enqueue(Duration delay, Job job)
{
    const std::lock_guard lock(m_mutex);
    // Two jobs queued at time 10 with a delay of 5 get keys (15, 0) and (15, 1), so the first one
    // queued runs first.
    const Key key{m_now + delay, m_nextSequence++};
    m_jobs.emplace(key, std::move(job));
    return key;
}

void ManualMainQueue::runDueUntil(Duration until)
{
    for (;;) {
        Job job;
        {
            const std::lock_guard lock(m_mutex);
            if (m_jobs.empty() || m_jobs.begin()->first.first > until) {
                return;
            }
            // Taken out of the map before it runs, so the job can queue or cancel others without
            // disturbing an iterator held here.
            auto node = m_jobs.extract(m_jobs.begin());
            if (node.key().first > m_now) {
                m_now = node.key().first;
            }
            job = std::move(node.mapped());
        }
        // Unlocked: the job may queue further jobs.
        job();
    }
}

void ManualMainQueue::runUntilIdle()
{
    runDueUntil(now());
}

void ManualMainQueue::advance(Duration delay)
{
    const Duration target = now() + clampDelay(delay);
    // With a repeat of 4 started at 0 and a target of 10, runs happen at 4 and 8. The clock is
    // then set to 10, with the next run waiting at 12.
    runDueUntil(target);
    const std::lock_guard lock(m_mutex);
    m_now = target;
}

MainQueue::Duration ManualMainQueue::now() const
{
    const std::lock_guard lock(m_mutex);
    return m_now;
}

std::size_t ManualMainQueue::pendingCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_jobs.size();
}

MainQueue::Duration ManualMainQueue::nextPendingDelay() const
{
    const std::lock_guard lock(m_mutex);
    if (m_jobs.empty()) {
        return Duration::max();
    }
    return m_jobs.begin()->first.first - m_now;
}

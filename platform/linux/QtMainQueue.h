#pragma once

#include "platform/MainQueue.h"

#include <QObject>
#include <QPointer>

// The main queue on the Qt event loop of the main thread. Queued jobs are posted events, which
// Qt delivers in the order they were posted; delayed jobs are precise single-shot timers.
class QtMainQueue final : public MainQueue
{
public:
    // The queue's jobs run in the thread of the application object, which must exist.
    QtMainQueue();
    ~QtMainQueue() override;

    void async(Job job) override;
    void asyncAfter(Duration delay, Job job) override;
    [[nodiscard]] std::unique_ptr<Timer> scheduleRepeating(Duration interval, Job job) override;

private:
    bool onMainThread() const;
    void startSingleShot(Duration delay, Job job);

    QPointer<QObject> m_context;
};

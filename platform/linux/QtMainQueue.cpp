/*
 * Runs jobs on the application's thread by binding them to one context object that lives there.
 * Immediate jobs are posted to it, and delayed ones are timers started in its thread. Repeating
 * timers belong to their caller instead.
 */
#include "platform/linux/QtMainQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {

class QtRepeatingTimer final : public MainQueue::Timer
{
public:
    QtRepeatingTimer(MainQueue::Duration interval, MainQueue::Job job)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        // The timer is its own context, so destroying it also drops the job.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(job));
        m_timer.start();
    }

    void cancel() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace

QtMainQueue::QtMainQueue() : m_context(new QObject)
{
    Q_ASSERT(QCoreApplication::instance());
    m_context->moveToThread(QCoreApplication::instance()->thread());
}

QtMainQueue::~QtMainQueue()
{
    // Jobs still posted to the context, and single shots bound to it, are dropped with it.
    delete m_context.data();
}

bool QtMainQueue::onMainThread() const
{
    return QThread::currentThread() == m_context->thread();
}

void QtMainQueue::async(Job job)
{
    // Queued even from the main thread, so the job does not run inside the caller.
    QMetaObject::invokeMethod(m_context.data(), std::move(job), Qt::QueuedConnection);
}

// From another thread, the delay counts from when the main thread runs the handed-over start.
void QtMainQueue::asyncAfter(Duration delay, Job job)
{
    delay = clampDelay(delay);
    if (onMainThread()) {
        startSingleShot(delay, std::move(job));
        return;
    }
    // A timer belongs to the thread that starts it, so another thread hands the start over.
    async([this, delay, job = std::move(job)]() mutable { startSingleShot(delay, std::move(job)); });
}

void QtMainQueue::startSingleShot(Duration delay, Job job)
{
    QTimer::singleShot(delay, Qt::PreciseTimer, m_context.data(), std::move(job));
}

std::unique_ptr<MainQueue::Timer> QtMainQueue::scheduleRepeating(Duration interval, Job job)
{
    Q_ASSERT(onMainThread());
    return std::make_unique<QtRepeatingTimer>(clampDelay(interval), std::move(job));
}

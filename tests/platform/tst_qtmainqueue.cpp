/*
 * Runs QtMainQueue on a live event loop. Jobs are queued first and run only while a QTRY macro or
 * qWait() spins the loop, so the code between those calls sees a queue at rest. The jobs write to
 * local variables of the test, which then checks order, thread and number of runs.
 */
#include "platform/linux/QtMainQueue.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace std::chrono_literals;

// The real queue on the Qt event loop. Timing is checked loosely: exact timing rests on the
// manual queue; this checks that the Qt queue keeps the same promises.
class TestQtMainQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asyncRunsLaterInQueueOrder();
    void delayedJobsWaitTheirDelayAndRunInDeadlineOrder();
    void jobsFromAnotherThreadRunOnTheMainThread();
    void repeatingTimerRepeatsUntilCancelled();
};

void TestQtMainQueue::asyncRunsLaterInQueueOrder()
{
    QtMainQueue queue;
    QList<int> order;
    for (int i = 0; i < 100; ++i) {
        queue.async([&order, i] { order.append(i); });
    }
    // The loop has not turned since the jobs were queued, so a job seen here would have run inside
    // async().
    QVERIFY(order.isEmpty());
    QTRY_COMPARE(order.size(), 100);
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(order.at(i), i);
    }
}

void TestQtMainQueue::delayedJobsWaitTheirDelayAndRunInDeadlineOrder()
{
    QtMainQueue queue;
    QStringList order;
    QElapsedTimer clock;
    clock.start();
    qint64 laterRanAt = -1;
    // Queued from the longest wait to none, so running the jobs in the order they were queued
    // would fail.
    queue.asyncAfter(150ms, [&] {
        laterRanAt = clock.elapsed();
        order << QStringLiteral("150 ms");
    });
    queue.asyncAfter(50ms, [&] { order << QStringLiteral("50 ms"); });
    queue.async([&] { order << QStringLiteral("now"); });
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order, QStringList({QStringLiteral("now"), QStringLiteral("50 ms"), QStringLiteral("150 ms")}));
    // Only the lower bound is checked, since a busy machine may run the job late. Qt's coarse
    // timers may fire up to 5% early, which would not pass here.
    QVERIFY2(laterRanAt >= 150, qPrintable(QString::number(laterRanAt)));
}

void TestQtMainQueue::jobsFromAnotherThreadRunOnTheMainThread()
{
    QtMainQueue queue;
    // Atomic because a job that wrongly ran on the worker would write these while the main thread
    // reads them.
    std::atomic<QThread*> asyncThread{nullptr};
    std::atomic<QThread*> delayedThread{nullptr};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        queue.async([&] { asyncThread = QThread::currentThread(); });
        queue.asyncAfter(20ms, [&] { delayedThread = QThread::currentThread(); });
    }));
    worker->start();
    // Blocks without running the event loop, so the jobs are still waiting when the worker has
    // ended. They must not depend on the thread that queued them.
    QVERIFY(worker->wait(5000));
    QTRY_VERIFY(asyncThread.load() != nullptr);
    QTRY_VERIFY(delayedThread.load() != nullptr);
    QCOMPARE(asyncThread.load(), QThread::currentThread());
    QCOMPARE(delayedThread.load(), QThread::currentThread());
}

void TestQtMainQueue::repeatingTimerRepeatsUntilCancelled()
{
    QtMainQueue queue;
    int fired = 0;
    auto timer = queue.scheduleRepeating(20ms, [&] { ++fired; });
    QTRY_VERIFY(fired >= 3);
    timer->cancel();
    const int firedAtCancel = fired;
    // 100 ms is five intervals, long enough for a timer that is still running to give itself away.
    QTest::qWait(100);
    QCOMPARE(fired, firedAtCancel);

    // Destroying the handle stops a timer as well.
    int secondFired = 0;
    auto second = queue.scheduleRepeating(20ms, [&] { ++secondFired; });
    // One firing first proves that the second timer was running, otherwise the unchanged count
    // below would mean nothing.
    QTRY_VERIFY(secondFired >= 1);
    second.reset();
    const int secondAtReset = secondFired;
    QTest::qWait(100);
    QCOMPARE(secondFired, secondAtReset);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestQtMainQueue)
#include "tst_qtmainqueue.moc"

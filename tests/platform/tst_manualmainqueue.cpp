/*
 * Pins down the rules of ManualMainQueue, whose clock moves only when a test advances it. Jobs are
 * queued with or without a delay, then run by runUntilIdle() or advance(), and the recorded order
 * and times are compared exactly. Other cases cover repeating timers, whose handle controls their
 * life, and the limits put on delays.
 */
#include "tests/fakes/ManualMainQueue.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

using namespace std::chrono_literals;

class TestManualMainQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingRunsUntilTheTestRunsTheQueue();
    void asyncJobsRunInQueueOrder();
    void delayedJobsRunInDeadlineOrderAndTiesInQueueOrder();
    void advanceRunsEachJobAtItsOwnTime();
    void jobsQueuedByJobsTakeTheirPlace();
    void repeatingTimerFiresEveryIntervalUntilCancelled();
    void timerCancelledInsideItsJobDoesNotFireAgain();
    void destroyingTheTimerHandleStopsIt();
    void delaysAreClamped();
    void delayFromSecondsGivesAWaitTheQueueHolds_data();
    void delayFromSecondsGivesAWaitTheQueueHolds();
};

void TestManualMainQueue::nothingRunsUntilTheTestRunsTheQueue()
{
    ManualMainQueue queue;
    int runs = 0;
    queue.async([&] { ++runs; });
    queue.asyncAfter(0ms, [&] { ++runs; });
    QCOMPARE(runs, 0);
    QCOMPARE(queue.pendingCount(), std::size_t(2));
    // Reports the shortest wait among the pending jobs, which is zero here because both are
    // already due.
    QCOMPARE(queue.nextPendingDelay(), 0ms);
    queue.runUntilIdle();
    QCOMPARE(runs, 2);
    QCOMPARE(queue.pendingCount(), std::size_t(0));
    // The largest duration means that nothing is pending, which keeps it distinct from 0, a job
    // that is due now.
    QCOMPARE(queue.nextPendingDelay(), MainQueue::Duration::max());
}

void TestManualMainQueue::asyncJobsRunInQueueOrder()
{
    ManualMainQueue queue;
    QList<int> order;
    for (int i = 0; i < 5; ++i) {
        // The index is captured by value because the loop variable is gone by the time the jobs
        // run.
        queue.async([&order, i] { order.append(i); });
    }
    queue.runUntilIdle();
    QCOMPARE(order, QList<int>({0, 1, 2, 3, 4}));
}

// The clock stops at 499, 1499 and 2499 ms. The first stop lets only "now" run, the second adds
// both 0.5 s jobs and the 1.0 s job, and the third adds the 2.0 s job.
void TestManualMainQueue::delayedJobsRunInDeadlineOrderAndTiesInQueueOrder()
{
    ManualMainQueue queue;
    QStringList order;
    queue.asyncAfter(2000ms, [&] { order << QStringLiteral("2.0 s"); });
    queue.asyncAfter(500ms, [&] { order << QStringLiteral("0.5 s first"); });
    queue.asyncAfter(1000ms, [&] { order << QStringLiteral("1.0 s"); });
    queue.asyncAfter(500ms, [&] { order << QStringLiteral("0.5 s second"); });
    queue.async([&] { order << QStringLiteral("now"); });

    queue.advance(499ms);
    QCOMPARE(order, QStringList{QStringLiteral("now")});
    queue.advance(1s);
    QCOMPARE(order,
             QStringList({QStringLiteral("now"),
                          QStringLiteral("0.5 s first"),
                          QStringLiteral("0.5 s second"),
                          QStringLiteral("1.0 s")}));
    queue.advance(1s);
    QCOMPARE(order.last(), QStringLiteral("2.0 s"));
    // The clock ends where the advances add up to, not at the deadline of the last job.
    QCOMPARE(queue.now(), 2499ms);
}

void TestManualMainQueue::advanceRunsEachJobAtItsOwnTime()
{
    ManualMainQueue queue;
    QList<MainQueue::Duration> seen;
    queue.asyncAfter(300ms, [&] { seen.append(queue.now()); });
    queue.asyncAfter(700ms, [&] { seen.append(queue.now()); });
    queue.advance(1s);
    // Inside a job now() gives that job's own deadline, although a single advance covers the whole
    // second.
    QCOMPARE(seen, QList<MainQueue::Duration>({300ms, 700ms}));
    QCOMPARE(queue.now(), 1000ms);
}

void TestManualMainQueue::jobsQueuedByJobsTakeTheirPlace()
{
    ManualMainQueue queue;
    QStringList order;
    queue.asyncAfter(500ms, [&] {
        order << QStringLiteral("scan");
        // Queued at 0.5 s for now: runs after the job already due at 0.5 s.
        queue.async([&] { order << QStringLiteral("evaluate"); });
        // Due at 0.8 s: runs before the job due at 1.0 s.
        queue.asyncAfter(300ms, [&] { order << QStringLiteral("0.8 s"); });
    });
    queue.asyncAfter(500ms, [&] { order << QStringLiteral("also at 0.5 s"); });
    queue.asyncAfter(1000ms, [&] { order << QStringLiteral("1.0 s"); });

    // Jobs due exactly at the end of the advance run, and so does the one they queue for that same
    // moment.
    queue.advance(500ms);
    QCOMPARE(order, QStringList({QStringLiteral("scan"), QStringLiteral("also at 0.5 s"), QStringLiteral("evaluate")}));
    queue.advance(500ms);
    QCOMPARE(order.mid(3), QStringList({QStringLiteral("0.8 s"), QStringLiteral("1.0 s")}));
}

void TestManualMainQueue::repeatingTimerFiresEveryIntervalUntilCancelled()
{
    ManualMainQueue queue;
    QList<MainQueue::Duration> fired;
    // The handle must be kept, because destroying it stops the timer.
    auto timer = queue.scheduleRepeating(5000ms, [&] { fired.append(queue.now()); });
    queue.advance(4999ms);
    QVERIFY(fired.isEmpty());
    // 4999 + 10001 gives exactly 15000 ms, so the third firing falls on the very end of the
    // advance and must still count.
    queue.advance(10001ms);
    QCOMPARE(fired, QList<MainQueue::Duration>({5000ms, 10000ms, 15000ms}));

    timer->cancel();
    // Cancelling takes the timer out of the queue at once instead of leaving an entry that does
    // nothing.
    QCOMPARE(queue.pendingCount(), std::size_t(0));
    queue.advance(20s);
    QCOMPARE(fired.size(), 3);
}

void TestManualMainQueue::timerCancelledInsideItsJobDoesNotFireAgain()
{
    ManualMainQueue queue;
    int fired = 0;
    // Declared ahead of the assignment because the job refers to this variable. The job first runs
    // during advance(), when the handle is already stored.
    std::unique_ptr<MainQueue::Timer> timer;
    timer = queue.scheduleRepeating(1s, [&] {
        // Cancels at 2 s, while advance() still has 8 s to go, so a timer that rearms itself after
        // its job would show up as further firings.
        if (++fired == 2) {
            timer->cancel();
        }
    });
    queue.advance(10s);
    QCOMPARE(fired, 2);
    QCOMPARE(queue.pendingCount(), std::size_t(0));
}

void TestManualMainQueue::destroyingTheTimerHandleStopsIt()
{
    ManualMainQueue queue;
    int fired = 0;
    auto timer = queue.scheduleRepeating(1s, [&] { ++fired; });
    // Lets the timer fire once first, so the final count of 1 shows that it was running before the
    // handle went away.
    queue.advance(1s);
    timer.reset();
    queue.advance(5s);
    QCOMPARE(fired, 1);
}

void TestManualMainQueue::delaysAreClamped()
{
    ManualMainQueue queue;
    QStringList order;
    queue.asyncAfter(-5s, [&] { order << QStringLiteral("negative"); });
    // Adding a wait this long to a later clock time would overflow, so the queue shortens it to
    // its maximum.
    queue.asyncAfter(MainQueue::Duration::max(), [&] { order << QStringLiteral("forever"); });
    queue.runUntilIdle();
    QCOMPARE(order, QStringList{QStringLiteral("negative")});
    // The remaining wait is still the full maximum, so runUntilIdle() ran the due job without
    // moving the clock.
    QCOMPARE(queue.nextPendingDelay(), MainQueue::maximumDelay);
    queue.advance(MainQueue::maximumDelay);
    QCOMPARE(order.last(), QStringLiteral("forever"));
}

void TestManualMainQueue::delayFromSecondsGivesAWaitTheQueueHolds_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<qint64>("milliseconds");
    QTest::addRow("half a second") << 0.5 << qint64(500);
    // 0.0001 s is 0.1 ms. Rounding down would turn a short wait into none at all.
    QTest::addRow("fractions round up") << 0.0001 << qint64(1);
    QTest::addRow("zero") << 0.0 << qint64(0);
    QTest::addRow("negative waits nothing") << -3.0 << qint64(0);
    // Comparisons with not-a-number are false, so a plain check for negative values would let it
    // through.
    QTest::addRow("not a number waits nothing") << std::nan("") << qint64(0);
    QTest::addRow("infinite waits the longest") << HUGE_VAL << qint64(MainQueue::maximumDelay.count());
    // 1e12 s is 1e15 ms, which lies beyond the longest wait and is cut to it.
    QTest::addRow("too large waits the longest") << 1e12 << qint64(MainQueue::maximumDelay.count());
}

void TestManualMainQueue::delayFromSecondsGivesAWaitTheQueueHolds()
{
    QFETCH(double, seconds);
    QFETCH(qint64, milliseconds);
    QCOMPARE(MainQueue::delayFromSeconds(seconds).count(), milliseconds);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestManualMainQueue)
#include "tst_manualmainqueue.moc"

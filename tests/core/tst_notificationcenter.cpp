/*
 * Tests that NotificationCenter hands posted notifications to observers through a main queue and
 * not inside post(). ManualMainQueue holds the deliveries until runUntilIdle(), so a test can
 * remove an observer, destroy its context or add another between a post and its delivery. Together
 * the tests show that the receivers are settled when a notification is posted, and that removal or
 * a destroyed context can still cancel what is queued.
 */
#include "core/support/NotificationCenter.h"
#include "tests/fakes/ManualMainQueue.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

class TestNotificationCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliversOnTheMainQueueAfterThePostReturns();
    void deliversOnlyToObserversOfTheName();
    void deliversToEachObserverInRegistrationOrder();
    void passesUserInfoOrItsAbsence();
    void removedObserverGetsNothingAlreadyQueued();
    void destroyedContextStopsDelivery();
    void observerAddedAfterThePostMissesIt();
};

void TestNotificationCenter::deliversOnTheMainQueueAfterThePostReturns()
{
    // Declared before the center, which is built on it, so the queue is destroyed after the
    // center; the other tests keep this order too.
    ManualMainQueue queue;
    NotificationCenter center(queue);
    int delivered = 0;
    center.addObserver(QStringLiteral("usbDevicesChanged"), [&](const Notification&) { ++delivered; });
    center.post(QStringLiteral("usbDevicesChanged"), QVariantMap());
    // Still zero although the post has returned: the delivery waits in the queue, so an observer
    // never runs inside the poster's call.
    QCOMPARE(delivered, 0);
    QCOMPARE(queue.pendingCount(), std::size_t(1));
    queue.runUntilIdle();
    QCOMPARE(delivered, 1);
}

void TestNotificationCenter::deliversOnlyToObserversOfTheName()
{
    ManualMainQueue queue;
    NotificationCenter center(queue);
    QStringList seen;
    center.addObserver(QStringLiteral("usbDevicesChanged"), [&](const Notification& n) { seen << n.name; });
    center.addObserver(QStringLiteral("wifiNetworkChanged"), [&](const Notification& n) { seen << n.name; });
    center.post(QStringLiteral("wifiNetworkChanged"));
    center.post(QStringLiteral("somethingElse"));
    // Names are compared exactly.
    center.post(QStringLiteral("WifiNetworkChanged"));
    queue.runUntilIdle();
    // Three posts lead to one delivery: one name has no observer, and another differs from a
    // registered name only in its first letter's case.
    QCOMPARE(seen, QStringList{QStringLiteral("wifiNetworkChanged")});
}

void TestNotificationCenter::deliversToEachObserverInRegistrationOrder()
{
    ManualMainQueue queue;
    NotificationCenter center(queue);
    QStringList order;
    const QString name = QStringLiteral("usbDevicesChanged");
    center.addObserver(name, [&](const Notification& n) {
        // Dereferenced without a check because both posts below carry a map; a post without one
        // would leave this optional empty.
        order << QStringLiteral("first ") + n.userInfo->value(QStringLiteral("n")).toString();
    });
    center.addObserver(name, [&](const Notification& n) {
        order << QStringLiteral("second ") + n.userInfo->value(QStringLiteral("n")).toString();
    });
    center.post(name, QVariantMap{{QStringLiteral("n"), 1}});
    center.post(name, QVariantMap{{QStringLiteral("n"), 2}});
    queue.runUntilIdle();
    // Deliveries are grouped by post: both observers get 1 before either gets 2.
    QCOMPARE(order,
             QStringList({QStringLiteral("first 1"),
                          QStringLiteral("second 1"),
                          QStringLiteral("first 2"),
                          QStringLiteral("second 2")}));
}

void TestNotificationCenter::passesUserInfoOrItsAbsence()
{
    ManualMainQueue queue;
    NotificationCenter center(queue);
    QList<std::optional<QVariantMap>> received;
    center.addObserver(QStringLiteral("n"), [&](const Notification& n) { received.append(n.userInfo); });
    const QVariantMap info{{QStringLiteral("devices"), QStringLiteral("not a list")}};
    center.post(QStringLiteral("n"), info);
    center.post(QStringLiteral("n"));
    // An empty map is not the same as no map: this post must arrive with a value, the one before
    // it without.
    center.post(QStringLiteral("n"), QVariantMap());
    queue.runUntilIdle();
    QCOMPARE(received.size(), 3);
    QCOMPARE(received.at(0), std::optional<QVariantMap>(info));
    QVERIFY(!received.at(1).has_value());
    QCOMPARE(received.at(2), std::optional<QVariantMap>(QVariantMap()));
}

void TestNotificationCenter::removedObserverGetsNothingAlreadyQueued()
{
    ManualMainQueue queue;
    NotificationCenter center(queue);
    int kept = 0;
    int removed = 0;
    const auto id = center.addObserver(QStringLiteral("n"), [&](const Notification&) { ++removed; });
    center.addObserver(QStringLiteral("n"), [&](const Notification&) { ++kept; });
    center.post(QStringLiteral("n"));
    // Removed while the first post is still queued. That delivery is dropped for this observer
    // only, so the other one counts both posts.
    center.removeObserver(id);
    center.post(QStringLiteral("n"));
    queue.runUntilIdle();
    QCOMPARE(removed, 0);
    QCOMPARE(kept, 2);
}

void TestNotificationCenter::destroyedContextStopsDelivery()
{
    ManualMainQueue queue;
    NotificationCenter center(queue);
    int delivered = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(
        QStringLiteral("n"), [&](const Notification&) { ++delivered; }, context.get());
    // Shows first that delivery works while the context lives, so the unchanged count at the end
    // can be put down to its destruction.
    center.post(QStringLiteral("n"));
    queue.runUntilIdle();
    QCOMPARE(delivered, 1);

    center.post(QStringLiteral("n"));
    // Destroyed with one post queued and before another is made; neither may reach the observer,
    // so the count stays at 1.
    context.reset();
    center.post(QStringLiteral("n"));
    queue.runUntilIdle();
    QCOMPARE(delivered, 1);
}

void TestNotificationCenter::observerAddedAfterThePostMissesIt()
{
    ManualMainQueue queue;
    NotificationCenter center(queue);
    int delivered = 0;
    center.post(QStringLiteral("n"));
    // Registered before the queue runs but after the post, which is too late: being present at
    // delivery is not enough.
    center.addObserver(QStringLiteral("n"), [&](const Notification&) { ++delivered; });
    queue.runUntilIdle();
    QCOMPARE(delivered, 0);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"

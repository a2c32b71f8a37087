#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MainQueue;

// One in-process notification: a name and, when the poster gave one, user info. Observers
// must cope with user info that is missing or holds values of an unexpected kind.
struct Notification
{
    QString name;
    std::optional<QVariantMap> userInfo;
};

// Broadcasts named notifications inside the process. Each observer of a name is called in a job
// of its own on the main queue, so a post returns before any observer runs. Used on the main
// thread only.
class NotificationCenter
{
public:
    using Observer = std::function<void(const Notification&)>;
    using ObserverId = quint64;

    explicit NotificationCenter(MainQueue& queue);

    // Registers an observer of the name. With a context, the observer is not called once the
    // context has been destroyed, which lets an object observe without unregistering.
    ObserverId addObserver(const QString& name, Observer observer, QObject* context = nullptr);
    // Unregisters; deliveries already queued for the observer are dropped.
    void removeObserver(ObserverId id);

    // Queues a delivery to each observer registered for the name now, in registration order.
    void post(const QString& name, std::optional<QVariantMap> userInfo = std::nullopt);

    static NotificationCenter& shared();

private:
    struct Registration
    {
        ObserverId id;
        QString name;
        std::shared_ptr<Observer> observer;
        QPointer<QObject> context;
        bool hasContext;
    };

    MainQueue& m_queue;
    ObserverId m_nextId = 1;
    std::vector<Registration> m_registrations;
};

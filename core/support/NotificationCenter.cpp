/*
 * Turns a post into one main-queue job for each matching registration. The registration owns the
 * observer and the queued jobs only refer to it weakly, so erasing the registration is enough to
 * cancel them.
 */
#include "core/support/NotificationCenter.h"

#include "platform/MainQueue.h"

#include <algorithm>

NotificationCenter::NotificationCenter(MainQueue& queue) : m_queue(queue) { }

NotificationCenter::ObserverId NotificationCenter::addObserver(const QString& name, Observer observer, QObject* context)
{
    const ObserverId id = m_nextId++;
    // The flag is kept beside the QPointer because that pointer turns null when the context dies,
    // and would then look like a registration made without one.
    m_registrations.push_back({id, name, std::make_shared<Observer>(std::move(observer)), context, context != nullptr});
    return id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    std::erase_if(m_registrations, [id](const Registration& registration) { return registration.id == id; });
}

void NotificationCenter::post(const QString& name, std::optional<QVariantMap> userInfo)
{
    const Notification notification{name, std::move(userInfo)};
    for (const Registration& registration : m_registrations) {
        if (registration.name != name) {
            continue;
        }
        // The delivery holds the observer weakly: once it is unregistered the job does nothing.
        std::weak_ptr<Observer> observer = registration.observer;
        QPointer<QObject> context = registration.context;
        const bool hasContext = registration.hasContext;
        m_queue.async([observer, context, hasContext, notification] {
            // The locked pointer keeps the observer alive through the call, even when it
            // unregisters itself.
            const auto callable = observer.lock();
            if (!callable || (hasContext && !context)) {
                return;
            }
            (*callable)(notification);
        });
    }
}

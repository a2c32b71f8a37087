// The process-wide instances. Each is made on first use from the other shared instances and
// kept until the process ends; this is the one place that knows which implementation of each
// platform service the program runs on.

#include "core/storage/PersistenceManager.h"
#include "core/support/NotificationCenter.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/linux/QSettingsUserDefaults.h"
#include "platform/linux/QtMainQueue.h"

MainQueue& MainQueue::shared()
{
    static QtMainQueue queue;
    return queue;
}

UserDefaults& UserDefaults::shared()
{
    static QSettingsUserDefaults defaults;
    return defaults;
}

NotificationCenter& NotificationCenter::shared()
{
    static NotificationCenter center(MainQueue::shared());
    return center;
}

PersistenceManager& PersistenceManager::shared()
{
    static PersistenceManager manager(UserDefaults::shared());
    return manager;
}

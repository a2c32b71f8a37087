#pragma once

#include "platform/linux/NetworkManagerWifiClient.h"
#include "tests/fakes/ManualMainQueue.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

// A NetworkManager client subscribed to its events, each recorded with the SSID it reports then.
// Its back-off and grace period run on a queue whose clock the test moves.
struct SubscribedWifiClient
{
    static inline const QString none = QStringLiteral("<none>");

    explicit SubscribedWifiClient(const QDBusConnection& connection, NetworkManagerWifiInterface::Timing timing = {})
        : client(connection, queue, timing)
    {
        subscribed = client.startMonitoringSsidChanges([this] {
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            events.append(ssid());
        });
    }

    QString ssid() const { return client.interface()->ssid().value_or(none); }
    QString bssid() const { return client.interface()->bssid().value_or(none); }

    ManualMainQueue queue;
    NetworkManagerWifiClient client;
    bool subscribed = false;
    bool onMainThread = true;
    QStringList events;
};

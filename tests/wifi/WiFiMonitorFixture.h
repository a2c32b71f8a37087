#pragma once

#include "core/monitors/WiFiMonitor.h"
#include "core/support/NotificationCenter.h"
#include "core/support/NotificationNames.h"
#include "tests/fakes/FakeLocationManager.h"
#include "tests/fakes/FakeWifiClient.h"
#include "tests/fakes/ManualMainQueue.h"

#include <QStringList>

#include <memory>

// A monitor on the fake client and location manager with time moved by hand. Each post it
// makes is recorded as one line, "previous -> current [network]", so a test compares the
// whole sequence at once.
struct WiFiMonitorFixture
{
    using Status = LocationManager::AuthorizationStatus;
    using Delivery = FakeWifiClient::Delivery;

    static inline const QString homeBssid = QStringLiteral("00:11:22:33:44:55");

    ManualMainQueue queue;
    NotificationCenter center{queue};
    FakeWifiClient client;
    FakeLocationManager location;
    std::unique_ptr<WiFiMonitor> monitor;
    QStringList posts;

    explicit WiFiMonitorFixture(Status status = Status::AuthorizedAlways) : location(status)
    {
        center.addObserver(NotificationNames::wifiNetworkChanged,
                           [this](const Notification& notification) { posts.append(describe(notification)); });
    }

    // Makes the monitor and runs the start-up steps in their order, then what they queued.
    void startUp()
    {
        monitor = std::make_unique<WiFiMonitor>(client, location, queue, center);
        monitor->checkLocationAuthorization();
        monitor->updateCurrentNetwork();
        monitor->startPolling();
        monitor->startEventMonitoring();
        queue.runUntilIdle();
    }

    // Home has a BSSID, every other network none.
    void join(const QString& ssid, Delivery delivery = Delivery::SameThread)
    {
        client.joinNetwork(ssid, ssid == QStringLiteral("Home") ? std::optional(homeBssid) : std::nullopt, delivery);
    }

    static QString text(const QVariant& value)
    {
        if (!value.isValid()) {
            return QStringLiteral("null");
        }
        return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QStringLiteral("<not text>");
    }

    static QString network(const QVariant& value)
    {
        if (!value.isValid()) {
            return QStringLiteral("[]");
        }
        if (value.metaType() != QMetaType::fromType<WiFiNetwork>()) {
            return QStringLiteral("[<not a network>]");
        }
        const auto network = value.value<WiFiNetwork>();
        if (network.id != network.ssid) {
            return QStringLiteral("[<id differs>]");
        }
        return u'[' + network.ssid + (network.bssid ? u' ' + *network.bssid : QString()) + u']';
    }

    static QString describe(const Notification& notification)
    {
        const QStringList keys{
            QStringLiteral("currentSSID"), QStringLiteral("network"), QStringLiteral("previousSSID")};
        if (!notification.userInfo || notification.userInfo->keys() != keys) {
            return QStringLiteral("<malformed post>");
        }
        const QVariantMap& info = *notification.userInfo;
        return text(info.value(QStringLiteral("previousSSID"))) + QStringLiteral(" -> ")
            + text(info.value(QStringLiteral("currentSSID"))) + u' ' + network(info.value(QStringLiteral("network")));
    }
};

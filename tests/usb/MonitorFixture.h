#pragma once

#include "core/engine/BindingEvaluating.h"
#include "core/monitors/USBMonitor.h"
#include "core/support/NotificationCenter.h"
#include "tests/fakes/FakeUsbRegistry.h"
#include "tests/fakes/ManualMainQueue.h"

#include <QStringList>

#include <memory>

// A monitor on the fake registry and the manual queue. The fixture is the rule engine too: each
// evaluation records when it ran and the list the monitor held then.
struct MonitorFixture final : BindingEvaluating
{
    struct Evaluation
    {
        MainQueue::Duration time;
        // Nothing when the monitor was gone.
        std::optional<QStringList> deviceIds;
    };

    ManualMainQueue queue;
    NotificationCenter center{queue};
    FakeUsbRegistry registry;
    int evaluatorLookups = 0;
    QList<Evaluation> evaluations;
    QList<std::optional<QVariantMap>> posts;
    std::unique_ptr<USBMonitor> monitor;

    MonitorFixture()
        : monitor(std::make_unique<USBMonitor>(registry, queue, center, [this]() -> BindingEvaluating& {
            ++evaluatorLookups;
            return *this;
        }))
    {
        center.addObserver(QStringLiteral("usbDevicesChanged"),
                           [this](const Notification& notification) { posts.append(notification.userInfo); });
    }

    void evaluateAllBindings() override
    {
        evaluations.append({queue.now(), monitor ? std::optional(ids(monitor->connectedDevices())) : std::nullopt});
    }
    void evaluateAllWiFiBindings() override { }

    static QStringList ids(const QList<USBDevice>& devices)
    {
        QStringList result;
        for (const USBDevice& device : devices) {
            result.append(device.id);
        }
        return result;
    }

    QStringList evaluatedIds(qsizetype index) const
    {
        return evaluations.value(index).deviceIds.value_or(QStringList{QStringLiteral("<monitor gone>")});
    }

    QStringList connectedIds() const { return ids(monitor->connectedDevices()); }

    // The ids in the last post, or a marker when its payload is not one list under "devices".
    QStringList lastPostedIds() const
    {
        if (posts.isEmpty() || !posts.last() || posts.last()->keys() != QStringList{QStringLiteral("devices")}
            || posts.last()->value(QStringLiteral("devices")).metaType() != QMetaType::fromType<QList<USBDevice>>()) {
            return {QStringLiteral("<malformed post>")};
        }
        return ids(posts.last()->value(QStringLiteral("devices")).value<QList<USBDevice>>());
    }

    static UsbRegistryEntry entry(qint64 vendor, qint64 product, quint32 location)
    {
        UsbRegistryEntry result;
        result.vendorId = vendor;
        result.productId = product;
        result.locationId = location;
        return result;
    }
};

#pragma once

#include "core/monitors/USBMonitoring.h"
#include "platform/UsbRegistry.h"

#include <functional>
#include <memory>
#include <optional>

class BindingEvaluating;
class MainQueue;
class NotificationCenter;

// Knows which USB devices are attached: keeps the last scan as connectedDevices, publishes each
// scan as "usbDevicesChanged" and has all USB rules evaluated after every attach or detach.
// Used on the main thread only.
class USBMonitor final : public USBMonitoring
{
public:
    // The rule engine is built from the monitor, so the monitor asks for it only when an
    // evaluation runs.
    using EvaluatorProvider = std::function<BindingEvaluating&()>;

    USBMonitor(UsbRegistry& registry,
               MainQueue& queue,
               NotificationCenter& notificationCenter,
               EvaluatorProvider evaluator);
    ~USBMonitor() override;
    USBMonitor(const USBMonitor&) = delete;
    USBMonitor& operator=(const USBMonitor&) = delete;

    QList<USBDevice> connectedDevices() const override;

    // Reads the registry now and queues the publication; connectedDevices changes only when the
    // publication runs. A registry that cannot be read publishes nothing.
    void scanDevices();
    // Installs the attach and detach notifications, printing what fails to install.
    void startMonitoring();
    // Removes them; connectedDevices keeps its value.
    void stopMonitoring();

    // The device an entry describes, or nothing when it has no vendor id.
    static std::optional<USBDevice> makeDevice(const UsbRegistryEntry& entry);
    // Root hubs, common hub chips and Intel's built-in devices are left out: no rule is meant
    // for them.
    static bool isExcluded(const USBDevice& device);

    static USBMonitor& shared();

private:
    // Queued jobs check this before touching the monitor, which may be gone by then.
    struct Lifetime
    {
        USBMonitor* monitor;
    };

    void publishDevices(QList<USBDevice> devices);
    void registryChanged(UsbRegistryChanges changes);
    void scheduleScanAndEvaluation();

    UsbRegistry& m_registry;
    MainQueue& m_queue;
    NotificationCenter& m_notificationCenter;
    EvaluatorProvider m_evaluator;
    std::shared_ptr<Lifetime> m_lifetime;
    QList<USBDevice> m_connectedDevices;
};

#pragma once

#include "platform/UsbRegistry.h"

#include <memory>

struct udev;
struct udev_monitor;
class QSocketNotifier;

// The USB registry on libudev: devices of subsystem "usb" and type "usb_device", read from their
// sysfs attributes, and a udev monitor whose descriptor the main thread's event loop watches.
class UdevUsbRegistry final : public UsbRegistry
{
public:
    UdevUsbRegistry();
    ~UdevUsbRegistry() override;
    UdevUsbRegistry(const UdevUsbRegistry&) = delete;
    UdevUsbRegistry& operator=(const UdevUsbRegistry&) = delete;

    std::optional<QList<UsbRegistryEntry>> attachedDevices() override;
    // The port cannot be created when udev or its monitor cannot be had. A filter or a socket
    // that cannot be set up fails both registrations with the negative errno, as one monitor
    // carries both directions.
    UsbNotificationRegistration startNotifications(ChangeCallback callback) override;
    void stopNotifications() override;

private:
    void drainEvents();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    ChangeCallback m_callback;
    bool m_draining = false;
};

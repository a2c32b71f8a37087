#pragma once

#include "platform/UsbRegistry.h"
#include "platform/linux/FileStamp.h"

#include <memory>
#include <string>
#include <unordered_map>

struct udev;
struct udev_monitor;
class QSocketNotifier;

// The USB registry on libudev: devices of subsystem "usb" and type "usb_device", read from their
// sysfs attributes, and a udev monitor whose descriptor the main thread's event loop watches.
// A listing reads only the devices it has not read before: a device keeps what it was read as
// while its sysfs folder is the same one (a device plugged in anew gets a new folder) and no
// event of it has come in since.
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
    struct Device
    {
        FileStamp folder;
        std::string syspath;
        // None for a folder that is not a USB device.
        std::optional<UsbRegistryEntry> entry;
    };

    void drainEvents();
    std::optional<Device> readDevice(const std::string& sysfsPath, const FileStamp& folder) const;

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    ChangeCallback m_callback;
    bool m_draining = false;
    // By the device's name in the bus folder ("1-2.3", "usb1").
    std::unordered_map<std::string, Device> m_devices;
};

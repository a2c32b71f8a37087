#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One attached USB device as the registry describes it. Every property is absent when the
// registry has none for the device or cannot read it as a value of its kind.
struct UsbRegistryEntry
{
    std::optional<qint64> vendorId;
    std::optional<qint64> productId;
    std::optional<QString> vendorString;
    std::optional<QString> productString;
    std::optional<QString> serialNumber;
    // The device's place in the USB tree: the bus in the top byte, then one hexadecimal digit per
    // hub tier, the port on the bus first.
    std::optional<quint32> locationId;
};

// Which directions one wake-up of the notifications saw.
struct UsbRegistryChanges
{
    bool attached = false;
    bool detached = false;
};

// How the registration of the notifications went. A code is 0 when that registration succeeded
// and otherwise the registry's code for the failure, never 0.
struct UsbNotificationRegistration
{
    bool portCreated = false;
    int matchingResult = 0;
    int terminationResult = 0;
};

// The system's registry of USB devices: what is attached now, and word when that changes.
// Used on the main thread only.
class UsbRegistry
{
public:
    using ChangeCallback = std::function<void(UsbRegistryChanges)>;

    virtual ~UsbRegistry() = default;

    // Every attached USB device (hubs included, interfaces not) in the registry's order, read now.
    // Nothing when the registry cannot be queried, which is not the same as no devices.
    virtual std::optional<QList<UsbRegistryEntry>> attachedDevices() = 0;

    // Starts telling the callback, on the main thread, when devices are attached (matched) or
    // detached (terminated). Devices present before the call cause no call. One call covers
    // every event pending at a wake-up; it names only directions whose registration succeeded,
    // and none at all when the port could not be created. Notifications already running are
    // stopped first.
    virtual UsbNotificationRegistration startNotifications(ChangeCallback callback) = 0;

    // Stops the notifications and releases what they hold; the callback is not called again.
    // Does nothing when none are running.
    virtual void stopNotifications() = 0;
};

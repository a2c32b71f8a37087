#pragma once

#include "platform/UsbRegistry.h"

// An in-memory USB registry. Attaching and detaching change the list and call the notification
// callback at once, as a wake-up of the main thread would.
class FakeUsbRegistry final : public UsbRegistry
{
public:
    std::optional<QList<UsbRegistryEntry>> attachedDevices() override;
    UsbNotificationRegistration startNotifications(ChangeCallback callback) override;
    void stopNotifications() override;

    void attach(const UsbRegistryEntry& entry);
    // Removes the entry at the index.
    void detach(qsizetype index);
    // One wake-up that saw the given directions, the list unchanged.
    void wakeUp(UsbRegistryChanges changes);

    bool isNotifying() const { return static_cast<bool>(m_callback); }

    QList<UsbRegistryEntry> entries;
    // Times attachedDevices() was asked, whether it succeeded or not.
    int listingCount = 0;

    // Failure switches: listing fails; the port cannot be created; a registration fails with
    // its code (0 for success).
    bool failListing = false;
    bool failPortCreation = false;
    int matchingFailure = 0;
    int terminationFailure = 0;

private:
    ChangeCallback m_callback;
    UsbNotificationRegistration m_registration;
};

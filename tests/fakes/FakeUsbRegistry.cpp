/*
 * Changes the entry list first and then wakes the callback, so a callback that lists the devices
 * finds the new state.
 */
#include "tests/fakes/FakeUsbRegistry.h"

std::optional<QList<UsbRegistryEntry>> FakeUsbRegistry::attachedDevices()
{
    ++listingCount;
    if (failListing) {
        return std::nullopt;
    }
    return entries;
}

UsbNotificationRegistration FakeUsbRegistry::startNotifications(ChangeCallback callback)
{
    // Dropped first, so a restart whose port creation fails leaves no old callback subscribed.
    stopNotifications();
    m_registration = {};
    if (failPortCreation) {
        return m_registration;
    }
    // The failure codes are copied here; changing a switch later has no effect until the next
    // start.
    m_registration = {true, matchingFailure, terminationFailure};
    m_callback = std::move(callback);
    return m_registration;
}

void FakeUsbRegistry::stopNotifications()
{
    m_callback = nullptr;
}

void FakeUsbRegistry::attach(const UsbRegistryEntry& entry)
{
    entries.append(entry);
    wakeUp({.attached = true});
}

void FakeUsbRegistry::detach(qsizetype index)
{
    entries.removeAt(index);
    wakeUp({.detached = true});
}

void FakeUsbRegistry::wakeUp(UsbRegistryChanges changes)
{
    // A direction whose registration failed has no events.
    changes.attached = changes.attached && m_registration.matchingResult == 0;
    // With a termination code of 5, detach() still shortens the list but the callback stays
    // silent.
    changes.detached = changes.detached && m_registration.terminationResult == 0;
    if (m_callback && (changes.attached || changes.detached)) {
        m_callback(changes);
    }
}

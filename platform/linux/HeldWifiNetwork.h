#pragma once

#include "platform/MainQueue.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The network NetworkManager last told of, kept through its restarts: while it is away, and
// once back until it tells of a network again, the network stays for a grace period. Only a
// word of none that still holds when that period ends, or NetworkManager still being away
// then, is a leave. Used on the main thread only.
class HeldWifiNetwork
{
public:
    // The grace period runs on the queue; the handler is called on each change of the SSID.
    HeldWifiNetwork(MainQueue& queue, std::chrono::milliseconds gracePeriod, std::function<void()> ssidChanged);
    ~HeldWifiNetwork();
    HeldWifiNetwork(const HeldWifiNetwork&) = delete;
    HeldWifiNetwork& operator=(const HeldWifiNetwork&) = delete;

    std::optional<QString> ssid() const { return m_ssid; }
    std::optional<QString> bssid() const { return m_bssid; }

    // NetworkManager's word of the network joined now; no SSID is its word of none.
    void tell(std::optional<QString> ssid, std::optional<QString> bssid);
    // NetworkManager left the bus; the grace period starts again from now.
    void ownerLeft();
    // NetworkManager is on the bus again, or for the first time.
    void ownerFound();

private:
    struct Lifetime
    {
        HeldWifiNetwork* network;
    };

    void endGracePeriod();
    void set(std::optional<QString> ssid, std::optional<QString> bssid);

    MainQueue& m_queue;
    const std::chrono::milliseconds m_gracePeriod;
    std::function<void()> m_ssidChanged;
    std::optional<QString> m_ssid;
    std::optional<QString> m_bssid;
    bool m_hasOwner = false;
    bool m_inGracePeriod = false;
    bool m_noneTold = false;
    quint64 m_gracePeriods = 0;
    // Grace periods that end after this object are void.
    std::shared_ptr<Lifetime> m_lifetime;
};

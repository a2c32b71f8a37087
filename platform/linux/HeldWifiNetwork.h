#pragma once

#include "platform/MainQueue.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The network NetworkManager last told of, kept through its restarts: from NetworkManager
// leaving the bus (or removing the Wi-Fi device, as it does when it shuts down) until it tells
// of a network again, the network stays for a grace period. Answers of none within it wait for
// its end, and count as a leave only if nothing newer came by then; NetworkManager still away
// then is a leave too. Its own word that the device joined none is a leave at once. Used on the
// main thread only.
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

    // NetworkManager's answer of the network joined now; no SSID is an answer of none.
    void tell(std::optional<QString> ssid, std::optional<QString> bssid);
    // NetworkManager's own word that the device joined none.
    void leave();
    // Keeps the network for the grace period from now.
    void hold();
    // Whether NetworkManager is on the bus.
    void setOwnerPresent(bool present);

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
    bool m_ownerPresent = false;
    bool m_inGracePeriod = false;
    bool m_noneTold = false;
    quint64 m_gracePeriods = 0;
    // Grace periods that end after this object are void.
    std::shared_ptr<Lifetime> m_lifetime;
};

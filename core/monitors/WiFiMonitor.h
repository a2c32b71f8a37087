#pragma once

#include "core/model/WiFiNetwork.h"
#include "core/monitors/WiFiMonitoring.h"
#include "platform/MainQueue.h"

#include <QString>

#include <memory>
#include <optional>

class LocationManager;
class NotificationCenter;
class WifiClient;

// Knows which Wi-Fi network is joined and posts "wifiNetworkChanged" when that changes. It
// notices changes through a 5.0 s poll, the client's SSID-change event and a change of the
// location authorisation. Used on the main thread; only the SSID-change event may arrive on
// another, and it is handed to the main queue.
class WiFiMonitor final : public WiFiMonitoring
{
public:
    WiFiMonitor(WifiClient& client,
                LocationManager& locationManager,
                MainQueue& queue,
                NotificationCenter& notificationCenter);
    ~WiFiMonitor() override;
    WiFiMonitor(const WiFiMonitor&) = delete;
    WiFiMonitor& operator=(const WiFiMonitor&) = delete;

    // The client's default interface as it was when the monitor was made.
    const WifiInterface* interface() const override;
    // The joined network as last read; nothing when none.
    std::optional<WiFiNetwork> currentNetwork() const { return m_currentNetwork; }

    // The start steps, called in this order at start-up.
    // Reads the network when authorised always; asks for authorisation when not yet determined.
    void checkLocationAuthorization();
    // Reads the joined network into currentNetwork and, when there is one, queues a post of it.
    void updateCurrentNetwork();
    // Runs the change check every 5.0 s, and once now.
    void startPolling();
    // Subscribes to the client's SSID-change event; when that fails only the poll sees changes.
    void startEventMonitoring();

    // Ends the poll and the event subscription; the network as last read is kept.
    void stopMonitoring();

    // Compares the SSID now with the one seen last; on a difference reads the network again and
    // queues a post of the change.
    void checkForChanges();

    static WiFiMonitor& shared();

private:
    // Queued jobs and handlers check this before touching the monitor, which may be gone by then.
    struct Lifetime
    {
        WiFiMonitor* monitor;
    };

    static MainQueue::Job whileAlive(std::weak_ptr<Lifetime> lifetime, void (WiFiMonitor::*step)());
    std::optional<QString> currentSsid() const;
    void handleAuthorizationChange();
    void queuePost(std::optional<QString> previousSsid, std::optional<QString> currentSsid);

    WifiClient& m_client;
    LocationManager& m_locationManager;
    MainQueue& m_queue;
    NotificationCenter& m_notificationCenter;
    const WifiInterface* m_interface;
    std::optional<QString> m_previousSSID;
    std::unique_ptr<MainQueue::Timer> m_monitoringTimer;
    std::optional<WiFiNetwork> m_currentNetwork;
    std::shared_ptr<Lifetime> m_lifetime;
};

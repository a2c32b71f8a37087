#pragma once

#include "platform/WifiClient.h"
#include "platform/linux/NetworkManagerWifiInterface.h"

#include <QMetaObject>

class QDBusConnection;

// The Wi-Fi client over NetworkManager on the system bus. It always gives the same interface,
// which follows NetworkManager and its Wi-Fi device by itself and reports no SSID while there is
// none: to its readers that is what a computer without Wi-Fi looks like, and it starts working
// as soon as a device appears, without a new interface to pick up. SSID changes are reported
// on the main thread. Used on the main thread only.
class NetworkManagerWifiClient final : public WifiClient
{
public:
    // The interface's back-off and grace period run on the queue.
    NetworkManagerWifiClient(const QDBusConnection& connection,
                             MainQueue& queue,
                             NetworkManagerWifiInterface::Timing timing = {});
    ~NetworkManagerWifiClient() override;
    NetworkManagerWifiClient(const NetworkManagerWifiClient&) = delete;
    NetworkManagerWifiClient& operator=(const NetworkManagerWifiClient&) = delete;

    // Never null.
    const WifiInterface* interface() const override;
    // False only when there is no bus to listen on.
    bool startMonitoringSsidChanges(SsidChangeHandler handler) override;
    bool stopMonitoringSsidChanges() override;

private:
    bool m_isConnected;
    NetworkManagerWifiInterface m_interface;
    QMetaObject::Connection m_subscription;
};

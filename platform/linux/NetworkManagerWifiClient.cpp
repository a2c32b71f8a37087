/*
 * Passes SSID changes from the NetworkManager interface it owns to a single handler. Whether the
 * bus was connected is noted once, at construction.
 */
#include "platform/linux/NetworkManagerWifiClient.h"

#include <QDBusConnection>

NetworkManagerWifiClient::NetworkManagerWifiClient(const QDBusConnection& connection,
                                                   MainQueue& queue,
                                                   NetworkManagerWifiInterface::Timing timing)
    : m_isConnected(connection.isConnected()), m_interface(connection, queue, timing)
{ }

NetworkManagerWifiClient::~NetworkManagerWifiClient() = default;

const WifiInterface* NetworkManagerWifiClient::interface() const
{
    return &m_interface;
}

bool NetworkManagerWifiClient::startMonitoringSsidChanges(SsidChangeHandler handler)
{
    // The earlier handler goes first, even when this call then returns false, so two are never
    // subscribed at once.
    QObject::disconnect(m_subscription);
    if (!m_isConnected || !handler) {
        return false;
    }
    // With the interface as context, the subscription ends when the interface is destroyed.
    m_subscription =
        QObject::connect(&m_interface, &NetworkManagerWifiInterface::ssidChanged, &m_interface, std::move(handler));
    return true;
}

bool NetworkManagerWifiClient::stopMonitoringSsidChanges()
{
    QObject::disconnect(m_subscription);
    return true;
}

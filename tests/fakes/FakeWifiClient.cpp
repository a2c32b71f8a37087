/*
 * Joining and leaving store the new network before they report it, so a handler that reads ssid()
 * or bssid() sees the change. With no handler stored, a report ends without effect.
 */
#include "tests/fakes/FakeWifiClient.h"

const WifiInterface* FakeWifiClient::interface() const
{
    // The pointer is the client itself, so it must not be used after the client is gone.
    return hasInterface ? this : nullptr;
}

bool FakeWifiClient::startMonitoringSsidChanges(SsidChangeHandler handler)
{
    // A refusal also drops the handler of an earlier subscription, so isSubscribed() turns false.
    m_handler = refuseEvents ? SsidChangeHandler() : std::move(handler);
    return !refuseEvents;
}

bool FakeWifiClient::stopMonitoringSsidChanges()
{
    ++stopCount;
    m_handler = {};
    return true;
}

std::optional<QString> FakeWifiClient::ssid() const
{
    ssidReaders.append(std::this_thread::get_id());
    return m_ssid;
}

std::optional<QString> FakeWifiClient::bssid() const
{
    return m_bssid;
}

void FakeWifiClient::joinNetwork(const QString& ssid, const std::optional<QString>& bssid, Delivery delivery)
{
    m_ssid = ssid;
    m_bssid = bssid;
    reportSsidChange(delivery);
}

void FakeWifiClient::leaveNetwork(Delivery delivery)
{
    m_ssid.reset();
    m_bssid.reset();
    reportSsidChange(delivery);
}

void FakeWifiClient::reportSsidChange(Delivery delivery)
{
    if (!m_handler || delivery == Delivery::None) {
        return;
    }
    if (delivery == Delivery::SameThread) {
        m_handler();
        return;
    }
    // Joined before returning, so the test goes on only once the handler is done.
    std::thread other(m_handler);
    other.join();
}

/*
 * Holds the last SSID and BSSID and decides when a report of no network takes effect. Outside a
 * grace period every report is stored at once; within one, an empty report is only noted, and a
 * real network ends the period early. The queued timer settles what remains.
 */
#include "platform/linux/HeldWifiNetwork.h"

HeldWifiNetwork::HeldWifiNetwork(MainQueue& queue,
                                 std::chrono::milliseconds gracePeriod,
                                 std::function<void()> ssidChanged)
    : m_queue(queue)
    , m_gracePeriod(gracePeriod)
    , m_ssidChanged(std::move(ssidChanged))
    , m_lifetime(std::make_shared<Lifetime>(Lifetime{this}))
{ }

HeldWifiNetwork::~HeldWifiNetwork() = default;

void HeldWifiNetwork::tell(std::optional<QString> ssid, std::optional<QString> bssid)
{
    if (m_inGracePeriod) {
        // Just back, NetworkManager may not have found its device or network again yet.
        if (!ssid) {
            m_noneTold = true;
            return;
        }
        m_inGracePeriod = false;
    }
    set(std::move(ssid), std::move(bssid));
}

void HeldWifiNetwork::leave()
{
    m_inGracePeriod = false;
    set(std::nullopt, std::nullopt);
}

void HeldWifiNetwork::hold()
{
    m_inGracePeriod = true;
    m_noneTold = false;
    // Timers are not cancelled but outnumbered: a second hold() raises the count from 1 to 2, so
    // the first job finds 1 and does nothing, and the full period runs from the latest call.
    m_queue.asyncAfter(m_gracePeriod, [lifetime = std::weak_ptr<Lifetime>(m_lifetime), period = ++m_gracePeriods] {
        const std::shared_ptr<Lifetime> alive = lifetime.lock();
        if (alive && period == alive->network->m_gracePeriods) {
            alive->network->endGracePeriod();
        }
    });
}

void HeldWifiNetwork::setOwnerPresent(bool present)
{
    m_ownerPresent = present;
}

void HeldWifiNetwork::endGracePeriod()
{
    // tell() or leave() may have ended the period while its timer was still queued.
    if (!m_inGracePeriod) {
        return;
    }
    m_inGracePeriod = false;
    // Back but not answering yet: its next word counts, and until then the one before.
    if (!m_ownerPresent || m_noneTold) {
        set(std::nullopt, std::nullopt);
    }
}

void HeldWifiNetwork::set(std::optional<QString> ssid, std::optional<QString> bssid)
{
    // Compared before the move, and the handler runs after both values are stored, so it reads the
    // new pair. A change of BSSID alone calls nobody.
    const bool ssidChanges = ssid != m_ssid;
    m_ssid = std::move(ssid);
    m_bssid = std::move(bssid);
    if (ssidChanges && m_ssidChanged) {
        m_ssidChanged();
    }
}

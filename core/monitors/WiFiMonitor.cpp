/*
 * Detects joining, leaving and switching Wi-Fi networks by comparing the SSID read now with the
 * one seen last. The timer and the SSID event run checkForChanges, while a granted authorisation
 * first reads the network afresh. Both ways update the held network at once but queue the post, so
 * observers hear of it later, from the main queue. Deferred steps reach the monitor through a weak
 * Lifetime pointer and do nothing once it is gone.
 */
#include "core/monitors/WiFiMonitor.h"

#include "core/model/TextComparison.h"
#include "core/support/NotificationCenter.h"
#include "core/support/NotificationNames.h"
#include "platform/LocationManager.h"
#include "platform/WifiClient.h"
#include "platform/WifiInterface.h"

#include <QLoggingCategory>
#include <QVariant>

using namespace std::chrono_literals;

namespace {

// The monitor's progress is for debugging only and stays quiet unless the category is enabled.
Q_LOGGING_CATEGORY(wifiLog, "dorvanquist.wifi", QtInfoMsg)

constexpr MainQueue::Duration pollInterval = 5000ms;

using Status = LocationManager::AuthorizationStatus;

// As the records compare SSIDs: canonically equivalent forms are the same network.
bool sameSsid(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Two missing SSIDs are equal and a missing one differs from a present one, so staying offline
    // is no change while joining or leaving is.
    return a && b ? TextComparison::sameText(*a, *b) : a.has_value() == b.has_value();
}

QVariant nullable(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

WiFiMonitor::WiFiMonitor(WifiClient& client,
                         LocationManager& locationManager,
                         MainQueue& queue,
                         NotificationCenter& notificationCenter)
    : m_client(client)
    , m_locationManager(locationManager)
    , m_queue(queue)
    , m_notificationCenter(notificationCenter)
    , m_interface(client.interface())
    , m_lifetime(std::make_shared<Lifetime>(Lifetime{this}))
{
    if (!m_interface) {
        qCDebug(wifiLog) << "No Wi-Fi interface";
    }
    m_locationManager.setChangeHandler(whileAlive(m_lifetime, &WiFiMonitor::handleAuthorizationChange));
}

WiFiMonitor::~WiFiMonitor() = default;

// Wraps a member function as a job that holds only a weak pointer, so a timer or handler neither
// keeps the monitor alive nor calls it after its destruction.
MainQueue::Job WiFiMonitor::whileAlive(std::weak_ptr<Lifetime> lifetime, void (WiFiMonitor::*step)())
{
    return [lifetime = std::move(lifetime), step] {
        if (const std::shared_ptr<Lifetime> alive = lifetime.lock()) {
            (alive->monitor->*step)();
        }
    };
}

const WifiInterface* WiFiMonitor::interface() const
{
    return m_interface;
}

std::optional<QString> WiFiMonitor::currentSsid() const
{
    std::optional<QString> ssid = m_interface ? m_interface->ssid() : std::nullopt;
    // An empty SSID counts as no network, so callers have a single case for being offline.
    if (ssid && ssid->isEmpty()) {
        return std::nullopt;
    }
    return ssid;
}

void WiFiMonitor::checkLocationAuthorization()
{
    switch (m_locationManager.authorizationStatus()) {
    case Status::NotDetermined:
        m_locationManager.requestWhenInUseAuthorization();
        break;
    case Status::AuthorizedAlways:
        updateCurrentNetwork();
        break;
    default:
        qCDebug(wifiLog) << "Location authorisation not granted:"
                         << static_cast<int>(m_locationManager.authorizationStatus());
        break;
    }
}

void WiFiMonitor::updateCurrentNetwork()
{
    const std::optional<QString> ssid = currentSsid();
    if (!ssid) {
        m_currentNetwork.reset();
        m_previousSSID.reset();
        return;
    }
    // m_interface cannot be null here, since currentSsid gave a value.
    m_currentNetwork = WiFiNetwork{*ssid, *ssid, m_interface->bssid()};
    // Recorded as seen, so the next checkForChanges does not report the same network again.
    m_previousSSID = ssid;
    queuePost(std::nullopt, ssid);
}

void WiFiMonitor::checkForChanges()
{
    const std::optional<QString> ssid = currentSsid();
    if (sameSsid(ssid, m_previousSSID)) {
        return;
    }
    // Kept aside because updateCurrentNetwork overwrites the field. Going from "Home" to "Cafe"
    // queues two posts, one by updateCurrentNetwork with no previous SSID and then this method's
    // own with "Home". Leaving "Home" queues only the latter, with no current SSID.
    const std::optional<QString> previousSsid = m_previousSSID;
    m_previousSSID = ssid;
    updateCurrentNetwork();
    queuePost(previousSsid, ssid);
}

void WiFiMonitor::queuePost(std::optional<QString> previousSsid, std::optional<QString> currentSsid)
{
    // The network is the one held when the post runs, not when it was queued.
    m_queue.async([lifetime = std::weak_ptr<Lifetime>(m_lifetime),
                   previousSsid = std::move(previousSsid),
                   currentSsid = std::move(currentSsid)] {
        // A monitor that is gone has no network to tell of.
        const std::shared_ptr<Lifetime> alive = lifetime.lock();
        if (!alive) {
            return;
        }
        const WiFiMonitor& monitor = *alive->monitor;
        // An absent value goes in as an invalid QVariant, so the three keys are there in every
        // post and a reader has to test the value.
        monitor.m_notificationCenter.post(
            NotificationNames::wifiNetworkChanged,
            QVariantMap{
                {QStringLiteral("previousSSID"), nullable(previousSsid)},
                {QStringLiteral("currentSSID"), nullable(currentSsid)},
                {QStringLiteral("network"),
                 monitor.m_currentNetwork ? QVariant::fromValue(*monitor.m_currentNetwork) : QVariant()},
            });
    });
}

void WiFiMonitor::startPolling()
{
    m_monitoringTimer = m_queue.scheduleRepeating(pollInterval, whileAlive(m_lifetime, &WiFiMonitor::checkForChanges));
    checkForChanges();
}

// The Lifetime check is part of the queued job, so the monitor is looked up on the main queue and
// not on the thread that delivers the event.
void WiFiMonitor::startEventMonitoring()
{
    // The event may come on any thread: it only queues the check.
    const bool subscribed = m_client.startMonitoringSsidChanges(
        [queue = &m_queue, check = whileAlive(m_lifetime, &WiFiMonitor::checkForChanges)] { queue->async(check); });
    if (!subscribed) {
        qCDebug(wifiLog) << "SSID-change events unavailable; polling only";
    }
}

void WiFiMonitor::stopMonitoring()
{
    m_monitoringTimer.reset();
    if (!m_client.stopMonitoringSsidChanges()) {
        qCDebug(wifiLog) << "SSID-change events could not be stopped";
    }
}

void WiFiMonitor::handleAuthorizationChange()
{
    switch (m_locationManager.authorizationStatus()) {
    case Status::Restricted:
    case Status::Denied:
        // The SSID seen last stays: once the system hides it, the next check reports it as left.
        m_currentNetwork.reset();
        break;
    case Status::AuthorizedAlways:
        // This already records the SSID, so the check after it finds a difference only if the
        // network changed between the two reads.
        updateCurrentNetwork();
        checkForChanges();
        break;
    default:
        break;
    }
}

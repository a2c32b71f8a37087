/*
 * Keeps the list of attached USB devices and has the rules evaluated after a change. A registry
 * event waits on the main queue, then the registry is read, its entries are turned into devices
 * and filtered, and the store and post of the new list are queued ahead of the evaluation.
 * Callbacks hold a weak pointer to the Lifetime that the monitor owns, so late ones skip a monitor
 * that is gone. Starting the notifications does not scan, so a first list needs its own
 * scanDevices call.
 */
#include "core/monitors/USBMonitor.h"

#include "core/engine/BindingEvaluating.h"
#include "core/support/Console.h"
#include "core/support/NotificationCenter.h"
#include "core/support/NotificationNames.h"
#include "platform/MainQueue.h"

#include <QSet>
#include <QVariant>

using namespace std::chrono_literals;

namespace {

// Gives a new device time to appear in the registry in full before it is read.
constexpr MainQueue::Duration eventDelay = 500ms;

// Lower case and at least four digits, to match the spelling in excludedProducts: 0x5e3 gives
// "05e3".
QString hexId(qint64 id)
{
    return QString::number(static_cast<quint64>(id), 16).rightJustified(4, u'0');
}

} // namespace

USBMonitor::USBMonitor(UsbRegistry& registry,
                       MainQueue& queue,
                       NotificationCenter& notificationCenter,
                       EvaluatorProvider evaluator)
    : m_registry(registry)
    , m_queue(queue)
    , m_notificationCenter(notificationCenter)
    , m_evaluator(std::move(evaluator))
    , m_lifetime(std::make_shared<Lifetime>(Lifetime{this}))
{ }

USBMonitor::~USBMonitor() = default;

QList<USBDevice> USBMonitor::connectedDevices() const
{
    return m_connectedDevices;
}

std::optional<USBDevice> USBMonitor::makeDevice(const UsbRegistryEntry& entry)
{
    // A missing vendor id and an id of 0 count alike: both yield no device.
    const qint64 vendorId = entry.vendorId.value_or(0);
    if (vendorId == 0) {
        return std::nullopt;
    }
    const QString unknown = QStringLiteral("Unknown");
    USBDevice device;
    device.vendorID = vendorId;
    device.productID = entry.productId.value_or(0);
    device.locationID = entry.locationId.value_or(0);
    device.vendorName = USBDevice::knownVendors().value(vendorId, entry.vendorString.value_or(unknown));
    device.productName = entry.productString.value_or(unknown);
    // knownProductName falls back to productName, so the entry's own string has to be in place
    // before this line overwrites it.
    device.productName = device.knownProductName();
    device.serialNumber = entry.serialNumber;
    // Vendor 0x0fd9 and product 0x0060 at location 0 become "4057:96:0". The location keeps two
    // devices of one model apart.
    device.id = QString::number(device.vendorID) + u':' + QString::number(device.productID) + u':'
        + QString::number(device.locationID);
    return device;
}

bool USBMonitor::isExcluded(const USBDevice& device)
{
    static const QSet<qint64> excludedVendors{0x8087, 0x1D6B};
    static const QSet<QString> excludedProducts{
        QStringLiteral("2109:0817"),
        QStringLiteral("2109:2817"),
        QStringLiteral("05e3:0610"),
    };
    return excludedVendors.contains(device.vendorID)
        || excludedProducts.contains(hexId(device.vendorID) + u':' + hexId(device.productID));
}

void USBMonitor::scanDevices()
{
    const std::optional<QList<UsbRegistryEntry>> entries = m_registry.attachedDevices();
    // A failed read keeps the last list, while a successful read that finds no devices goes on and
    // publishes an empty one.
    if (!entries) {
        return;
    }
    QList<USBDevice> devices;
    for (const UsbRegistryEntry& entry : *entries) {
        std::optional<USBDevice> device = makeDevice(entry);
        if (device && !isExcluded(*device)) {
            devices.append(std::move(*device));
        }
    }
    publishDevices(std::move(devices));
}

void USBMonitor::publishDevices(QList<USBDevice> devices)
{
    // Observers hear of every scan, even one that outlives the monitor.
    m_queue.async(
        [lifetime = std::weak_ptr<Lifetime>(m_lifetime), center = &m_notificationCenter, devices = std::move(devices)] {
            // The list is stored before the post, so an observer that asks for connectedDevices
            // gets the devices named in the post. The centre is held as a plain pointer and must
            // outlive the queued job.
            if (const std::shared_ptr<Lifetime> alive = lifetime.lock()) {
                alive->monitor->m_connectedDevices = devices;
            }
            center->post(NotificationNames::usbDevicesChanged,
                         QVariantMap{{QStringLiteral("devices"), QVariant::fromValue(devices)}});
        });
}

void USBMonitor::startMonitoring()
{
    const UsbNotificationRegistration registration =
        m_registry.startNotifications([lifetime = std::weak_ptr<Lifetime>(m_lifetime)](UsbRegistryChanges changes) {
            if (const std::shared_ptr<Lifetime> alive = lifetime.lock()) {
                alive->monitor->registryChanged(changes);
            }
        });
    if (!registration.portCreated) {
        Console::printLine(QStringLiteral("Failed to create notification port"));
        return;
    }
    // Unlike a missing port, a failure here does not end the method, so both directions can be
    // reported.
    if (registration.matchingResult != 0) {
        Console::printLine(QStringLiteral("Failed to add matching notification: ")
                           + QString::number(registration.matchingResult));
    }
    if (registration.terminationResult != 0) {
        Console::printLine(QStringLiteral("Failed to add termination notification: ")
                           + QString::number(registration.terminationResult));
    }
}

void USBMonitor::stopMonitoring()
{
    m_registry.stopNotifications();
}

void USBMonitor::registryChanged(UsbRegistryChanges changes)
{
    // Attaches and detaches are handled alike, each direction as an event of its own.
    if (changes.attached) {
        // A change set with both flags queues two passes, hence two scans and two evaluations.
        scheduleScanAndEvaluation();
    }
    if (changes.detached) {
        scheduleScanAndEvaluation();
    }
}

void USBMonitor::scheduleScanAndEvaluation()
{
    // Each event gets its own pass; the publication that the scan queues runs before the
    // evaluation, so the rules see the new list.
    m_queue.asyncAfter(eventDelay,
                       [lifetime = std::weak_ptr<Lifetime>(m_lifetime), queue = &m_queue, evaluator = m_evaluator] {
                           if (const std::shared_ptr<Lifetime> alive = lifetime.lock()) {
                               alive->monitor->scanDevices();
                           }
                           // Queued from inside the job, behind the publication that scanDevices
                           // has just queued. It runs even when the registry could not be read or
                           // the monitor is gone, so the evaluator is captured by copy.
                           queue->async([evaluator] { evaluator().evaluateAllBindings(); });
                       });
}

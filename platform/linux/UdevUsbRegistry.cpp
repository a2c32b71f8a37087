#include <libudev.h>

#include "platform/linux/UdevUsbRegistry.h"

#include <QSocketNotifier>
#include <QStringList>

#include <cstring>

namespace {

constexpr const char* usbSubsystem = "usb";
constexpr const char* usbDeviceType = "usb_device";
// Six hub tiers of one hexadecimal digit each fill the 24 bits below the bus number.
constexpr int maximumTiers = 6;
constexpr uint maximumPort = 0xF;
constexpr uint maximumBus = 0xFF;

struct EnumerateRelease
{
    void operator()(udev_enumerate* enumerate) const { udev_enumerate_unref(enumerate); }
};
struct DeviceRelease
{
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
using EnumeratePointer = std::unique_ptr<udev_enumerate, EnumerateRelease>;
using DevicePointer = std::unique_ptr<udev_device, DeviceRelease>;

std::optional<QString> textAttribute(udev_device* device, const char* name)
{
    const char* value = udev_device_get_sysattr_value(device, name);
    if (!value) {
        return std::nullopt;
    }
    return QString::fromUtf8(value);
}

bool isDigits(const QString& text, int base)
{
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hexLetter)) {
            return false;
        }
    }
    return true;
}

// Vendor and product ids are 16-bit numbers that sysfs writes as four hexadecimal digits.
std::optional<qint64> idAttribute(udev_device* device, const char* name)
{
    const std::optional<QString> text = textAttribute(device, name);
    if (!text || text->size() > 4 || !isDigits(*text, 16)) {
        return std::nullopt;
    }
    return text->toLongLong(nullptr, 16);
}

std::optional<uint> decimal(const QString& text, uint maximum)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!isDigits(text, 10) || !ok || value > maximum) {
        return std::nullopt;
    }
    return value;
}

// A root hub's devpath is "0"; below it each tier adds ".port". A path that the scheme cannot
// hold (a port above 15, more than six tiers) has no location rather than a clipped one that
// could name another port.
std::optional<quint32> locationId(udev_device* device)
{
    const std::optional<QString> busText = textAttribute(device, "busnum");
    const std::optional<QString> pathText = textAttribute(device, "devpath");
    if (!busText || !pathText) {
        return std::nullopt;
    }
    const std::optional<uint> bus = decimal(*busText, maximumBus);
    if (!bus) {
        return std::nullopt;
    }
    quint32 location = *bus << 24;
    if (*pathText == u"0") {
        return location;
    }
    const QStringList ports = pathText->split(u'.');
    if (ports.size() > maximumTiers) {
        return std::nullopt;
    }
    int shift = 20;
    for (const QString& portText : ports) {
        const std::optional<uint> port = decimal(portText, maximumPort);
        if (!port || *port == 0) {
            return std::nullopt;
        }
        location |= *port << shift;
        shift -= 4;
    }
    return location;
}

UsbRegistryEntry makeEntry(udev_device* device)
{
    UsbRegistryEntry entry;
    entry.vendorId = idAttribute(device, "idVendor");
    entry.productId = idAttribute(device, "idProduct");
    entry.vendorString = textAttribute(device, "manufacturer");
    entry.productString = textAttribute(device, "product");
    entry.serialNumber = textAttribute(device, "serial");
    entry.locationId = locationId(device);
    return entry;
}

} // namespace

UdevUsbRegistry::UdevUsbRegistry() : m_udev(udev_new()) { }

UdevUsbRegistry::~UdevUsbRegistry()
{
    stopNotifications();
    udev_unref(m_udev);
}

std::optional<QList<UsbRegistryEntry>> UdevUsbRegistry::attachedDevices()
{
    if (!m_udev) {
        return std::nullopt;
    }
    EnumeratePointer enumerate(udev_enumerate_new(m_udev));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), usbSubsystem) < 0
        || udev_enumerate_add_match_property(enumerate.get(), "DEVTYPE", usbDeviceType) < 0
        || udev_enumerate_scan_devices(enumerate.get()) < 0) {
        return std::nullopt;
    }
    QList<UsbRegistryEntry> entries;
    udev_list_entry* item = nullptr;
    udev_list_entry_foreach(item, udev_enumerate_get_list_entry(enumerate.get()))
    {
        // A device unplugged since the listing is simply no longer there.
        DevicePointer device(udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(item)));
        if (device) {
            entries.append(makeEntry(device.get()));
        }
    }
    return entries;
}

UsbNotificationRegistration UdevUsbRegistry::startNotifications(ChangeCallback callback)
{
    stopNotifications();
    UsbNotificationRegistration registration;
    udev_monitor* monitor = m_udev ? udev_monitor_new_from_netlink(m_udev, "udev") : nullptr;
    if (!monitor) {
        return registration;
    }
    registration.portCreated = true;
    int result = udev_monitor_filter_add_match_subsystem_devtype(monitor, usbSubsystem, usbDeviceType);
    if (result >= 0) {
        result = udev_monitor_enable_receiving(monitor);
    }
    if (result < 0) {
        registration.matchingResult = result;
        registration.terminationResult = result;
        udev_monitor_unref(monitor);
        return registration;
    }
    m_monitor = monitor;
    m_callback = std::move(callback);
    m_notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drainEvents(); });
    return registration;
}

void UdevUsbRegistry::stopNotifications()
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
        // A callback that stops the notifications runs inside the notifier's own signal.
        if (m_draining) {
            m_notifier.release()->deleteLater();
        } else {
            m_notifier.reset();
        }
    }
    if (m_monitor) {
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
    }
    m_callback = nullptr;
}

void UdevUsbRegistry::drainEvents()
{
    UsbRegistryChanges changes;
    // The descriptor is non-blocking: a null device means nothing is left to read.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(device);
        if (action && std::strcmp(action, "add") == 0) {
            changes.attached = true;
        } else if (action && std::strcmp(action, "remove") == 0) {
            changes.detached = true;
        }
        udev_device_unref(device);
    }
    if (!changes.attached && !changes.detached) {
        return;
    }
    m_draining = true;
    // The callback may stop the notifications and so drop the stored callback.
    const ChangeCallback callback = m_callback;
    callback(changes);
    m_draining = false;
}

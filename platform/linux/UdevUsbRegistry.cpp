#include <libudev.h>

#include "platform/linux/UdevUsbRegistry.h"

#include <QSocketNotifier>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string_view>

namespace {

constexpr const char* usbSubsystem = "usb";
// Every USB device and interface of the system has a link here, named as the kernel names it.
constexpr const char* usbBusFolder = "/sys/bus/usb/devices/";
constexpr const char* usbDeviceType = "usb_device";
// Six hub tiers of one hexadecimal digit each fill the 24 bits below the bus number.
constexpr int maximumTiers = 6;
constexpr uint maximumPort = 0xF;
constexpr uint maximumBus = 0xFF;

struct DeviceRelease
{
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
struct FolderRelease
{
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using DevicePointer = std::unique_ptr<udev_device, DeviceRelease>;
using FolderPointer = std::unique_ptr<DIR, FolderRelease>;

// The order udev lists devices in: by sysfs path, one component after the other.
bool listedBefore(std::string_view a, std::string_view b)
{
    while (!a.empty() && !b.empty()) {
        const std::string_view componentA = a.substr(0, a.find('/'));
        const std::string_view componentB = b.substr(0, b.find('/'));
        if (componentA != componentB) {
            return componentA < componentB;
        }
        a.remove_prefix(std::min(a.size(), componentA.size() + 1));
        b.remove_prefix(std::min(b.size(), componentB.size() + 1));
    }
    return a.empty() && !b.empty();
}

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
    const FolderPointer folder(::opendir(usbBusFolder));
    if (!folder) {
        // A system without USB has no bus folder, and so no devices.
        return errno == ENOENT ? std::optional<QList<UsbRegistryEntry>>(QList<UsbRegistryEntry>()) : std::nullopt;
    }
    std::unordered_map<std::string, Device> listed;
    for (;;) {
        errno = 0;
        const dirent* item = ::readdir(folder.get());
        if (!item) {
            if (errno != 0) {
                return std::nullopt;
            }
            break;
        }
        const std::string name = item->d_name;
        // Interfaces ("1-2:1.0") are no devices; "." and ".." neither.
        if (name.empty() || name.front() == '.' || name.find(':') != std::string::npos) {
            continue;
        }
        const std::string path = usbBusFolder + name;
        // A device unplugged since the listing is simply no longer there.
        const std::optional<FileStamp> stamp = FileStamp::of(path.c_str());
        if (!stamp) {
            continue;
        }
        const auto known = m_devices.find(name);
        if (known != m_devices.end() && known->second.folder == *stamp) {
            listed.emplace(name, std::move(known->second));
        } else if (std::optional<Device> device = readDevice(path, *stamp)) {
            listed.emplace(name, std::move(*device));
        }
    }
    m_devices = std::move(listed);

    std::vector<const Device*> devices;
    for (const auto& [name, device] : m_devices) {
        if (device.entry) {
            devices.push_back(&device);
        }
    }
    std::sort(devices.begin(), devices.end(), [](const Device* a, const Device* b) {
        return listedBefore(a->syspath, b->syspath);
    });
    QList<UsbRegistryEntry> entries;
    entries.reserve(static_cast<qsizetype>(devices.size()));
    for (const Device* device : devices) {
        entries.append(*device->entry);
    }
    return entries;
}

std::optional<UdevUsbRegistry::Device> UdevUsbRegistry::readDevice(const std::string& sysfsPath,
                                                                   const FileStamp& folder) const
{
    const DevicePointer device(udev_device_new_from_syspath(m_udev, sysfsPath.c_str()));
    const char* syspath = device ? udev_device_get_syspath(device.get()) : nullptr;
    if (!syspath) {
        return std::nullopt;
    }
    Device read{folder, syspath, std::nullopt};
    const char* subsystem = udev_device_get_subsystem(device.get());
    const char* type = udev_device_get_devtype(device.get());
    if (subsystem && type && std::strcmp(subsystem, usbSubsystem) == 0 && std::strcmp(type, usbDeviceType) == 0) {
        read.entry = makeEntry(device.get());
    }
    return read;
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
        // Whatever happened to the device, the next listing reads it afresh.
        if (const char* name = udev_device_get_sysname(device)) {
            m_devices.erase(name);
        }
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

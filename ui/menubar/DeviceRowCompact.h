#pragma once

#include "core/model/USBDevice.h"

#include <QWidget>

// One attached device in the panel: its name, and under it the vendor with the vendor and
// product ids.
class DeviceRowCompact final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceRowCompact(const USBDevice& device, QWidget* parent = nullptr);

    const USBDevice& device() const { return m_device; }

    // "Logitech • 0x046D:0x00AB": the known-vendor table's name wins over the device's own.
    static QString detailText(const USBDevice& device);

private:
    USBDevice m_device;
};

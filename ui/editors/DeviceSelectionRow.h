#pragma once

#include "core/model/USBDevice.h"
#include "ui/editors/SelectionCard.h"

class QLabel;

// One attached device in the add USB rule sheet: its display name over its vendor and ids.
class DeviceSelectionRow final : public SelectionCard
{
    Q_OBJECT

public:
    DeviceSelectionRow(const USBDevice& device, bool isSelected, QWidget* parent = nullptr);

    const USBDevice& device() const { return m_device; }
    // Shows a newer record of the same attached device.
    void setDevice(const USBDevice& device);

private:
    USBDevice m_device;
    QLabel* m_caption;
};

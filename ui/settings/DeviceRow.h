#pragma once

#include "core/model/USBDevice.h"

#include <QWidget>

class QLabel;
class SymbolImage;

// One attached device of the Devices tab: a symbol chosen by its vendor, its name and vendor,
// its ids and, when known, its serial number.
class DeviceRow final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceRow(const USBDevice& device, QWidget* parent = nullptr);

    const USBDevice& device() const { return m_device; }
    // Shows the device's newest record in the same row.
    void setDevice(const USBDevice& device);

    // The vendor table's name for the device's vendor id, else the device's own vendor name.
    static QString vendorText(const USBDevice& device);
    // The symbol of the vendor: the first of the vendors the text names, in a fixed order.
    static QString iconName(const USBDevice& device);
    // "0x1234:0x5678".
    static QString idText(const USBDevice& device);

private:
    USBDevice m_device;
    SymbolImage* m_symbol;
    QLabel* m_name;
    QLabel* m_vendor;
    QLabel* m_ids;
    QLabel* m_serial;
};

#pragma once

#include "core/model/JsonCoding.h"

#include <QHash>
#include <QString>

#include <optional>

// One attached USB device as the USB monitor found it. Lists tell devices apart by id (which
// includes the location), while equality and hashing look at the model only: two devices of
// the same vendor and product id are equal wherever they are plugged in.
struct USBDevice
{
    QString id; // "vendor:product:location", each in decimal
    qint64 vendorID = 0;
    qint64 productID = 0;
    QString vendorName;
    QString productName;
    std::optional<QString> serialNumber;
    quint32 locationID = 0;

    friend bool operator==(const USBDevice& a, const USBDevice& b)
    {
        return a.vendorID == b.vendorID && a.productID == b.productID;
    }

    // Vendor names by vendor id, for vendors whose devices report no useful name.
    static const QHash<qint64, QString>& knownVendors();
    // Product names by product key ("0fd9:0060").
    static const QHash<QString, QString>& knownProducts();

    // The name shown for the device and stored in a new rule.
    QString displayName() const;
    // The product table's name for this device, else its own product name.
    QString knownProductName() const;
    // The line the device rows show under the name, "Elgato • 0x0FD9:0x0060": the vendor table's
    // name for the vendor id, else the device's own vendor name, then both ids.
    QString vendorAndIdsText() const;

    static std::optional<USBDevice> fromJson(const JsonCoding::Json& value);
    JsonCoding::OrderedJson toJson() const;
};

size_t qHash(const USBDevice& device, size_t seed = 0) noexcept;

// "0x" and the id in upper-case hexadecimal of at least four digits ("0x00AB").
QString usbIdHexText(qint64 id);

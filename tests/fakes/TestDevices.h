#pragma once

#include "core/model/USBDevice.h"

// A device as the USB monitor would build it, with the id made from its ids and location.
inline USBDevice makeTestDevice(qint64 vendorID,
                                qint64 productID,
                                const QString& productName,
                                const QString& vendorName = QStringLiteral("Unknown"),
                                quint32 locationID = 0)
{
    USBDevice device;
    device.id = QStringLiteral("%1:%2:%3").arg(vendorID).arg(productID).arg(locationID);
    device.vendorID = vendorID;
    device.productID = productID;
    device.vendorName = vendorName;
    device.productName = productName;
    device.locationID = locationID;
    return device;
}

#pragma once

#include "core/model/DeviceAppBinding.h"

#include <QUuid>

// An enabled USB rule that launches its application on connect and quits it on disconnect, as
// the benchmarks' rules do.
inline DeviceAppBinding launchAndQuitRule(qint64 vendorID,
                                          qint64 productID,
                                          const QString& deviceName,
                                          const QString& bundleIdentifier,
                                          const QString& appName)
{
    DeviceAppBinding rule;
    rule.id = QUuid::createUuid();
    rule.deviceVendorID = vendorID;
    rule.deviceProductID = productID;
    rule.deviceName = deviceName;
    rule.appBundleIdentifier = bundleIdentifier;
    rule.appName = appName;
    rule.isEnabled = true;
    rule.killOnDisconnect = true;
    rule.launchOnConnect = true;
    rule.forceQuitTimeout = 1.0;
    return rule;
}

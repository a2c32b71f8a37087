#pragma once

#include "core/model/DeviceAppBinding.h"
#include "core/model/WiFiAppBinding.h"

#include <QUuid>

// An enabled USB rule that launches its application on connect and quits it on disconnect, with a
// 1 s force-quit timeout: the rule the tests and the benchmarks start from.
inline DeviceAppBinding makeTestRule(qint64 vendorID,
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

// The same for a Wi-Fi network.
inline WiFiAppBinding makeTestWiFiRule(const QString& ssid, const QString& bundleIdentifier, const QString& appName)
{
    WiFiAppBinding rule;
    rule.id = QUuid::createUuid();
    rule.ssid = ssid;
    rule.appBundleIdentifier = bundleIdentifier;
    rule.appName = appName;
    rule.isEnabled = true;
    rule.launchOnConnect = true;
    rule.killOnDisconnect = true;
    rule.forceQuitTimeout = 1.0;
    return rule;
}

#pragma once

#include <QString>

// The names of the in-process notifications between the monitors and the application state.
namespace NotificationNames {

// The USB monitor's new device list, under "devices".
inline const QString usbDevicesChanged = QStringLiteral("usbDevicesChanged");
// The Wi-Fi monitor's news of the network, under "previousSSID", "currentSSID" and "network".
inline const QString wifiNetworkChanged = QStringLiteral("wifiNetworkChanged");

} // namespace NotificationNames

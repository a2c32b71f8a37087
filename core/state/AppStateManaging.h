#pragma once

#include "core/model/DeviceAppBinding.h"
#include "core/model/USBDevice.h"
#include "core/model/WiFiAppBinding.h"
#include "core/model/WiFiNetwork.h"

#include <QList>

#include <optional>

// The observable state the views read and change: connected devices, the two rule lists, the
// current network and the two monitoring switches, and the operations that change rules.
class AppStateManaging
{
public:
    virtual ~AppStateManaging() = default;

    virtual QList<USBDevice> connectedDevices() const = 0;
    virtual void setConnectedDevices(const QList<USBDevice>& devices) = 0;
    virtual QList<DeviceAppBinding> bindings() const = 0;
    virtual void setBindings(const QList<DeviceAppBinding>& bindings) = 0;
    virtual bool isMonitoring() const = 0;
    virtual void setIsMonitoring(bool value) = 0;
    virtual std::optional<WiFiNetwork> currentWiFiNetwork() const = 0;
    virtual void setCurrentWiFiNetwork(const std::optional<WiFiNetwork>& network) = 0;
    virtual QList<WiFiAppBinding> wifiBindings() const = 0;
    virtual void setWifiBindings(const QList<WiFiAppBinding>& bindings) = 0;
    virtual bool isWiFiMonitoring() const = 0;
    virtual void setIsWiFiMonitoring(bool value) = 0;

    // Appends the rule, saves its whole list and evaluates all rules of its kind.
    virtual void addBinding(const DeviceAppBinding& rule) = 0;
    virtual void addWiFiBinding(const WiFiAppBinding& rule) = 0;
    // Replaces the rule with the same id, saves and evaluates; does nothing when there is none.
    virtual void updateBinding(const DeviceAppBinding& rule) = 0;
    virtual void updateWiFiBinding(const WiFiAppBinding& rule) = 0;
    // Puts one test rule into an empty USB list, neither saved nor evaluated.
    virtual void seedUITestRule() = 0;
};

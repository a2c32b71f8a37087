#pragma once

#include "core/model/DeviceAppBinding.h"
#include "core/model/WiFiAppBinding.h"

#include <QList>

// Keeps the two rule lists and the four settings across runs of the program.
class BindingPersisting
{
public:
    virtual ~BindingPersisting() = default;

    // Stores the whole list of its kind. A failure is reported on standard output and never
    // reaches the caller.
    virtual void saveBindings(const QList<DeviceAppBinding>& bindings) = 0;
    virtual void saveWiFiBindings(const QList<WiFiAppBinding>& bindings) = 0;

    // The stored list of its kind; the empty list when nothing readable is stored. Never fails.
    virtual QList<DeviceAppBinding> loadBindings() = 0;
    virtual QList<WiFiAppBinding> loadWiFiBindings() = 0;

    virtual bool showNotifications() const = 0;
    virtual void setShowNotifications(bool value) = 0;
    virtual bool monitoringEnabled() const = 0;
    virtual void setMonitoringEnabled(bool value) = 0;
    virtual bool wifiMonitoringEnabled() const = 0;
    virtual void setWifiMonitoringEnabled(bool value) = 0;
    virtual bool launchAtLogin() const = 0;
    virtual void setLaunchAtLogin(bool value) = 0;
};

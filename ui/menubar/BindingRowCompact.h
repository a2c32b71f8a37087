#pragma once

#include "core/model/DeviceAppBinding.h"

#include <QWidget>

// One enabled USB rule in the panel: a check when its device is attached, the application's
// name, and under it the device's name.
class BindingRowCompact final : public QWidget
{
    Q_OBJECT

public:
    BindingRowCompact(const DeviceAppBinding& binding, bool isDeviceConnected, QWidget* parent = nullptr);

    const DeviceAppBinding& binding() const { return m_binding; }
    bool isDeviceConnected() const { return m_isDeviceConnected; }

private:
    DeviceAppBinding m_binding;
    bool m_isDeviceConnected;
};

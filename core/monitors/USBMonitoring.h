#pragma once

#include "core/model/USBDevice.h"

#include <QList>

// The USB devices attached now.
class USBMonitoring
{
public:
    virtual ~USBMonitoring() = default;

    // The devices as last published, in the registry's order; duplicates possible.
    virtual QList<USBDevice> connectedDevices() const = 0;
};

#pragma once

#include "core/model/DeviceAppBinding.h"
#include "core/model/WiFiAppBinding.h"

// Launches and quits the application of a rule by hand, whatever its switches and trigger say.
class ApplicationLaunching
{
public:
    virtual ~ApplicationLaunching() = default;

    virtual void launchApp(const DeviceAppBinding& rule) = 0;
    virtual void launchApp(const WiFiAppBinding& rule) = 0;
    virtual void terminateApp(const DeviceAppBinding& rule) = 0;
    virtual void terminateApp(const WiFiAppBinding& rule) = 0;
};

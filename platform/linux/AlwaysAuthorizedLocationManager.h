#pragma once

#include "platform/LocationManager.h"

// Linux does not gate the SSID behind location access, so the program is always authorised and
// the status never changes.
class AlwaysAuthorizedLocationManager final : public LocationManager
{
public:
    AuthorizationStatus authorizationStatus() const override;
    // There is nobody to ask.
    void requestWhenInUseAuthorization() override;
    // Kept by no one: no change ever comes.
    void setChangeHandler(ChangeHandler handler) override;
};

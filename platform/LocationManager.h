#pragma once

#include <functional>

// The system's gate on location data, which on some systems includes the SSID of the joined
// network. Used on the main thread only.
class LocationManager
{
public:
    // The values are the system's; a status outside this list is possible and means no access.
    enum class AuthorizationStatus : int {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        AuthorizedAlways = 3,
        AuthorizedWhenInUse = 4,
    };

    // Called on the main thread after the status has changed; it reads the new status itself.
    using ChangeHandler = std::function<void()>;

    virtual ~LocationManager() = default;

    // The program's authorisation as the system holds it now.
    virtual AuthorizationStatus authorizationStatus() const = 0;

    // Asks the user for authorisation while the program is in use. Returns at once; the answer,
    // if any, comes later as a status change.
    virtual void requestWhenInUseAuthorization() = 0;

    // Sets the handler of status changes, replacing any earlier one; an empty handler clears it.
    virtual void setChangeHandler(ChangeHandler handler) = 0;
};

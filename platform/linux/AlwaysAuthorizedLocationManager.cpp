/*
 * Reports access as granted whenever asked; the request does nothing and a handler is dropped
 * without being called.
 */
#include "platform/linux/AlwaysAuthorizedLocationManager.h"

LocationManager::AuthorizationStatus AlwaysAuthorizedLocationManager::authorizationStatus() const
{
    return AuthorizationStatus::AuthorizedAlways;
}

void AlwaysAuthorizedLocationManager::requestWhenInUseAuthorization() { }

void AlwaysAuthorizedLocationManager::setChangeHandler(ChangeHandler /*handler*/) { }

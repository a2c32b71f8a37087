#pragma once

#include "platform/LocationManager.h"

// A location manager whose status the test sets. A change reaches the handler at once, as the
// system's main-thread callback would.
class FakeLocationManager final : public LocationManager
{
public:
    explicit FakeLocationManager(AuthorizationStatus status = AuthorizationStatus::AuthorizedAlways);

    AuthorizationStatus authorizationStatus() const override { return m_status; }
    void requestWhenInUseAuthorization() override { ++requestCount; }
    void setChangeHandler(ChangeHandler handler) override { m_handler = std::move(handler); }

    // Sets the status without telling anyone, as before the monitor exists.
    void setStatus(AuthorizationStatus status) { m_status = status; }
    // Sets the status and calls the handler.
    void changeStatus(AuthorizationStatus status);

    int requestCount = 0;

private:
    AuthorizationStatus m_status;
    ChangeHandler m_handler;
};

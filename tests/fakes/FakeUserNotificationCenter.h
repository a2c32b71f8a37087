#pragma once

#include "platform/UserNotificationCenter.h"

#include <QList>

// Keeps every request it is given and answers each at once without an error; the test plays
// the user through responseHandler.
class FakeUserNotificationCenter final : public UserNotificationCenter
{
public:
    void requestAuthorization(AuthorizationCompletion completion) override { completion(true, std::nullopt); }

    void add(const UserNotificationRequest& request, AddCompletion completion) override
    {
        requests.append(request);
        if (completion) {
            completion(std::nullopt);
        }
    }

    void setResponseHandler(ResponseHandler handler) override { responseHandler = std::move(handler); }

    QList<UserNotificationRequest> requests;
    ResponseHandler responseHandler;
};

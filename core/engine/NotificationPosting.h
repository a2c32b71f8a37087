#pragma once

#include <QString>

// Reports an outcome to the user as a desktop notification.
class NotificationPosting
{
public:
    virtual ~NotificationPosting() = default;

    // Shows the notification; an error is urgent and carries the error sound. Returns at once.
    virtual void post(const QString& title, const QString& body, bool isError) = 0;
};

#pragma once

#include <QString>

#include <functional>
#include <optional>

// One notification for the desktop's notification server.
struct UserNotificationRequest
{
    QString identifier;
    QString title;
    QString body;
    bool isCritical = false; // an error: urgent, with the error sound
    QString categoryIdentifier;
};

// The desktop's notification server: permission, posting and the user's response to a posted
// notification.
class UserNotificationCenter
{
public:
    // The action of a click on the notification itself.
    static inline const QString defaultActionIdentifier = QStringLiteral("default");

    // Called once, on any thread.
    using AuthorizationCompletion = std::function<void(bool granted, const std::optional<QString>& error)>;
    // Called once, on any thread: nothing when the notification was handed over, else why not.
    using AddCompletion = std::function<void(const std::optional<QString>& error)>;
    // Called on the main thread when the user acts on one of this program's notifications.
    using ResponseHandler = std::function<void(const QString& requestIdentifier, const QString& actionIdentifier)>;

    virtual ~UserNotificationCenter() = default;

    // Asks whether notifications may be shown. Returns at once.
    virtual void requestAuthorization(AuthorizationCompletion completion) = 0;
    // Shows the notification at once. Returns at once.
    virtual void add(const UserNotificationRequest& request, AddCompletion completion) = 0;
    // Sets who hears of the user's responses, replacing any earlier handler; an empty handler
    // hears nothing.
    virtual void setResponseHandler(ResponseHandler handler) = 0;
};

#pragma once

#include <QString>

#include <optional>

// Whether the desktop starts this program when the user logs in.
class LoginItemService
{
public:
    virtual ~LoginItemService() = default;

    // Makes the desktop start this program at login. The failure's description when it could not.
    virtual std::optional<QString> registerItem() = 0;
    // Makes the desktop no longer start this program at login; nothing registered is success.
    // The failure's description when it could not.
    virtual std::optional<QString> unregisterItem() = 0;
};

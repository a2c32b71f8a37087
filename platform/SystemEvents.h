#pragma once

#include <functional>

// Events of the computer as a whole.
class SystemEvents
{
public:
    using WakeHandler = std::function<void()>;

    virtual ~SystemEvents() = default;

    // Calls the handler on the main thread after each wake from sleep, for as long as this
    // object lives. A later call adds another handler.
    virtual void observeWake(WakeHandler handler) = 0;
};

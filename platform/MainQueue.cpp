/*
 * Brings delays, given in seconds or milliseconds, into the range from zero to maximumDelay.
 */
#include "platform/MainQueue.h"

#include <cmath>

MainQueue::Duration MainQueue::delayFromSeconds(double seconds)
{
    if (std::isnan(seconds) || seconds <= 0.0) {
        return Duration::zero();
    }
    // Rounding up keeps a short positive delay from becoming none: 0.0004 s gives 1 ms.
    const double milliseconds = std::ceil(seconds * 1000.0);
    // Compared as doubles, since casting infinity or an overlarge value to an integer is
    // undefined.
    if (milliseconds >= static_cast<double>(maximumDelay.count())) {
        return maximumDelay;
    }
    return Duration(static_cast<Duration::rep>(milliseconds));
}

MainQueue::Duration MainQueue::clampDelay(Duration delay)
{
    if (delay < Duration::zero()) {
        return Duration::zero();
    }
    return delay > maximumDelay ? maximumDelay : delay;
}

#pragma once

#include <functional>

class WifiInterface;

// The system's Wi-Fi client: its default interface and word when the joined network's SSID
// changes.
class WifiClient
{
public:
    // Called once per SSID change. It may run on any thread, so it must only hand work over
    // (to the main queue, for instance) and return.
    using SsidChangeHandler = std::function<void()>;

    virtual ~WifiClient() = default;

    // The default Wi-Fi interface, or null when the computer has none. Read on the main thread;
    // a non-null interface stays valid for as long as the client lives.
    virtual const WifiInterface* interface() const = 0;

    // Starts reporting SSID changes, and no other event, to the handler, replacing any earlier
    // handler. False when the events cannot be delivered; the handler is then not kept.
    virtual bool startMonitoringSsidChanges(SsidChangeHandler handler) = 0;

    // Stops reporting and forgets the handler, which is not called once this returns. False
    // when the client could not unsubscribe; the handler is forgotten all the same.
    virtual bool stopMonitoringSsidChanges() = 0;
};

#pragma once

#include <QString>

#include <optional>

// The computer's Wi-Fi interface.
class WifiInterface
{
public:
    virtual ~WifiInterface() = default;

    // The SSID of the network joined now, read live; nothing when none is joined.
    virtual std::optional<QString> ssid() const = 0;
    // The BSSID of the access point in use, as the system gives it; nothing when unknown.
    virtual std::optional<QString> bssid() const = 0;
};

#pragma once

class WifiInterface;

// The Wi-Fi network joined now.
class WiFiMonitoring
{
public:
    virtual ~WiFiMonitoring() = default;

    // The Wi-Fi interface, or null when the computer has none.
    virtual const WifiInterface* interface() const = 0;
};

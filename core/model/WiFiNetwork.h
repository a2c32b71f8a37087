#pragma once

#include "core/model/JsonCoding.h"

#include <QString>

#include <optional>

// The Wi-Fi network the computer has joined. Networks are the same network when their SSIDs
// are, whichever access point (BSSID) is in use.
struct WiFiNetwork
{
    QString id; // equal to ssid
    QString ssid;
    std::optional<QString> bssid;

    friend bool operator==(const WiFiNetwork& a, const WiFiNetwork& b);

    static std::optional<WiFiNetwork> fromJson(const JsonCoding::Json& value);
    JsonCoding::OrderedJson toJson() const;
};

size_t qHash(const WiFiNetwork& network, size_t seed = 0) noexcept;

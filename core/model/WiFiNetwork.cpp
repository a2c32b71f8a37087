/*
 * Compares, hashes and converts a network to and from JSON. Equality and hashing both look at the
 * SSID through TextComparison and must stay in step, because QHash and QSet find an entry only
 * when equal keys have equal hashes.
 */
#include "core/model/WiFiNetwork.h"

#include "core/model/TextComparison.h"

bool operator==(const WiFiNetwork& a, const WiFiNetwork& b)
{
    return TextComparison::sameText(a.ssid, b.ssid);
}

using JsonCoding::toStdString;

std::optional<WiFiNetwork> WiFiNetwork::fromJson(const JsonCoding::Json& value)
{
    JsonCoding::ObjectReader reader(value);
    WiFiNetwork network;
    network.id = reader.requiredString("id");
    network.ssid = reader.requiredString("ssid");
    network.bssid = reader.optionalStringValue("bssid");
    if (!reader.ok()) {
        return std::nullopt;
    }
    return network;
}

JsonCoding::OrderedJson WiFiNetwork::toJson() const
{
    JsonCoding::OrderedJson object = JsonCoding::OrderedJson::object();
    object["id"] = toStdString(id);
    object["ssid"] = toStdString(ssid);
    // Without a BSSID the key is left out, not written as null.
    if (bssid) {
        object["bssid"] = toStdString(*bssid);
    }
    return object;
}

size_t qHash(const WiFiNetwork& network, size_t seed) noexcept
{
    return TextComparison::hashText(network.ssid, seed);
}

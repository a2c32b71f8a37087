/*
 * Converts a Wi-Fi rule to and from JSON. Both output forms go through write, since toJson only
 * wraps it to collect a document, so the member order and the refusal of a bad timeout are settled
 * in one place.
 */
#include "core/model/WiFiAppBinding.h"

#include "core/model/RuleCoding.h"

std::optional<WiFiAppBinding> WiFiAppBinding::fromJson(const JsonCoding::Json& value)
{
    JsonCoding::ObjectReader reader(value);
    WiFiAppBinding rule;
    rule.id = reader.requiredUuid("id");
    rule.ssid = reader.requiredString("ssid");
    RuleCoding::readCommonFields(reader, rule);
    if (!reader.ok()) {
        return std::nullopt;
    }
    return rule;
}

std::optional<JsonCoding::OrderedJson> WiFiAppBinding::toJson(QString* error) const
{
    // The callback returns nothing, so this flag carries the result of write out of it.
    bool written = false;
    JsonCoding::OrderedJson object =
        JsonCoding::documentOf([this, error, &written](JsonTextWriter& writer) { written = write(writer, error); });
    if (!written) {
        return std::nullopt;
    }
    return object;
}

bool WiFiAppBinding::write(JsonTextWriter& writer, QString* error) const
{
    // Checked before beginObject, so a refused rule leaves no half-written object in the writer.
    if (!RuleCoding::checkWritable(forceQuitTimeout, error)) {
        return false;
    }
    // The Wi-Fi rule has launchOnConnect before killOnDisconnect, the reverse of the USB rule.
    writer.beginObject();
    writer.key("id");
    writer.value(id);
    writer.key("ssid");
    writer.value(ssid);
    RuleCoding::writeCommonFields(writer, *this, RuleCoding::SwitchOrder::LaunchFirst);
    writer.endObject();
    return true;
}

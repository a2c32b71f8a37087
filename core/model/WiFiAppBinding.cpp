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
    if (!RuleCoding::checkWritable(forceQuitTimeout, error)) {
        return false;
    }
    // The Wi-Fi rule has launchOnConnect before killOnDisconnect, the reverse of the USB rule.
    writer.beginObject();
    writer.key("id");
    writer.value(id);
    writer.key("ssid");
    writer.value(ssid);
    writer.key("appBundleIdentifier");
    writer.value(appBundleIdentifier);
    writer.key("appName");
    writer.value(appName);
    writer.key("appPath");
    writer.value(appPath);
    writer.key("isEnabled");
    writer.value(isEnabled);
    writer.key("launchOnConnect");
    writer.value(launchOnConnect);
    writer.key("killOnDisconnect");
    writer.value(killOnDisconnect);
    writer.key("forceQuitAllowed");
    writer.value(forceQuitAllowed);
    writer.key("forceQuitTimeout");
    writer.value(forceQuitTimeout);
    writer.key("shortcuts");
    shortcuts.write(writer);
    writer.endObject();
    return true;
}

#include "core/model/WiFiAppBinding.h"

#include "core/model/RuleCoding.h"

using JsonCoding::toStdString;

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
    if (!RuleCoding::checkWritable(forceQuitTimeout, error)) {
        return std::nullopt;
    }
    // The Wi-Fi rule has launchOnConnect before killOnDisconnect, the reverse of the USB rule.
    JsonCoding::OrderedJson object = JsonCoding::OrderedJson::object();
    object["id"] = toStdString(JsonCoding::canonicalUuidText(id));
    object["ssid"] = toStdString(ssid);
    object["appBundleIdentifier"] = toStdString(appBundleIdentifier);
    object["appName"] = toStdString(appName);
    object["appPath"] = toStdString(appPath);
    object["isEnabled"] = isEnabled;
    object["launchOnConnect"] = launchOnConnect;
    object["killOnDisconnect"] = killOnDisconnect;
    object["forceQuitAllowed"] = forceQuitAllowed;
    object["forceQuitTimeout"] = forceQuitTimeout;
    object["shortcuts"] = shortcuts.toJson();
    return object;
}

#include "core/model/DeviceAppBinding.h"

#include "core/model/RuleCoding.h"

using JsonCoding::toStdString;

std::optional<DeviceAppBinding> DeviceAppBinding::fromJson(const JsonCoding::Json& value)
{
    JsonCoding::ObjectReader reader(value);
    DeviceAppBinding rule;
    rule.id = reader.requiredUuid("id");
    rule.deviceVendorID = reader.requiredInt64("deviceVendorID");
    rule.deviceProductID = reader.requiredInt64("deviceProductID");
    rule.deviceName = reader.requiredString("deviceName");
    RuleCoding::readCommonFields(reader, rule);
    if (!reader.ok()) {
        return std::nullopt;
    }
    return rule;
}

std::optional<JsonCoding::OrderedJson> DeviceAppBinding::toJson(QString* error) const
{
    if (!RuleCoding::checkWritable(forceQuitTimeout, error)) {
        return std::nullopt;
    }
    JsonCoding::OrderedJson object = JsonCoding::OrderedJson::object();
    object["id"] = toStdString(JsonCoding::canonicalUuidText(id));
    object["deviceVendorID"] = deviceVendorID;
    object["deviceProductID"] = deviceProductID;
    object["deviceName"] = toStdString(deviceName);
    object["appBundleIdentifier"] = toStdString(appBundleIdentifier);
    object["appName"] = toStdString(appName);
    object["appPath"] = toStdString(appPath);
    object["isEnabled"] = isEnabled;
    object["killOnDisconnect"] = killOnDisconnect;
    object["launchOnConnect"] = launchOnConnect;
    object["forceQuitAllowed"] = forceQuitAllowed;
    object["forceQuitTimeout"] = forceQuitTimeout;
    object["shortcuts"] = shortcuts.toJson();
    return object;
}

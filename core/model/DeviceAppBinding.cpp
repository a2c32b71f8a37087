/*
 * Converts a device rule to and from JSON. The device's own fields are handled here and those
 * shared with other rules go through RuleCoding. Both toJson and direct writing use write, so they
 * give the same keys in the same order.
 */
#include "core/model/DeviceAppBinding.h"

#include "core/model/RuleCoding.h"

std::optional<DeviceAppBinding> DeviceAppBinding::fromJson(const JsonCoding::Json& value)
{
    JsonCoding::ObjectReader reader(value);
    DeviceAppBinding rule;
    rule.id = reader.requiredUuid("id");
    rule.deviceVendorID = reader.requiredInt64("deviceVendorID");
    rule.deviceProductID = reader.requiredInt64("deviceProductID");
    rule.deviceName = reader.requiredString("deviceName");
    RuleCoding::readCommonFields(reader, rule);
    // One check covers all the reads above, so a partly filled rule is never returned.
    if (!reader.ok()) {
        return std::nullopt;
    }
    return rule;
}

std::optional<JsonCoding::OrderedJson> DeviceAppBinding::toJson(QString* error) const
{
    bool written = false;
    // The lambda sets written by reference, which carries a refusal by write out to the check
    // below.
    JsonCoding::OrderedJson object =
        JsonCoding::documentOf([this, error, &written](JsonTextWriter& writer) { written = write(writer, error); });
    if (!written) {
        return std::nullopt;
    }
    return object;
}

bool DeviceAppBinding::write(JsonTextWriter& writer, QString* error) const
{
    // Checked before beginObject, so a refused rule leaves nothing half-written in the writer.
    if (!RuleCoding::checkWritable(forceQuitTimeout, error)) {
        return false;
    }
    writer.beginObject();
    writer.key("id");
    writer.value(id);
    writer.key("deviceVendorID");
    writer.value(qint64(deviceVendorID));
    writer.key("deviceProductID");
    writer.value(qint64(deviceProductID));
    writer.key("deviceName");
    writer.value(deviceName);
    RuleCoding::writeCommonFields(writer, *this, RuleCoding::SwitchOrder::KillFirst);
    writer.endObject();
    return true;
}

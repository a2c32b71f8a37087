#pragma once

#include "core/model/JsonCoding.h"
#include "core/model/ShortcutConfiguration.h"

#include <QString>

// What the two kinds of rule read and check alike.
namespace RuleCoding {

// Reads the members both kinds of rule have besides their id and trigger.
template<typename Rule>
void readCommonFields(JsonCoding::ObjectReader& reader, Rule& rule)
{
    rule.appBundleIdentifier = reader.optionalString("appBundleIdentifier", QString());
    rule.appName = reader.optionalString("appName", QString());
    rule.appPath = reader.optionalString("appPath", QString());
    rule.isEnabled = reader.requiredBool("isEnabled");
    rule.killOnDisconnect = reader.requiredBool("killOnDisconnect");
    rule.launchOnConnect = reader.requiredBool("launchOnConnect");
    rule.forceQuitAllowed = reader.optionalBool("forceQuitAllowed", false);
    rule.forceQuitTimeout = reader.optionalDouble("forceQuitTimeout", 1.0);
    rule.shortcuts = ShortcutConfiguration::readFromRule(reader);
}

// A rule whose timeout is infinite or not a number cannot be written as JSON.
bool checkWritable(double forceQuitTimeout, QString* error);

} // namespace RuleCoding

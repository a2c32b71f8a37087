#pragma once

#include "core/model/JsonCoding.h"
#include "core/model/JsonTextWriter.h"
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

// Which of the two launch and quit switches a kind of rule writes first.
enum class SwitchOrder { KillFirst, LaunchFirst };

// Writes the members both kinds of rule have after their id and trigger, in the order the
// kind's files hold them.
template<typename Rule>
void writeCommonFields(JsonTextWriter& writer, const Rule& rule, SwitchOrder order)
{
    writer.key("appBundleIdentifier");
    writer.value(rule.appBundleIdentifier);
    writer.key("appName");
    writer.value(rule.appName);
    writer.key("appPath");
    writer.value(rule.appPath);
    writer.key("isEnabled");
    writer.value(rule.isEnabled);
    const auto writeKill = [&] {
        writer.key("killOnDisconnect");
        writer.value(rule.killOnDisconnect);
    };
    const auto writeLaunch = [&] {
        writer.key("launchOnConnect");
        writer.value(rule.launchOnConnect);
    };
    if (order == SwitchOrder::KillFirst) {
        writeKill();
        writeLaunch();
    } else {
        writeLaunch();
        writeKill();
    }
    writer.key("forceQuitAllowed");
    writer.value(rule.forceQuitAllowed);
    writer.key("forceQuitTimeout");
    writer.value(rule.forceQuitTimeout);
    writer.key("shortcuts");
    rule.shortcuts.write(writer);
}

// A rule whose timeout is infinite or not a number cannot be written as JSON.
bool checkWritable(double forceQuitTimeout, QString* error);

} // namespace RuleCoding

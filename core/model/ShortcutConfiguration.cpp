/*
 * Reads, writes and compares the two lists of shortcut names of a rule. Either stored form ends up
 * as the same two lists, so code that uses a configuration need not know which one the rule held.
 * Writing has a single path, which the document form reuses.
 */
#include "core/model/ShortcutConfiguration.h"

#include "core/model/ShortcutAction.h"
#include "core/model/TextComparison.h"

// Order counts: the same names in another order make a different configuration.
bool operator==(const ShortcutConfiguration& a, const ShortcutConfiguration& b)
{
    return TextComparison::sameTexts(a.shortcutsOnConnect, b.shortcutsOnConnect)
        && TextComparison::sameTexts(a.shortcutsOnDisconnect, b.shortcutsOnDisconnect);
}

// The name goes into one list for each flag set: with both set it is in both lists, and with
// neither set it is dropped.
ShortcutConfiguration ShortcutConfiguration::fromAction(const ShortcutAction& action)
{
    ShortcutConfiguration configuration;
    if (action.executeOnConnect) {
        configuration.shortcutsOnConnect.append(action.shortcutName);
    }
    if (action.executeOnDisconnect) {
        configuration.shortcutsOnDisconnect.append(action.shortcutName);
    }
    return configuration;
}

std::optional<ShortcutConfiguration> ShortcutConfiguration::fromJson(const JsonCoding::Json& value)
{
    JsonCoding::ObjectReader reader(value);
    ShortcutConfiguration configuration;
    // Both lists must be present, even when empty; {} is unreadable.
    configuration.shortcutsOnConnect = reader.requiredStringList("shortcutsOnConnect");
    configuration.shortcutsOnDisconnect = reader.requiredStringList("shortcutsOnDisconnect");
    if (!reader.ok()) {
        return std::nullopt;
    }
    return configuration;
}

JsonCoding::OrderedJson ShortcutConfiguration::toJson() const
{
    return JsonCoding::documentOf([this](JsonTextWriter& writer) { write(writer); });
}

void ShortcutConfiguration::write(JsonTextWriter& writer) const
{
    writer.beginObject();
    writer.key("shortcutsOnConnect");
    writer.value(shortcutsOnConnect);
    writer.key("shortcutsOnDisconnect");
    writer.value(shortcutsOnDisconnect);
    writer.endObject();
}

ShortcutConfiguration ShortcutConfiguration::readFromRule(JsonCoding::ObjectReader& rule)
{
    // "shortcutAction" is looked at only when "shortcuts" is absent or null, whatever it holds.
    if (const JsonCoding::Json* shortcuts = rule.member("shortcuts")) {
        std::optional<ShortcutConfiguration> configuration = fromJson(*shortcuts);
        if (!configuration) {
            // The nested object was read by a reader of its own, so its failure has to be passed
            // on to the rule's reader by hand.
            rule.fail();
            return {};
        }
        return *configuration;
    }
    if (const JsonCoding::Json* action = rule.member("shortcutAction")) {
        std::optional<ShortcutAction> oldForm = ShortcutAction::fromJson(*action);
        if (!oldForm) {
            rule.fail();
            return {};
        }
        return fromAction(*oldForm);
    }
    // Neither form present is not a failure: the rule simply has no shortcuts.
    return {};
}

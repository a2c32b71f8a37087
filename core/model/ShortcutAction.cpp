/*
 * Reads, writes and compares a single shortcut name with its two trigger flags. Reading is all or
 * nothing, as all three members are required.
 */
#include "core/model/ShortcutAction.h"

#include "core/model/TextComparison.h"

// Names are compared as Unicode text, so two spellings of the same accented letter do not make two
// actions differ.
bool operator==(const ShortcutAction& a, const ShortcutAction& b)
{
    return TextComparison::sameText(a.shortcutName, b.shortcutName) && a.executeOnConnect == b.executeOnConnect
        && a.executeOnDisconnect == b.executeOnDisconnect;
}

std::optional<ShortcutAction> ShortcutAction::fromJson(const JsonCoding::Json& value)
{
    JsonCoding::ObjectReader reader(value);
    ShortcutAction action;
    action.shortcutName = reader.requiredString("shortcutName");
    action.executeOnConnect = reader.requiredBool("executeOnConnect");
    action.executeOnDisconnect = reader.requiredBool("executeOnDisconnect");
    // Asked once after the reads, because a failed one has left only a placeholder in the action.
    if (!reader.ok()) {
        return std::nullopt;
    }
    return action;
}

JsonCoding::OrderedJson ShortcutAction::toJson() const
{
    JsonCoding::OrderedJson object = JsonCoding::OrderedJson::object();
    object["shortcutName"] = JsonCoding::toStdString(shortcutName);
    object["executeOnConnect"] = executeOnConnect;
    object["executeOnDisconnect"] = executeOnDisconnect;
    return object;
}

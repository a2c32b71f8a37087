/*
 * Reads, writes, compares and hashes a shortcut's id and name, both of which are required when
 * reading. Equality and hash use the same Unicode text comparison.
 */
#include "core/model/ShortcutInfo.h"

#include "core/model/TextComparison.h"

bool operator==(const ShortcutInfo& a, const ShortcutInfo& b)
{
    return TextComparison::sameText(a.id, b.id) && TextComparison::sameText(a.name, b.name);
}

using JsonCoding::toStdString;

std::optional<ShortcutInfo> ShortcutInfo::fromJson(const JsonCoding::Json& value)
{
    JsonCoding::ObjectReader reader(value);
    ShortcutInfo shortcut;
    shortcut.id = reader.requiredString("id");
    shortcut.name = reader.requiredString("name");
    if (!reader.ok()) {
        return std::nullopt;
    }
    return shortcut;
}

JsonCoding::OrderedJson ShortcutInfo::toJson() const
{
    JsonCoding::OrderedJson object = JsonCoding::OrderedJson::object();
    object["id"] = toStdString(id);
    object["name"] = toStdString(name);
    return object;
}

// Chains both fields, the id's hash seeding the name's, and must cover no field that equality
// ignores, or equal shortcuts could hash apart.
size_t qHash(const ShortcutInfo& shortcut, size_t seed) noexcept
{
    return TextComparison::hashText(shortcut.name, TextComparison::hashText(shortcut.id, seed));
}

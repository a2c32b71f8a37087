#pragma once

#include "core/model/JsonCoding.h"

#include <QString>

#include <optional>

// The older one-shortcut form of a rule's shortcuts. Rules stored in this form are still read
// and turned into a ShortcutConfiguration; nothing writes it any more.
struct ShortcutAction
{
    QString shortcutName;
    bool executeOnConnect = false;
    bool executeOnDisconnect = false;

    friend bool operator==(const ShortcutAction& a, const ShortcutAction& b);

    static std::optional<ShortcutAction> fromJson(const JsonCoding::Json& value);
    JsonCoding::OrderedJson toJson() const;
};

#pragma once

#include "core/model/JsonCoding.h"

#include <QStringList>

#include <optional>

struct ShortcutAction;

// A rule's shortcuts: the names to run, in order, while its trigger is present and while it is
// absent. Both lists empty is a rule without shortcuts.
struct ShortcutConfiguration
{
    QStringList shortcutsOnConnect;
    QStringList shortcutsOnDisconnect;

    friend bool operator==(const ShortcutConfiguration& a, const ShortcutConfiguration& b);

    // The configuration an old one-shortcut rule stands for.
    static ShortcutConfiguration fromAction(const ShortcutAction& action);

    static std::optional<ShortcutConfiguration> fromJson(const JsonCoding::Json& value);
    JsonCoding::OrderedJson toJson() const;
    // The configuration as one JSON object.
    void write(JsonTextWriter& writer) const;

    // Reads a rule's shortcuts: "shortcuts" when it holds a value, otherwise the old
    // "shortcutAction", otherwise none. Marks the reader failed when what it reads is unreadable.
    static ShortcutConfiguration readFromRule(JsonCoding::ObjectReader& rule);
};

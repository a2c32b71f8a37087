#pragma once

#include "core/model/JsonCoding.h"

#include <QString>

#include <optional>

// One of the user's shortcuts as the shortcuts tool lists it; its name is its identity.
struct ShortcutInfo
{
    QString id; // equal to name
    QString name;

    friend bool operator==(const ShortcutInfo& a, const ShortcutInfo& b);

    static std::optional<ShortcutInfo> fromJson(const JsonCoding::Json& value);
    JsonCoding::OrderedJson toJson() const;
};

size_t qHash(const ShortcutInfo& shortcut, size_t seed = 0) noexcept;

#pragma once

#include "core/model/JsonCoding.h"
#include "core/model/ShortcutConfiguration.h"

#include <QString>
#include <QUuid>

#include <optional>

// A Wi-Fi rule: while the network with this SSID is joined, the application is launched, and
// when it is left the application is asked to quit, as the flags say. Rules are told apart by
// id alone, so the record has no equality of its own.
struct WiFiAppBinding
{
    QUuid id;
    QString ssid;
    QString appBundleIdentifier; // empty: the rule only runs shortcuts
    QString appName;
    QString appPath;
    bool isEnabled = false;
    bool launchOnConnect = false;
    bool killOnDisconnect = false;
    bool forceQuitAllowed = false;
    double forceQuitTimeout = 0.0;
    ShortcutConfiguration shortcuts;

    static std::optional<WiFiAppBinding> fromJson(const JsonCoding::Json& value);
    // Fails only when forceQuitTimeout is not a finite number, which JSON cannot hold.
    std::optional<JsonCoding::OrderedJson> toJson(QString* error = nullptr) const;
    // The rule as one JSON object, every member in order; fails as toJson does.
    bool write(JsonTextWriter& writer, QString* error = nullptr) const;
};

#pragma once

#include "core/model/JsonCoding.h"
#include "core/model/ShortcutConfiguration.h"

#include <QString>
#include <QUuid>

#include <optional>

// A USB rule: while the device with this vendor and product id is attached, the application is
// launched, and when it is gone the application is asked to quit, as the flags say. Rules are
// told apart by id alone, so the record has no equality of its own.
struct DeviceAppBinding
{
    QUuid id;
    qint64 deviceVendorID = 0;
    qint64 deviceProductID = 0;
    QString deviceName;
    QString appBundleIdentifier; // empty: the rule only runs shortcuts
    QString appName;
    QString appPath;
    bool isEnabled = false;
    bool killOnDisconnect = false;
    bool launchOnConnect = false;
    bool forceQuitAllowed = false;
    double forceQuitTimeout = 0.0;
    ShortcutConfiguration shortcuts;

    static std::optional<DeviceAppBinding> fromJson(const JsonCoding::Json& value);
    // Fails only when forceQuitTimeout is not a finite number, which JSON cannot hold.
    std::optional<JsonCoding::OrderedJson> toJson(QString* error = nullptr) const;
    // The rule as one JSON object, every member in order; fails as toJson does.
    bool write(JsonTextWriter& writer, QString* error = nullptr) const;
};

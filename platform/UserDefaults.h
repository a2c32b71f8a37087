#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// The user's stored preferences: a flat map from keys to values that outlives the process.
class UserDefaults
{
public:
    virtual ~UserDefaults() = default;

    // The value stored under the key, with its kind; an invalid QVariant when there is none.
    virtual QVariant object(const QString& key) const = 0;
    // Stores the value under the key, replacing what was there.
    virtual void set(const QString& key, const QVariant& value) = 0;
    // Removes the key and its value.
    virtual void remove(const QString& key) = 0;

    // The stored bytes, when the value under the key is a byte array.
    std::optional<QByteArray> data(const QString& key) const;
    // A stored Boolean, or a stored number 0 or 1; anything else counts as absent.
    std::optional<bool> boolean(const QString& key) const;
    // The plain Boolean read: false when absent, otherwise the value's own truth.
    bool plainBool(const QString& key) const;

    static UserDefaults& shared();
};

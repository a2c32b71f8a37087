#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>

// User defaults in a QSettings file (INI syntax), normally $XDG_CONFIG_HOME/Dorvanquist/Dorvanquist.conf.
//
// The INI form keeps byte arrays and other typed values, but writes a Boolean as the text
// "true" or "false" and a number as its digits; reading gives those texts back as the Boolean
// and the whole number they stand for, so a value reads as the kind it was stored as.
class QSettingsUserDefaults final : public UserDefaults
{
public:
    // The user's own defaults file.
    QSettingsUserDefaults();
    // A defaults file at the given path (tests).
    explicit QSettingsUserDefaults(const QString& filePath);

    QVariant object(const QString& key) const override;
    void set(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    QString fileName() const { return m_settings.fileName(); }

private:
    mutable QSettings m_settings;
};

/*
 * Keeps defaults in QSettings, turning stored text back into Booleans and whole numbers on
 * reading; both writers sync at once instead of waiting for the event loop.
 */
#include "platform/linux/QSettingsUserDefaults.h"

#include <QRegularExpression>

QSettingsUserDefaults::QSettingsUserDefaults()
    : m_settings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dorvanquist"), QStringLiteral("Dorvanquist"))
{ }

QSettingsUserDefaults::QSettingsUserDefaults(const QString& filePath)
    : m_settings(filePath, QSettings::NativeFormat) { }

QVariant QSettingsUserDefaults::object(const QString& key) const
{
    const QVariant value = m_settings.value(key);
    // Typed values, and the invalid one of a missing key, pass through unchanged.
    if (value.typeId() != QMetaType::QString) {
        return value;
    }
    const QString text = value.toString();
    if (text == QLatin1String("true") || text == QLatin1String("false")) {
        return text == QLatin1String("true");
    }
    // Eighteen digits fit in 64 bits, so the conversion cannot overflow; longer numbers and "1.5"
    // stay text.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]{1,18}$"));
    if (wholeNumber.match(text).hasMatch()) {
        return text.toLongLong();
    }
    return value;
}

void QSettingsUserDefaults::set(const QString& key, const QVariant& value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
}

void QSettingsUserDefaults::remove(const QString& key)
{
    m_settings.remove(key);
    m_settings.sync();
}

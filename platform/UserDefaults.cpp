#include "platform/UserDefaults.h"

std::optional<QByteArray> UserDefaults::data(const QString& key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    return value.toByteArray();
}

std::optional<bool> UserDefaults::boolean(const QString& key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (number == 0.0 || number == 1.0) {
            return number == 1.0;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool UserDefaults::plainBool(const QString& key) const
{
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QString) {
        // A hand-written text reads as the desktop's defaults read it: "yes", "true" and numbers
        // other than zero are on, anything else ("off", "no") is off.
        const QString text = value.toString().trimmed();
        return !text.isEmpty()
            && (QStringLiteral("YyTt").contains(text.front()) || (text.front() >= u'1' && text.front() <= u'9'));
    }
    return value.isValid() && value.toBool();
}

/*
 * Replaces each "%lld" with decimal digits: 5 gives "+5 more...".
 */
#include "ui/toolkit/LocalizedText.h"

QString LocalizedText::withNumber(const QString& text, qint64 number)
{
    QString result = text;
    return result.replace(QStringLiteral("%lld"), QString::number(number));
}

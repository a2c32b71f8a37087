#pragma once

#include <QString>

namespace LocalizedText {

// A translated text whose key holds a number as "%lld" ("+%lld more..."), with the number put in.
QString withNumber(const QString& text, qint64 number);

} // namespace LocalizedText

#include "core/model/BlankTrimming.h"

// Every space separator is a single UTF-16 unit, so the text is read unit by unit.
bool BlankTrimming::isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString BlankTrimming::trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin).toString();
}

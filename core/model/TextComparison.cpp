/*
 * Compares and hashes texts by their composed form (NFC), so that canonically equivalent spellings
 * match.
 */
#include "core/model/TextComparison.h"

#include <QHash>

namespace TextComparison {

bool sameText(const QString& a, const QString& b)
{
    // Identical texts, the cheap case, are settled without normalising either one.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameTexts(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameText(a.at(i), b.at(i))) {
            return false;
        }
    }
    return true;
}

// Must use the same normal form as sameText.
size_t hashText(const QString& text, size_t seed)
{
    return qHash(text.normalized(QString::NormalizationForm_C), seed);
}

} // namespace TextComparison

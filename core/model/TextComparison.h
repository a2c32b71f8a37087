#pragma once

#include <QString>
#include <QStringList>

// Texts the program compares (SSIDs, bundle identifiers, shortcut names) are equal when they are
// the same Unicode text: exact and case-sensitive, with canonically equivalent forms (a
// precomposed "é" and "e" followed by a combining accent) counted as equal.
namespace TextComparison {

bool sameText(const QString& a, const QString& b);
bool sameTexts(const QStringList& a, const QStringList& b);
// A hash that agrees with sameText.
size_t hashText(const QString& text, size_t seed);

} // namespace TextComparison

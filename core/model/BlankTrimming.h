#pragma once

#include <QString>
#include <QStringView>

// Trimming of names the user types or a tool prints (SSIDs, shortcut names): only the tab and the
// space separators count as blanks. Line breaks are not blanks and stay.
namespace BlankTrimming {

bool isBlank(QChar c);
// The text without the blanks at either end.
QString trimmed(QStringView text);

} // namespace BlankTrimming

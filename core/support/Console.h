#pragma once

#include <QString>

// Diagnostics go to standard output one whole line at a time, flushed at once, so the lines
// appear in order even when the output is a pipe.
namespace Console {

// Writes the text, exactly as given and encoded as UTF-8, then a line break.
void printLine(const QString& line);

} // namespace Console

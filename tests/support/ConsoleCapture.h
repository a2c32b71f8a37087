#pragma once

#include <QStringList>

// Captures what the process writes to standard output while it lives, by pointing file
// descriptor 1 at a temporary file, so tests compare the real console lines.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Every whole line written since the capture began, without line breaks.
    QStringList lines();

private:
    int m_savedStdout = -1;
    int m_captureFile = -1;
};

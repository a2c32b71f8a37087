/*
 * Swaps descriptor 1 for a temporary file, reads that file back on demand and restores the saved
 * descriptor at the end.
 */
#include "tests/support/ConsoleCapture.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

ConsoleCapture::ConsoleCapture()
{
    // Text still buffered from before belongs to the old output, so it is flushed before the
    // switch.
    std::fflush(stdout);
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/console-XXXXXX";
    m_captureFile = mkstemp(pattern.data());
    if (m_captureFile < 0) {
        qFatal("Cannot create the console capture file");
    }
    // The unlinked file lives on until its last descriptor closes, so nothing needs deleting
    // later.
    unlink(pattern.constData());
    m_savedStdout = dup(STDOUT_FILENO);
    dup2(m_captureFile, STDOUT_FILENO);
}

ConsoleCapture::~ConsoleCapture()
{
    std::fflush(stdout);
    dup2(m_savedStdout, STDOUT_FILENO);
    close(m_savedStdout);
    close(m_captureFile);
}

QStringList ConsoleCapture::lines()
{
    std::fflush(stdout);
    QByteArray content;
    char buffer[4096];
    for (off_t offset = 0;;) {
        // pread leaves the file offset alone; descriptor 1 shares it and goes on writing there.
        const ssize_t count = pread(m_captureFile, buffer, sizeof buffer, offset);
        if (count <= 0) {
            break;
        }
        content.append(buffer, count);
        offset += count;
    }
    // "a\nb" splits into "a" and "b", and only "a" is kept. Empty content still yields one
    // element, so there is one to remove.
    QStringList result = QString::fromUtf8(content).split(u'\n');
    // The text after the last line break is not a whole line.
    result.removeLast();
    return result;
}

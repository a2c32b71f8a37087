/*
 * Starts a program and collects its standard output as timed lines that tests can search, count
 * and wait for. QProcess signals drive readLines(), which appends to the list the other methods
 * read, so new lines show up only while Qt handles the process's events, as the waiting methods
 * let it.
 */
#include "tests/e2e/ProgramRun.h"

#include <QTest>

#include <algorithm>
#include <sys/prctl.h>

#include <csignal>

ProgramRun::ProgramRun()
{
    m_clock.start();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test killed by its time limit must not leave the program behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { readLines(); });
    // Also read at the end, since a last line without a line break is taken only once the program
    // has stopped.
    QObject::connect(&m_process, &QProcess::finished, &m_process, [this] { readLines(); });
}

ProgramRun::~ProgramRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
}

bool ProgramRun::start(const QString& program, const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.start(program, {});
    return m_process.waitForStarted(30000);
}

qsizetype ProgramRun::find(const QString& text, qsizetype from) const
{
    for (qsizetype index = std::max<qsizetype>(from, 0); index < m_lines.size(); ++index) {
        if (m_lines.at(index).text == text) {
            return index;
        }
    }
    return -1;
}

qsizetype ProgramRun::waitFor(const QString& text, qsizetype from, int n, int limitMs)
{
    qsizetype found = -1;
    // Runs the event loop between checks, which lets new lines arrive. Each check counts again
    // from the start: for lines A, B, A and n = 2, it finds A at 0, searches on from 1 and returns
    // 2.
    const bool came = QTest::qWaitFor(
        [&] {
            found = from - 1;
            for (int seen = 0; seen < n; ++seen) {
                found = find(text, found + 1);
                if (found < 0) {
                    return false;
                }
            }
            return true;
        },
        limitMs);
    return came ? found : -1;
}

qsizetype ProgramRun::count(const QString& text, qsizetype from, qsizetype to) const
{
    const qsizetype end = to < 0 ? m_lines.size() : std::min(to, m_lines.size());
    qsizetype matches = 0;
    for (qsizetype index = std::max<qsizetype>(from, 0); index < end; ++index) {
        matches += m_lines.at(index).text == text ? 1 : 0;
    }
    return matches;
}

bool ProgramRun::waitForExit(int limitMs)
{
    // The state is checked first because waitForFinished() returns false for a process that has
    // already ended.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(limitMs);
}

QString ProgramRun::transcript(qsizetype from) const
{
    QString text;
    for (qsizetype index = std::max<qsizetype>(from, 0); index < m_lines.size(); ++index) {
        text += QStringLiteral("\n%1 ms | %2").arg(m_lines.at(index).atMs).arg(m_lines.at(index).text);
    }
    return text;
}

void ProgramRun::readLines()
{
    // Taken once, so lines read in the same call share one time.
    const qint64 at = now();
    while (m_process.canReadLine()) {
        QByteArray line = m_process.readLine();
        // Drops the line break, which canReadLine() has made sure is there.
        line.chop(1);
        m_lines.append({at, QString::fromUtf8(line)});
    }
    // What is left when the program has ended is its last line, without a line break.
    if (m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() > 0) {
        m_lines.append({at, QString::fromUtf8(m_process.readAll())});
    }
}

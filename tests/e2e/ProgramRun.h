#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>

// One run of a program with its standard output kept line by line, each line with the time it
// arrived. Its standard error goes to the test's. Destroying it kills the program if it still
// runs, and the program is killed as well when the test process dies.
class ProgramRun
{
public:
    struct Line
    {
        qint64 atMs = 0;
        QString text;
    };

    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool start(const QString& program, const QProcessEnvironment& environment);
    QProcess& process() { return m_process; }

    // Milliseconds on the clock of the lines' times.
    qint64 now() const { return m_clock.elapsed(); }
    const QList<Line>& lines() const { return m_lines; }
    qsizetype lineCount() const { return m_lines.size(); }

    // The index of the first line from `from` on that reads exactly the text; -1 when none does.
    qsizetype find(const QString& text, qsizetype from = 0) const;
    // The index of the n-th such line (from 1), waiting up to limitMs for it; -1 when it never comes.
    qsizetype waitFor(const QString& text, qsizetype from = 0, int n = 1, int limitMs = 30000);
    // How many lines of [from, to) read exactly the text; to -1 is the end.
    qsizetype count(const QString& text, qsizetype from = 0, qsizetype to = -1) const;

    bool waitForExit(int limitMs = 30000);
    // The lines from `from` on, for a failure message.
    QString transcript(qsizetype from = 0) const;

private:
    void readLines();

    QProcess m_process;
    QElapsedTimer m_clock;
    QList<Line> m_lines;
};

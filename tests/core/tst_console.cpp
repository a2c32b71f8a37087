#include "core/support/Console.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <QTest>

#include <cstdio>

class TestConsole : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsTheExactTextAndALineBreak_data();
    void printsTheExactTextAndALineBreak();
    void linesReachAPipeAtOnce();
};

void TestConsole::printsTheExactTextAndALineBreak_data()
{
    QTest::addColumn<QString>("line");
    QTest::addRow("emoji and tag") << QStringLiteral(
        "🚀 [Dorvanquist] Running in RELEASE mode - debug logging disabled");
    QTest::addRow("indented detail") << QStringLiteral("      ✅ Terminated Safari via terminate");
    QTest::addRow("empty line") << QString();
    QTest::addRow("quotes and percent") << QStringLiteral("Failed to save bindings: \"%1\" 100% \\");
}

void TestConsole::printsTheExactTextAndALineBreak()
{
    QFETCH(QString, line);
    ConsoleCapture capture;
    Console::printLine(line);
    Console::printLine(QStringLiteral("next"));
    QCOMPARE(capture.lines(), QStringList({line, QStringLiteral("next")}));
}

// Standard output to a pipe is fully buffered by default; each line must still arrive while the
// program runs, or a reader sees nothing until it exits.
void TestConsole::linesReachAPipeAtOnce()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childPrintsAndWaits")});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += child.readAllStandardOutput()).contains("first line\n"), 10000);
    QCOMPARE(child.state(), QProcess::Running);
    child.closeWriteChannel();
    QVERIFY(child.waitForFinished(10000));
}

// Run as a child: prints one line, then waits until its standard input is closed.
static int childPrintsAndWaits()
{
    Console::printLine(QStringLiteral("first line"));
    char buffer[16];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) { }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], "childPrintsAndWaits") == 0) {
        return childPrintsAndWaits();
    }
    TestEnvironment::isolate();
    QCoreApplication app(argc, argv);
    TestConsole tc;
    return QTest::qExec(&tc, TestEnvironment::testArguments(argc, argv));
}
#include "tst_console.moc"

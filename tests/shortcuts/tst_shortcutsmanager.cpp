/*
 * Drives ShortcutsManager through real processes: a sh script plays the tool that runs a shortcut,
 * and the console lines and the files it writes show what happened. A start returns before the
 * tool ends and its outcome arrives later on the main thread, so a test makes a call and then lets
 * the QTRY macros turn the event loop until the callback has run. Single shortcuts come first,
 * then lists of names, then lists chosen by a rule's direction. What a callback writes to must
 * stay in scope until it has run, since it is captured by reference.
 */
#include "core/engine/ShortcutsManager.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "platform/linux/QtMainQueue.h"
#include "tests/shortcuts/ScriptFolder.h"
#include "tests/shortcuts/ToolErrorText.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <optional>

namespace {

constexpr int patience = 30000;

// Logs each name it runs to "$0.log"; "Two" fails with status 3.
const QString loggingTool = QStringLiteral("echo \"$2\" >> \"$0.log\"\n[ \"$2\" != Two ] || exit 3");

// Expected before the outcome in each case, even when the tool cannot be started.
QString executingLine(const QString& name)
{
    return QStringLiteral("\u26A1\uFE0F [ShortcutsManager] Executing shortcut: '") + name + u'\'';
}

QString succeededLine(const QString& name)
{
    return QStringLiteral("   ✅ Shortcut '") + name + QStringLiteral("' executed successfully");
}

// errorText follows the colon and blank directly, so without one the line still ends in "status 1:
// ". A line break at the end of the tool's text shows up as one more, empty captured line, which
// the callers add themselves.
QString failedLine(const QString& name, int status, const QString& errorText)
{
    return QStringLiteral("   ❌ Shortcut '") + name + QStringLiteral("' failed with status ") + QString::number(status)
        + QStringLiteral(": ") + errorText;
}

// A file not written yet gives an empty list, so a test can poll before the tool has logged
// anything.
QStringList logOf(const ScriptFolder& scripts, const QString& file)
{
    return QString::fromUtf8(scripts.read(file)).split(u'\n', Qt::SkipEmptyParts);
}

// succeeded stays unset until the callback has run, which keeps "no outcome yet" apart from
// "failed".
struct Outcome
{
    std::optional<bool> succeeded;
    bool onMainThread = false;
};

// The callback keeps a reference, so the Outcome must live until it has run. It compares the
// current thread with that of the application object to tell whether it came on the main thread.
std::function<void(bool)> recordInto(Outcome& outcome)
{
    return [&outcome](bool succeeded) {
        outcome.succeeded = succeeded;
        outcome.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
}

} // namespace

class TestShortcutsManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortcutOutcome_data();
    void shortcutOutcome();
    void shortcutThatCannotStart_data();
    void shortcutThatCannotStart();
    void mainThreadStaysFreeWhileAShortcutRuns();
    void outcomeDoesNotWaitForWhatTheToolLeavesRunning();
    void nameReachesTheToolUnchanged_data();
    void nameReachesTheToolUnchanged();

    void listRunsInOrderWhateverTheOutcomes();
    void firstNameThatCannotStartDoesNotStopTheList();
    void nameListedTwiceRunsTwiceOneAfterTheOther();
    void ruleShortcutsFollowTheDirection_data();
    void ruleShortcutsFollowTheDirection();

private:
    QtMainQueue m_queue;
    PosixSpawnChildProcesses m_processes{m_queue};
};

void TestShortcutsManager::shortcutOutcome_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QStringList>("outcome");
    const QString name = QStringLiteral("Deploy");

    // The echoed text must not reach the console, so the success line is the sole outcome.
    QTest::addRow("status 0, its output discarded")
        << QStringLiteral("echo 'shortcut output'") << true << QStringList{succeededLine(name)};
    // echo ends its text with a line break, hence the empty line after the failure line.
    QTest::addRow("status 1 with an error text")
        << QStringLiteral("echo 'went wrong' >&2\nexit 1") << false
        << QStringList{failedLine(name, 1, QStringLiteral("went wrong")), QString()};
    QTest::addRow("status 1 without an error text")
        << QStringLiteral("exit 1") << false << QStringList{failedLine(name, 1, QString())};
    // printf adds no break, so "second" is the last line and no empty one follows.
    QTest::addRow("an error text of two lines, no break at its end")
        << QStringLiteral("printf 'first\\nsecond' >&2\nexit 2") << false
        << QStringList{failedLine(name, 2, QStringLiteral("first")), QStringLiteral("second")};
    // printf turns the octal escapes into the bytes FF FE, which UTF-8 never uses; the text is
    // replaced as a whole, and status 4 is still told.
    QTest::addRow("an error text that is not UTF-8")
        << QStringLiteral("printf '\\377\\376' >&2\nexit 4") << false
        << QStringList{failedLine(name, 4, QStringLiteral("Unknown error"))};
    // 9 is SIGKILL's bare number, not the 137 that a shell would report.
    QTest::addRow("a tool ended by a signal gives the signal's number")
        << QStringLiteral("echo killed >&2\nkill -KILL $$") << false
        << QStringList{failedLine(name, 9, QStringLiteral("killed")), QString()};
}

void TestShortcutsManager::shortcutOutcome()
{
    QFETCH(QString, body);
    QFETCH(bool, succeeded);
    QFETCH(QStringList, outcome);
    ScriptFolder scripts;
    ShortcutsManager manager(scripts.writeScript(QStringLiteral("tool"), body), m_processes, m_queue);
    ConsoleCapture console;
    Outcome result;

    manager.executeShortcut(QStringLiteral("Deploy"), recordInto(result));

    // Turns the event loop while it waits; the callback comes on the main thread and could not run
    // if this wait blocked it.
    QTRY_VERIFY_WITH_TIMEOUT(result.succeeded.has_value(), patience);
    QCOMPARE(*result.succeeded, succeeded);
    QVERIFY(result.onMainThread);
    QCOMPARE(console.lines(), QStringList{executingLine(QStringLiteral("Deploy"))} + outcome);
}

void TestShortcutsManager::shortcutThatCannotStart_data()
{
    QTest::addColumn<bool>("toolExists");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");
    const QString name = QStringLiteral("Deploy");

    QTest::addRow("missing tool") << false << false << name << ENOENT << QString();
    // The script is written executable and loses the bit afterwards, so EACCES is due to the bit
    // and not to a missing file.
    QTest::addRow("tool without the execute bit") << true << false << name << EACCES << QString();
    // A NUL would cut the argument short and so run another shortcut.
    QTest::addRow("a name holding a NUL")
        << true << true << (QStringLiteral("Deploy") + QChar(0) + QStringLiteral("all")) << EINVAL
        << QStringLiteral("an argument holds a NUL character");
}

void TestShortcutsManager::shortcutThatCannotStart()
{
    QFETCH(bool, toolExists);
    QFETCH(bool, executable);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, detail);
    ScriptFolder scripts;
    // Taken before anything is written, as the missing-tool row has no script to return a path.
    const QString tool = scripts.path(QStringLiteral("tool"));
    if (toolExists) {
        QCOMPARE(scripts.writeScript(QStringLiteral("tool"), QStringLiteral("printf '%s\\n' \"$@\" > \"$0.args\"")),
                 tool);
        if (!executable) {
            QVERIFY(QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
    }
    ShortcutsManager manager(tool, m_processes, m_queue);
    ConsoleCapture console;
    Outcome result;

    manager.executeShortcut(name, recordInto(result));

    // The start has already failed inside the call, but the outcome still waits for the event
    // loop: callers see the same order for a failure as for a success.
    QVERIFY(!result.succeeded.has_value());
    QTRY_VERIFY_WITH_TIMEOUT(result.succeeded.has_value(), patience);
    QCOMPARE(*result.succeeded, false);
    QVERIFY(result.onMainThread);
    QCOMPARE(
        console.lines(),
        QStringList({executingLine(name),
                     QStringLiteral("   ❌ Failed to start shortcut process: ") + startErrorText(code, tool, detail)}));
    // The script would write this file on any run, even under a name cut at the NUL.
    QVERIFY(!QFile::exists(tool + QStringLiteral(".args")));
}

void TestShortcutsManager::mainThreadStaysFreeWhileAShortcutRuns()
{
    ScriptFolder scripts;
    // The script polls for tool.go and cannot end before the file is there.
    const QString tool =
        scripts.writeScript(QStringLiteral("tool"), QStringLiteral("while [ ! -e \"$0.go\" ]; do sleep 0.01; done"));
    ShortcutsManager manager(tool, m_processes, m_queue);
    ConsoleCapture console;
    Outcome result;
    bool queueRan = false;

    manager.executeShortcut(QStringLiteral("Wait"), recordInto(result));
    // Only a free main thread runs this job, and only the job lets the shortcut end.
    m_queue.async([&] {
        queueRan = true;
        // A failing check returns from the job alone, not from the test: tool.go is then not
        // written, and the wait below runs into its limit.
        QVERIFY(!result.succeeded.has_value());
        QCOMPARE(console.lines(), QStringList{executingLine(QStringLiteral("Wait"))});
        scripts.writeFile(QStringLiteral("tool.go"), {});
    });

    QTRY_VERIFY_WITH_TIMEOUT(result.succeeded.has_value(), patience);
    QVERIFY(queueRan);
    QCOMPARE(*result.succeeded, true);
    QCOMPARE(console.lines(),
             QStringList({executingLine(QStringLiteral("Wait")), succeededLine(QStringLiteral("Wait"))}));
}

// A shortcut that opens an application leaves it running, and it inherits the tool's error
// stream: the outcome, and the next shortcut of a list, come when the tool ends.
void TestShortcutsManager::outcomeDoesNotWaitForWhatTheToolLeavesRunning()
{
    ScriptFolder scripts;
    // The script starts sleep in the background, writes its process id from $! and exits with 1.
    // The sleep holds standard error open for 120 seconds, far beyond the 30 that the wait below
    // allows, so waiting for the stream to close would fail.
    const QString tool = scripts.writeScript(
        QStringLiteral("tool"), QStringLiteral("echo 'went wrong' >&2\nsleep 120 &\necho $! > \"$0.child\"\nexit 1"));
    ShortcutsManager manager(tool, m_processes, m_queue);
    ConsoleCapture console;
    Outcome result;

    manager.executeShortcut(QStringLiteral("Open"), recordInto(result));

    QTRY_VERIFY_WITH_TIMEOUT(result.succeeded.has_value(), patience);
    const pid_t child = scripts.read(QStringLiteral("tool.child")).trimmed().toInt();
    // toInt gives 0 for a missing or unreadable number, and kill with 0 would signal the test's
    // whole process group, so this check must come first.
    QVERIFY(child > 0);
    // Signal 0 sends nothing and succeeds while the process exists: the sleep outlived the tool.
    // It is ended right after, so that it does not run on for its full time.
    QCOMPARE(::kill(child, 0), 0);
    ::kill(child, SIGKILL);
    QCOMPARE(*result.succeeded, false);
    QCOMPARE(console.lines(),
             QStringList({executingLine(QStringLiteral("Open")),
                          failedLine(QStringLiteral("Open"), 1, QStringLiteral("went wrong")),
                          QString()}));
}

void TestShortcutsManager::nameReachesTheToolUnchanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("blanks inside and around") << QStringLiteral("  Morning  routine ");
    QTest::addRow("quotes") << QStringLiteral("it's \"quoted\"");
    QTest::addRow("a leading hyphen") << QStringLiteral("-n");
    QTest::addRow("an option's look") << QStringLiteral("--help");
    // Passed through a shell, this would create files or expand the star; as a plain argument it
    // is just text.
    QTest::addRow("shell syntax") << QStringLiteral("$(touch injected); `id` * > out");
    QTest::addRow("a line break and a tab") << QStringLiteral("two\nlines\tand a tab");
    QTest::addRow("letters beyond ASCII") << QStringLiteral("Café ⚡ 早安");
}

void TestShortcutsManager::nameReachesTheToolUnchanged()
{
    QFETCH(QString, name);
    ScriptFolder scripts;
    // The count and the two arguments go to files of their own without a line break, so even a
    // name with breaks or blanks can be compared byte for byte.
    const QString tool = scripts.writeScript(QStringLiteral("tool"),
                                             QStringLiteral("printf '%s' \"$#\" > \"$0.count\"\n"
                                                            "printf '%s' \"$1\" > \"$0.command\"\n"
                                                            "printf '%s' \"$2\" > \"$0.name\""));
    ShortcutsManager manager(tool, m_processes, m_queue);
    Outcome result;

    manager.executeShortcut(name, recordInto(result));

    QTRY_VERIFY_WITH_TIMEOUT(result.succeeded.has_value(), patience);
    QVERIFY(*result.succeeded);
    // Two arguments, "run" and the name: a name split at its blanks would raise the count.
    QCOMPARE(scripts.read(QStringLiteral("tool.count")), QByteArray("2"));
    QCOMPARE(scripts.read(QStringLiteral("tool.command")), QByteArray("run"));
    QCOMPARE(scripts.read(QStringLiteral("tool.name")), name.toUtf8());
}

void TestShortcutsManager::listRunsInOrderWhateverTheOutcomes()
{
    ScriptFolder scripts;
    ShortcutsManager manager(scripts.writeScript(QStringLiteral("tool"), loggingTool), m_processes, m_queue);
    ConsoleCapture console;
    int finished = 0;

    manager.runShortcuts({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")},
                         QStringLiteral("Deck connected"),
                         [&finished] { ++finished; });

    QTRY_COMPARE_WITH_TIMEOUT(finished, 1, patience);
    QCOMPARE(logOf(scripts, QStringLiteral("tool.log")),
             QStringList({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    // The lines of one name are finished before the next counter line appears, and the closing
    // line counts the names run, not those that succeeded: 3 although "Two" failed.
    QCOMPARE(console.lines(),
             QStringList({QStringLiteral("   🎯 Running 3 shortcut(s) because Deck connected"),
                          QStringLiteral("      [1/3] Executing 'One'..."),
                          executingLine(QStringLiteral("One")),
                          succeededLine(QStringLiteral("One")),
                          QStringLiteral("      [2/3] Executing 'Two'..."),
                          executingLine(QStringLiteral("Two")),
                          failedLine(QStringLiteral("Two"), 3, QString()),
                          QStringLiteral("      [3/3] Executing 'Three'..."),
                          executingLine(QStringLiteral("Three")),
                          succeededLine(QStringLiteral("Three")),
                          QStringLiteral("   ✅ Finished running 3 shortcut(s)")}));
}

void TestShortcutsManager::firstNameThatCannotStartDoesNotStopTheList()
{
    ScriptFolder scripts;
    const QString tool = scripts.path(QStringLiteral("tool"));
    ShortcutsManager manager(tool, m_processes, m_queue);
    ConsoleCapture console;
    int finished = 0;

    // The first start is tried before the call returns, so only the first finds no tool.
    manager.runShortcuts({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")},
                         QStringLiteral("Deck disconnected"),
                         [&finished] { ++finished; });
    // Written before the event loop turns, so "Two" and "Three", which start from there, find the
    // tool.
    QCOMPARE(scripts.writeScript(QStringLiteral("tool"), QStringLiteral("echo \"$2\" >> \"$0.log\"")), tool);

    QTRY_COMPARE_WITH_TIMEOUT(finished, 1, patience);
    // "One" did not run and is missing from the log, yet finished still comes.
    QCOMPARE(logOf(scripts, QStringLiteral("tool.log")), QStringList({QStringLiteral("Two"), QStringLiteral("Three")}));
    QCOMPARE(console.lines(),
             QStringList({QStringLiteral("   🎯 Running 3 shortcut(s) because Deck disconnected"),
                          QStringLiteral("      [1/3] Executing 'One'..."),
                          executingLine(QStringLiteral("One")),
                          QStringLiteral("   ❌ Failed to start shortcut process: ") + startErrorText(ENOENT, tool),
                          QStringLiteral("      [2/3] Executing 'Two'..."),
                          executingLine(QStringLiteral("Two")),
                          succeededLine(QStringLiteral("Two")),
                          QStringLiteral("      [3/3] Executing 'Three'..."),
                          executingLine(QStringLiteral("Three")),
                          succeededLine(QStringLiteral("Three")),
                          QStringLiteral("   ✅ Finished running 3 shortcut(s)")}));
}

void TestShortcutsManager::nameListedTwiceRunsTwiceOneAfterTheOther()
{
    ScriptFolder scripts;
    // Each run waits for a go file of its own and removes it, so overlapping runs would show.
    const QString tool = scripts.writeScript(QStringLiteral("tool"),
                                             QStringLiteral("echo \"begin $2\" >> \"$0.log\"\n"
                                                            "while [ ! -e \"$0.go\" ]; do sleep 0.01; done\n"
                                                            "rm \"$0.go\"\n"
                                                            "echo \"end $2\" >> \"$0.log\""));
    ShortcutsManager manager(tool, m_processes, m_queue);
    int finished = 0;
    const QString begin = QStringLiteral("begin Sync");
    const QString end = QStringLiteral("end Sync");

    manager.runShortcuts(
        {QStringLiteral("Sync"), QStringLiteral("Sync")}, QStringLiteral("Deck connected"), [&] { ++finished; });

    QTRY_COMPARE_WITH_TIMEOUT(logOf(scripts, QStringLiteral("tool.log")), QStringList{begin}, patience);
    scripts.writeFile(QStringLiteral("tool.go"), {});
    // "end" stands before the second "begin": runs that overlapped would log begin, begin.
    QTRY_COMPARE_WITH_TIMEOUT(logOf(scripts, QStringLiteral("tool.log")), QStringList({begin, end, begin}), patience);
    // finished belongs to the whole list, so it is still 0 with one of two runs done.
    QCOMPARE(finished, 0);
    // The first run removed its tool.go before it logged "end", so this new file can be taken by
    // the second run alone.
    scripts.writeFile(QStringLiteral("tool.go"), {});
    QTRY_COMPARE_WITH_TIMEOUT(finished, 1, patience);
    QCOMPARE(logOf(scripts, QStringLiteral("tool.log")), QStringList({begin, end, begin, end}));
}

void TestShortcutsManager::ruleShortcutsFollowTheDirection_data()
{
    QTest::addColumn<bool>("isConnected");
    QTest::addColumn<QStringList>("onConnect");
    QTest::addColumn<QStringList>("onDisconnect");
    QTest::addColumn<QStringList>("ran");
    QTest::addColumn<QString>("opening");
    const QStringList connectList{QStringLiteral("Lights on"), QStringLiteral("Music")};
    const QStringList disconnectList{QStringLiteral("Lights off")};

    QTest::addRow("present runs the on-connect list")
        << true << connectList << disconnectList << connectList
        << QStringLiteral("   🎯 Running 2 shortcut(s) because Deck connected");
    QTest::addRow("absent runs the on-disconnect list")
        << false << connectList << disconnectList << disconnectList
        << QStringLiteral("   🎯 Running 1 shortcut(s) because Deck disconnected");
    // The list for the other direction is no substitute: nothing runs and nothing is printed, so
    // the null opening is not compared.
    QTest::addRow("present with only an on-disconnect list")
        << true << QStringList{} << disconnectList << QStringList{} << QString();
    QTest::addRow("absent with only an on-connect list")
        << false << connectList << QStringList{} << QStringList{} << QString();
}

void TestShortcutsManager::ruleShortcutsFollowTheDirection()
{
    QFETCH(bool, isConnected);
    QFETCH(QStringList, onConnect);
    QFETCH(QStringList, onDisconnect);
    QFETCH(QStringList, ran);
    QFETCH(QString, opening);
    ScriptFolder scripts;
    ShortcutsManager manager(scripts.writeScript(QStringLiteral("tool"), loggingTool), m_processes, m_queue);
    ConsoleCapture console;
    int finished = 0;

    // The name "Deck" and the direction become the reason "Deck connected" or "Deck disconnected"
    // in the opening line.
    manager.runRuleShortcuts(ShortcutConfiguration{onConnect, onDisconnect},
                             isConnected,
                             QStringLiteral("Deck"),
                             [&finished] { ++finished; });

    // The callback does not come inside the call, not even for an empty list, so callers see one
    // order of events in both cases.
    QCOMPARE(finished, 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished, 1, patience);
    QCOMPARE(logOf(scripts, QStringLiteral("tool.log")), ran);
    const QStringList lines = console.lines();
    if (ran.isEmpty()) {
        QCOMPARE(lines, QStringList{});
    } else {
        QCOMPARE(lines.value(0), opening);
        // An opening and a closing line, and three for each name: the counter, the start and the
        // outcome. Two names give 2 + 3 * 2 = 8 lines, one gives 5.
        QCOMPARE(lines.size(), 2 + 3 * ran.size());
    }
}

DORVANQUIST_TEST_GUILESS_MAIN(TestShortcutsManager)
#include "tst_shortcutsmanager.moc"

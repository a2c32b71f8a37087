/*
 * Checks how ShortcutsManager turns the output of a listing tool into its list of shortcuts. The
 * tool is a sh script whose output and exit status come from files beside it, so a test changes
 * what the next discovery sees by rewriting a file. Each test compares what the call returns, the
 * list the manager holds, the number of shortcutsChanged signals and the console lines. Where an
 * earlier list matters, a first discovery stores "Old" before the signal spy and the console
 * capture are made, so these record the second one alone.
 */
#include "core/engine/ShortcutsManager.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "platform/linux/QtMainQueue.h"
#include "tests/shortcuts/ScriptFolder.h"
#include "tests/shortcuts/ToolErrorText.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>

namespace {

const QString discovering = QStringLiteral("🔍 [ShortcutsManager] Discovering shortcuts...");

// Records its arguments, writes noise to standard error (which discovery must drop), lists what
// "$0.out" holds and exits with the status in "$0.status", 0 without one.
const QString listingTool = QStringLiteral("printf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n"
                                           "echo 'listing noise' >&2\n"
                                           "cat \"$0.out\" 2>/dev/null\n"
                                           "exit \"$(cat \"$0.status\" 2>/dev/null || echo 0)\"");

// Keeps the order and any duplicates, so comparing the result checks both.
QStringList namesOf(const QList<ShortcutInfo>& shortcuts)
{
    QStringList names;
    for (const ShortcutInfo& shortcut : shortcuts) {
        names.append(shortcut.name);
    }
    return names;
}

} // namespace

class TestShortcutDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void discoveryListsTheNamesInOrder_data();
    void discoveryListsTheNamesInOrder();
    void listingStatusIsNotLookedAt_data();
    void listingStatusIsNotLookedAt();
    void undecodableListingKeepsThePreviousList_data();
    void undecodableListingKeepsThePreviousList();
    void missingListingToolKeepsThePreviousList();

private:
    // Stands before m_processes, which is built with a reference to it: members are made in the
    // order of declaration and destroyed in reverse, so the queue outlives its user.
    QtMainQueue m_queue;
    PosixSpawnChildProcesses m_processes{m_queue};
};

void TestShortcutDiscovery::discoveryListsTheNamesInOrder_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("expected");
    const QString alpha = QStringLiteral("Alpha");
    const QString beta = QStringLiteral("Beta");

    QTest::addRow("CR LF line ends") << QByteArray("Alpha\r\nBeta\r\n") << QStringList{alpha, beta};
    QTest::addRow("blank lines and lines of blanks")
        << QByteArray("\n\nAlpha\n   \n\t\t\n\nBeta\n\n") << QStringList{alpha, beta};
    QTest::addRow("blanks and tabs around a name, blanks inside kept")
        << QByteArray(" \t Morning  routine\t \n") << QStringList{QStringLiteral("Morning  routine")};
    // U+00A0, U+3000, U+2009, U+202F and U+1680 go from the ends of a name, while the U+00A0
    // between "Good" and "night" stays.
    QTest::addRow("space separators around a name, one inside kept")
        << QByteArray("\u00A0Good\u00A0night\u3000\n\u2009\u202FBeta\u1680\n")
        << QStringList{QStringLiteral("Good\u00A0night"), beta};
    QTest::addRow("every line-break character") << QByteArray("A\vB\fC\rD\u0085E\u2028F\u2029G")
                                                << QStringList{QStringLiteral("A"),
                                                               QStringLiteral("B"),
                                                               QStringLiteral("C"),
                                                               QStringLiteral("D"),
                                                               QStringLiteral("E"),
                                                               QStringLiteral("F"),
                                                               QStringLiteral("G")};
    // U+200B and U+FEFF are invisible but are no spaces, so trimming must leave them and the name
    // keeps both.
    QTest::addRow("format characters are not blanks")
        << QByteArray("\u200BAlpha\uFEFF\n") << QStringList{QStringLiteral("\u200BAlpha\uFEFF")};
    QTest::addRow("a name listed twice") << QByteArray("Alpha\nBeta\nAlpha\n") << QStringList{alpha, beta, alpha};
    QTest::addRow("a last line without a break") << QByteArray("Alpha\nBeta") << QStringList{alpha, beta};
    // Even an empty listing is a result: the list is published once and the console tells of 0
    // shortcuts.
    QTest::addRow("no output") << QByteArray() << QStringList{};
}

void TestShortcutDiscovery::discoveryListsTheNamesInOrder()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, expected);
    ScriptFolder scripts;
    const QString tool = scripts.writeScript(QStringLiteral("tool"), listingTool);
    QVERIFY(!tool.isEmpty());
    // The script's $0 is its full path, so "$0.out" is this file and "$0.args" lands in the same
    // folder.
    QVERIFY(!scripts.writeFile(QStringLiteral("tool.out"), output).isEmpty());
    ShortcutsManager manager(tool, m_processes, m_queue);
    QSignalSpy published(&manager, &ShortcutsManager::shortcutsChanged);
    ConsoleCapture console;

    const QList<ShortcutInfo> found = manager.discoverShortcuts();

    QCOMPARE(namesOf(found), expected);
    for (const ShortcutInfo& shortcut : found) {
        QCOMPARE(shortcut.id, shortcut.name);
    }
    QCOMPARE(published.count(), 1);
    QCOMPARE(namesOf(manager.property("shortcuts").value<QList<ShortcutInfo>>()), expected);
    QStringList lines{discovering,
                      QStringLiteral("   ✅ Found ") + QString::number(expected.size()) + QStringLiteral(" shortcuts")};
    for (const QString& name : expected) {
        lines.append(QStringLiteral("      - ") + name);
    }
    QCOMPARE(console.lines(), lines);
    // The script writes the count of its arguments and then each argument on a line: one argument,
    // "list".
    QCOMPARE(scripts.read(QStringLiteral("tool.args")), QByteArray("1\nlist\n"));
}

void TestShortcutDiscovery::listingStatusIsNotLookedAt_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("status 1 and no output") << QByteArray("1") << QByteArray() << QStringList{};
    QTest::addRow("status 3 and names") << QByteArray("3") << QByteArray("Alpha\n")
                                        << QStringList{QStringLiteral("Alpha")};
}

void TestShortcutDiscovery::listingStatusIsNotLookedAt()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, output);
    QFETCH(QStringList, expected);
    ScriptFolder scripts;
    const QString tool = scripts.writeScript(QStringLiteral("tool"), listingTool);
    // Gives the manager a list to replace; without it, an empty result could not be told from a
    // list never set.
    scripts.writeFile(QStringLiteral("tool.out"), "Old\n");
    ShortcutsManager manager(tool, m_processes, m_queue);
    QCOMPARE(namesOf(manager.discoverShortcuts()), QStringList{QStringLiteral("Old")});
    scripts.writeFile(QStringLiteral("tool.out"), output);
    // The first discovery found no status file and so the script exited with 0; from here on it
    // exits with this one.
    scripts.writeFile(QStringLiteral("tool.status"), status);
    QSignalSpy published(&manager, &ShortcutsManager::shortcutsChanged);
    ConsoleCapture console;

    QCOMPARE(namesOf(manager.discoverShortcuts()), expected);

    QCOMPARE(published.count(), 1);
    QCOMPARE(namesOf(manager.shortcuts()), expected);
    const QStringList lines = console.lines();
    QCOMPARE(lines.value(1),
             QStringLiteral("   ✅ Found ") + QString::number(expected.size()) + QStringLiteral(" shortcuts"));
    // The opening line, the line with the count and one line for each name: 2 + 0 = 2 for the
    // first row, 2 + 1 = 3 for the second.
    QCOMPARE(lines.size(), 2 + expected.size());
}

void TestShortcutDiscovery::undecodableListingKeepsThePreviousList_data()
{
    QTest::addColumn<QByteArray>("output");
    // "Alpha" is valid here, yet one bad byte rejects the whole listing, not just its own line.
    QTest::addRow("a byte UTF-8 never uses") << QByteArray("Alpha\n\xFF\n");
    QTest::addRow("a stray continuation byte") << QByteArray("Alpha\x80\n");
    QTest::addRow("a sequence cut short at the end") << QByteArray("Alpha\n\xC3");
    // ED A0 80 would decode to U+D800, half of a surrogate pair, which UTF-8 does not allow.
    QTest::addRow("an encoded surrogate") << QByteArray("\xED\xA0\x80\n");
    // C0 AF spreads the 6 bits of "/" (2F) over two bytes; UTF-8 accepts the shortest form alone.
    QTest::addRow("an overlong encoding") << QByteArray("\xC0\xAF\n");
}

void TestShortcutDiscovery::undecodableListingKeepsThePreviousList()
{
    QFETCH(QByteArray, output);
    ScriptFolder scripts;
    const QString tool = scripts.writeScript(QStringLiteral("tool"), listingTool);
    scripts.writeFile(QStringLiteral("tool.out"), "Old\n");
    ShortcutsManager manager(tool, m_processes, m_queue);
    manager.discoverShortcuts();
    scripts.writeFile(QStringLiteral("tool.out"), output);
    QSignalSpy published(&manager, &ShortcutsManager::shortcutsChanged);
    ConsoleCapture console;

    // The failed call returns an empty list, but the manager's own list stays as it was, so the
    // two differ here.
    QVERIFY(manager.discoverShortcuts().isEmpty());

    QCOMPARE(console.lines(), QStringList({discovering, QStringLiteral("   ❌ Failed to decode shortcuts output")}));
    QCOMPARE(published.count(), 0);
    QCOMPARE(namesOf(manager.shortcuts()), QStringList{QStringLiteral("Old")});
}

void TestShortcutDiscovery::missingListingToolKeepsThePreviousList()
{
    ScriptFolder scripts;
    const QString tool = scripts.writeScript(QStringLiteral("tool"), listingTool);
    scripts.writeFile(QStringLiteral("tool.out"), "Old\n");
    ShortcutsManager manager(tool, m_processes, m_queue);
    manager.discoverShortcuts();
    // Removed after the first discovery, so that the manager has a list to keep when the start
    // fails with ENOENT.
    QVERIFY(QFile::remove(tool));
    QSignalSpy published(&manager, &ShortcutsManager::shortcutsChanged);
    ConsoleCapture console;

    QVERIFY(manager.discoverShortcuts().isEmpty());

    QCOMPARE(console.lines(),
             QStringList({discovering,
                          QStringLiteral("   ❌ Failed to run shortcuts command: ") + startErrorText(ENOENT, tool)}));
    QCOMPARE(published.count(), 0);
    QCOMPARE(namesOf(manager.shortcuts()), QStringList{QStringLiteral("Old")});
}

DORVANQUIST_TEST_GUILESS_MAIN(TestShortcutDiscovery)
#include "tst_shortcutdiscovery.moc"

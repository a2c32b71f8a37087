/*
 * Checks three text parsers against tables of rows: whether a systemd unit name belongs to an
 * application id, which unit a cgroup text names, and what a stat line says about a process. Each
 * _data function fills the rows and the function of the same name runs once per row, passing the
 * text to the parser and comparing the result. Rows that must be refused stand beside those that
 * must be accepted, as a wrong match would attribute a process to the wrong application.
 */
#include "platform/linux/ProcessTable.h"
#include "platform/linux/XdgAppUnit.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

// What the process table reads out of /proc text: the app unit a process runs in, and the stat
// line. Tables of texts as the kernel writes them, no live process needed.
class TestWorkspaceProcText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appUnitNames_data();
    void appUnitNames();
    void unitOfCgroup_data();
    void unitOfCgroup();
    void statLine_data();
    void statLine();
};

void TestWorkspaceProcText::appUnitNames_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("belongs");

    const QByteArray editor = "org.gnome.TextEditor";
    // The accepted scope form is "app-", an optional launcher word and "-", the id, then "-" and a
    // random part. Here these are "gnome", the editor's id and 3567.
    QTest::addRow("scope") << QByteArray("app-gnome-org.gnome.TextEditor-3567.scope") << editor << true;
    QTest::addRow("scope, no launcher") << QByteArray("app-org.gnome.TextEditor-3567.scope") << editor << true;
    // In a service the part after the id is set off by "@", and it may be absent together with the
    // "@".
    QTest::addRow("service") << QByteArray("app-gnome-org.gnome.TextEditor@a1b2c3.service") << editor << true;
    QTest::addRow("service, no launcher") << QByteArray("app-org.gnome.TextEditor@autostart.service") << editor << true;
    QTest::addRow("service, no instance") << QByteArray("app-gnome-org.gnome.TextEditor.service") << editor << true;
    QTest::addRow("service, bare") << QByteArray("app-org.gnome.TextEditor.service") << editor << true;
    // The doubled backslash puts the four characters \x2d into the unit name, which is how systemd
    // writes a dash inside a name part. The id holds the plain dash.
    QTest::addRow("escaped '-'") << QByteArray("app-gnome-my\\x2dapp-77.scope") << QByteArray("my-app") << true;
    QTest::addRow("escaped '-', upper-case hex")
        << QByteArray("app-kde-org.kde.my\\x2Dtool@x.service") << QByteArray("org.kde.my-tool") << true;
    // A dash left unescaped is ambiguous, yet the name still matches: "gnome" is the launcher and
    // "my-app" the id.
    QTest::addRow("unescaped '-'") << QByteArray("app-gnome-my-app-77.scope") << QByteArray("my-app") << true;
    QTest::addRow("unescaped '-', no launcher") << QByteArray("app-my-app@1.service") << QByteArray("my-app") << true;
    // The unit holds the escapes as text, while the id holds the two real bytes, so each escape
    // has to decode to one byte.
    QTest::addRow("escaped UTF-8") << QByteArray("app-gnome-org.example.Caf\\xc3\\xa9-1.scope")
                                   << QByteArray("org.example.Caf\xc3\xa9") << true;

    QTest::addRow("another id") << QByteArray("app-gnome-org.gnome.Calculator-1.scope") << editor << false;
    QTest::addRow("id is a prefix") << QByteArray("app-gnome-org.gnome.TextEditorPlus-1.scope") << editor << false;
    // The id has to begin right after a dash; here the text before it ends in "org.".
    QTest::addRow("id is a suffix") << QByteArray("app-gnome-org.gnome.TextEditor-1.scope")
                                    << QByteArray("gnome.TextEditor") << false;
    // Taking "app" as the id would leave "gnome-my" as the launcher, which is two words, and at
    // most one is allowed.
    QTest::addRow("last part of a dashed id") << QByteArray("app-gnome-my-app-77.scope") << QByteArray("app") << false;
    // An escaped dash does not separate parts. Unescaping before splitting would read "my" as the
    // launcher and accept this row.
    QTest::addRow("last part of an escaped id") << QByteArray("app-my\\x2dapp-77.scope") << QByteArray("app") << false;
    QTest::addRow("scope without its random part")
        << QByteArray("app-gnome-org.gnome.TextEditor.scope") << editor << false;
    QTest::addRow("scope with an empty random part")
        << QByteArray("app-gnome-org.gnome.TextEditor-.scope") << editor << false;
    // An "@" with nothing behind it names a template, not a running instance, unlike the service
    // above that has no "@".
    QTest::addRow("service template") << QByteArray("app-gnome-org.gnome.TextEditor@.service") << editor << false;
    QTest::addRow("two launcher words") << QByteArray("app-a-b-org.gnome.TextEditor-1.scope") << editor << false;
    QTest::addRow("slice") << QByteArray("app-org.gnome.TextEditor.slice") << editor << false;
    QTest::addRow("no app- prefix") << QByteArray("gnome-org.gnome.TextEditor-1.scope") << editor << false;
    QTest::addRow("session scope") << QByteArray("session-2.scope") << QByteArray("2") << false;
    // An empty id must match nothing, even where the unit name has an empty place for it.
    QTest::addRow("empty id") << QByteArray("app--1.scope") << QByteArray() << false;
}

void TestWorkspaceProcText::appUnitNames()
{
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, id);
    QFETCH(bool, belongs);
    QCOMPARE(XdgAppUnit::belongsTo(unit.toStdString(), id.toStdString()), belongs);
}

void TestWorkspaceProcText::unitOfCgroup_data()
{
    QTest::addColumn<QByteArray>("cgroup");
    QTest::addColumn<QByteArray>("unit");

    QTest::addRow("unified") << QByteArray("0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                                           "app-gnome-org.gnome.TextEditor-3567.scope\n")
                             << QByteArray("app-gnome-org.gnome.TextEditor-3567.scope");
    // The unified line comes last in the text and still decides, so the result is app-a-1.scope
    // and not session-2.scope from the line before it.
    QTest::addRow("hybrid: the unified line wins")
        << QByteArray("12:pids:/user.slice\n1:name=systemd:/user.slice/session-2.scope\n"
                      "0::/user.slice/user@1000.service/app.slice/app-a-1.scope\n")
        << QByteArray("app-a-1.scope");
    // Without a "0::" line the name=systemd hierarchy is used, and the cpu line ahead of it is
    // passed over.
    QTest::addRow("legacy, systemd's hierarchy")
        << QByteArray("2:cpu,cpuacct:/\n1:name=systemd:/user.slice/user-1000.slice/session-2.scope\n")
        << QByteArray("session-2.scope");
    // The last path component, "worker", is no unit, so the nearest unit above it is the answer.
    QTest::addRow("group inside a unit") << QByteArray("0::/user.slice/app.slice/app-org.foo@1.service/worker\n")
                                         << QByteArray("app-org.foo@1.service");
    QTest::addRow("no trailing line break") << QByteArray("0::/app.slice/app-b-2.scope") << QByteArray("app-b-2.scope");
    QTest::addRow("root") << QByteArray("0::/\n") << QByteArray();
    QTest::addRow("empty") << QByteArray() << QByteArray();
}

void TestWorkspaceProcText::unitOfCgroup()
{
    QFETCH(QByteArray, cgroup);
    QFETCH(QByteArray, unit);
    // The text is kept in a local, so a result that refers into it stays valid through the
    // comparison.
    const std::string text = cgroup.toStdString();
    QCOMPARE(QByteArray::fromStdString(std::string(XdgAppUnit::unitOfCgroup(text))), unit);
}

void TestWorkspaceProcText::statLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("parentPid");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<quint64>("startTime");

    // Fields 5 to 21 between the parent pid and the start time.
    const QByteArray middle = " 100 100 0 -1 4194304 50 0 0 0 3 1 0 0 20 0 1 0 ";
    // Starts with the fields that follow the start time, so a parser that reads one field too far
    // gets 12345678.
    const QByteArray tail = " 12345678 300 18446744073709551615 1 1 0 0 0 0 0 0 0 17 3 0 0\n";
    QTest::addRow("plain") << "4242 (editor) S 1" + middle + "987654" + tail << true << 1 << QByteArray("S")
                           << quint64(987654);
    // The name itself contains ")" and something that looks like a state and a parent pid. Only
    // the last ")" ends it, which gives S and 17. The start time is the largest 64-bit unsigned
    // value, so a signed parse would not hold it.
    QTest::addRow("name with spaces and parentheses") << "4242 (a ) (b) R 9 9) S 17" + middle + "18446744073709551615"
            + tail << true << 17 << QByteArray("S") << quint64(18446744073709551615ULL);
    QTest::addRow("zombie") << "4242 (editor) Z 1" + middle + "55" + tail << true << 1 << QByteArray("Z")
                            << quint64(55);
    // The state and parent pid are readable here, but a line without a start time is refused as a
    // whole. The values in the invalid rows are fillers and are not compared.
    QTest::addRow("cut before the start time")
        << QByteArray("4242 (editor) S 1 100 100") << false << 0 << QByteArray() << quint64(0);
    QTest::addRow("no name") << QByteArray("4242 S 1") << false << 0 << QByteArray() << quint64(0);
    QTest::addRow("empty") << QByteArray() << false << 0 << QByteArray() << quint64(0);
}

void TestWorkspaceProcText::statLine()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, valid);
    const std::optional<ProcessTable::Stat> stat = ProcessTable::parseStat(line.toStdString());
    QCOMPARE(stat.has_value(), valid);
    // There is no stat to look into for a refused line, so the test ends before the fields are
    // read.
    if (!valid) {
        return;
    }
    QFETCH(int, parentPid);
    QFETCH(QByteArray, state);
    QFETCH(quint64, startTime);
    // Every valid row uses the same pid, so it has no column of its own.
    QCOMPARE(stat->pid, 4242);
    QCOMPARE(stat->parentPid, parentPid);
    QCOMPARE(QByteArray(1, stat->state), state);
    QCOMPARE(stat->startTime, startTime);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestWorkspaceProcText)
#include "tst_workspaceproctext.moc"

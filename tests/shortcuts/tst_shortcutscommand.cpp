/*
 * Runs the shortcuts command as a real process and checks its exit status and what it writes. A
 * test fills a CommandFixture with scripts, files and links, changes the environment if it needs
 * to, and then calls run, which waits for the process to end. Folder and environment decide what
 * the command finds, so they must be ready before that call. The expected statuses keep the cases
 * apart: 0 for a listing, a status drawn from the shortcut for a run, 1 for a refused name and 2
 * for wrong usage.
 */
#include "tests/shortcuts/ScriptFolder.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

constexpr int patience = 30000;
// Lies under the folder that XDG_CONFIG_HOME names in the fixture, and ends in a slash so that a
// name can be appended directly.
const QString shortcutsFolder = QStringLiteral("config/dorvanquist/shortcuts/");

// A status of -1 means that the command did not start, did not end in time or was ended by a
// signal; exit statuses are not negative, so no expected one matches it.
struct CommandResult
{
    int status = -1;
    QByteArray output;
    QByteArray errorOutput;
};

// A home and a config folder of their own; the command runs with XDG_CONFIG_HOME on the config
// folder unless a test changes its environment.
class CommandFixture
{
public:
    CommandFixture()
    {
        environment.insert(QStringLiteral("HOME"), files.path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), files.path(QStringLiteral("config")));
    }

    QString addShortcut(const QString& name, const QString& body = QStringLiteral("exit 0"))
    {
        return files.writeScript(shortcutsFolder + name, body);
    }

    // "%1" in a text stands for the fixture's folder.
    QString inFixture(const QString& text) const { return QString(text).replace(QStringLiteral("%1"), files.path()); }

    CommandResult run(const QStringList& arguments)
    {
        QProcess command;
        command.setProcessEnvironment(environment);
        command.start(QStringLiteral(DORVANQUIST_SHORTCUTS_COMMAND), arguments);
        // A command still running here is killed when the QProcess goes out of scope, so none
        // outlives the call.
        if (!command.waitForFinished(patience) || command.exitStatus() != QProcess::NormalExit) {
            return {};
        }
        return {command.exitCode(), command.readAllStandardOutput(), command.readAllStandardError()};
    }

    ScriptFolder files;
    // Starts as a copy of the test's own environment, so PATH and the rest stay and changes reach
    // the command alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

} // namespace

class TestShortcutsCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsExecutableFilesSortedBytewise();
    void listFindsTheFolder_data();
    void listFindsTheFolder();
    void runExitsWithTheShortcutsStatus_data();
    void runExitsWithTheShortcutsStatus();
    void runGivesTheEnvironmentAndNoArguments();
    void refusesNamesThatAreNoShortcutOfTheFolder_data();
    void refusesNamesThatAreNoShortcutOfTheFolder();
    void nameStartingWithAHyphenIsAName_data();
    void nameStartingWithAHyphenIsAName();
    void wrongUsage_data();
    void wrongUsage();
};

void TestShortcutsCommand::listsExecutableFilesSortedBytewise()
{
    CommandFixture fixture;
    for (const QString& name : {QStringLiteral("beta"),
                                QStringLiteral("Alpha"),
                                QStringLiteral("_under"),
                                QStringLiteral("Zed"),
                                QStringLiteral("-n"),
                                QStringLiteral(".hidden"),
                                QStringLiteral("ünï")}) {
        QVERIFY(!fixture.addShortcut(name).isEmpty());
    }
    QVERIFY(!fixture.files.writeFile(shortcutsFolder + QStringLiteral("notes.txt"), "not a shortcut").isEmpty());
    const QString folder = fixture.files.path(shortcutsFolder + QStringLiteral("folder"));
    // A folder has execute bits as well, where they mean search, so the bit alone does not make an
    // entry a shortcut.
    QVERIFY(QDir().mkpath(folder));
    const QString outside = fixture.files.writeScript(QStringLiteral("outside"), QStringLiteral("exit 0"));
    // A link is judged by what it leads to but listed under its own name: "linked" appears, while
    // the dangling link and the link to the folder do not.
    QVERIFY(QFile::link(outside, fixture.files.path(shortcutsFolder + QStringLiteral("linked"))));
    QVERIFY(QFile::link(fixture.files.path(QStringLiteral("gone")),
                        fixture.files.path(shortcutsFolder + QStringLiteral("dangling"))));
    QVERIFY(QFile::link(folder, fixture.files.path(shortcutsFolder + QStringLiteral("folder-link"))));

    const CommandResult result = fixture.run({QStringLiteral("list")});

    QCOMPARE(result.status, 0);
    // Sorted by byte value: "-" is 2D, "." is 2E, "A" is 41, "Z" is 5A, "_" is 5F, "b" is 62, "l"
    // is 6C, and the UTF-8 form of "ü" starts with C3. A sort by language rules would mix upper
    // and lower case.
    QCOMPARE(result.output, QByteArray("-n\n.hidden\nAlpha\nZed\n_under\nbeta\nlinked\n\xC3\xBCn\xC3\xAF\n"));
    QCOMPARE(result.errorOutput, QByteArray());
}

void TestShortcutsCommand::listFindsTheFolder_data()
{
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("XDG_CONFIG_HOME") << QStringLiteral("%1/config") << QByteArray("from-config\n");
    // A null QString removes the variable, while the empty but not null one in the next row sets
    // it to nothing.
    QTest::addRow("XDG_CONFIG_HOME unset") << QString() << QByteArray("from-home\n");
    QTest::addRow("XDG_CONFIG_HOME empty") << QStringLiteral("") << QByteArray("from-home\n");
    // The XDG rules ignore a relative path, so this falls back to .config under HOME.
    QTest::addRow("XDG_CONFIG_HOME relative") << QStringLiteral("config") << QByteArray("from-home\n");
    // The named folder decides even when it does not exist: from-home is there, but the command
    // does not fall back to it.
    QTest::addRow("a missing folder lists nothing") << QStringLiteral("%1/nowhere") << QByteArray();
}

void TestShortcutsCommand::listFindsTheFolder()
{
    QFETCH(QString, configHome);
    QFETCH(QByteArray, expected);
    CommandFixture fixture;
    QVERIFY(!fixture.addShortcut(QStringLiteral("from-config")).isEmpty());
    QVERIFY(!fixture.files
                 .writeScript(QStringLiteral("home/.config/dorvanquist/shortcuts/from-home"), QStringLiteral("exit 0"))
                 .isEmpty());
    if (configHome.isNull()) {
        fixture.environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    } else {
        fixture.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), fixture.inFixture(configHome));
    }

    const CommandResult result = fixture.run({QStringLiteral("list")});

    QCOMPARE(result.status, 0);
    QCOMPARE(result.output, expected);
    QCOMPARE(result.errorOutput, QByteArray());
}

void TestShortcutsCommand::runExitsWithTheShortcutsStatus_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    QTest::addRow("status 0") << QStringLiteral("exit 0") << 0;
    QTest::addRow("status 7") << QStringLiteral("exit 7") << 7;
    // The command itself ends normally and gives 128 plus the signal's number, 143 here and 137 in
    // the next row; were it ended by the signal too, run would give -1.
    QTest::addRow("ended by SIGTERM") << QStringLiteral("kill -TERM $$") << 128 + 15;
    QTest::addRow("ended by SIGKILL") << QStringLiteral("kill -KILL $$") << 128 + 9;
}

void TestShortcutsCommand::runExitsWithTheShortcutsStatus()
{
    QFETCH(QString, body);
    QFETCH(int, status);
    CommandFixture fixture;
    QVERIFY(!fixture.addShortcut(QStringLiteral("Deploy"), body).isEmpty());

    const CommandResult result = fixture.run({QStringLiteral("run"), QStringLiteral("Deploy")});

    QCOMPARE(result.status, status);
    QCOMPARE(result.errorOutput, QByteArray());
}

void TestShortcutsCommand::runGivesTheEnvironmentAndNoArguments()
{
    CommandFixture fixture;
    // The script prints the variable, its argument count and its own path: "marker value|0|" and
    // then the path that addShortcut returned.
    const QString shortcut = fixture.addShortcut(
        QStringLiteral("Show"), QStringLiteral("printf '%s|%s|%s' \"$DORVANQUIST_MARKER\" \"$#\" \"$0\""));
    fixture.environment.insert(QStringLiteral("DORVANQUIST_MARKER"), QStringLiteral("marker value"));

    const CommandResult result = fixture.run({QStringLiteral("run"), QStringLiteral("Show")});

    QCOMPARE(result.status, 0);
    QCOMPARE(QString::fromUtf8(result.output), QStringLiteral("marker value|0|") + shortcut);
}

void TestShortcutsCommand::refusesNamesThatAreNoShortcutOfTheFolder_data()
{
    QTest::addColumn<QString>("name");
    // Passed on as an empty argument, which is a name that is refused, not a missing name as in
    // wrongUsage.
    QTest::addRow("empty") << QString();
    // This script exists and is executable, so the slash alone is the reason to refuse it.
    QTest::addRow("a slash") << QStringLiteral("sub/inner");
    QTest::addRow("the folder itself") << QStringLiteral(".");
    QTest::addRow("its parent") << QStringLiteral("..");
    QTest::addRow("a way out") << QStringLiteral("../escape");
    QTest::addRow("an absolute path") << QStringLiteral("%1/outside");
    QTest::addRow("missing") << QStringLiteral("missing");
    QTest::addRow("not executable") << QStringLiteral("notes");
    QTest::addRow("a folder") << QStringLiteral("folder");
    QTest::addRow("a dangling link") << QStringLiteral("dangling");
}

void TestShortcutsCommand::refusesNamesThatAreNoShortcutOfTheFolder()
{
    QFETCH(QString, name);
    CommandFixture fixture;
    // Each of these would leave the mark if the name reached it.
    const QString leaveMark = QStringLiteral("touch \"%1/ran\"").arg(fixture.files.path());
    QVERIFY(!fixture.addShortcut(QStringLiteral("sub/inner"), leaveMark).isEmpty());
    QVERIFY(!fixture.files.writeScript(QStringLiteral("config/dorvanquist/escape"), leaveMark).isEmpty());
    QVERIFY(!fixture.files.writeScript(QStringLiteral("outside"), leaveMark).isEmpty());
    // The same command without the execute bit; the mark would show it if the file were handed to
    // a shell.
    QVERIFY(!fixture.files.writeFile(shortcutsFolder + QStringLiteral("notes"), leaveMark.toUtf8()).isEmpty());
    QVERIFY(QDir().mkpath(fixture.files.path(shortcutsFolder + QStringLiteral("folder"))));
    QVERIFY(QFile::link(fixture.files.path(QStringLiteral("gone")),
                        fixture.files.path(shortcutsFolder + QStringLiteral("dangling"))));

    const CommandResult result = fixture.run({QStringLiteral("run"), fixture.inFixture(name)});

    QCOMPARE(result.status, 1);
    QCOMPARE(result.output, QByteArray());
    // The message's words are left open; it must be a single line that starts with the command's
    // name.
    QVERIFY2(result.errorOutput.startsWith("dorvanquist-shortcuts: ") && result.errorOutput.endsWith('\n')
                 && result.errorOutput.count('\n') == 1,
             result.errorOutput.constData());
    QVERIFY(!QFile::exists(fixture.files.path(QStringLiteral("ran"))));
}

void TestShortcutsCommand::nameStartingWithAHyphenIsAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("-n") << QStringLiteral("-n");
    QTest::addRow("--help") << QStringLiteral("--help");
    // After "run", even "--" is a name and does not end a list of options.
    QTest::addRow("--") << QStringLiteral("--");
}

void TestShortcutsCommand::nameStartingWithAHyphenIsAName()
{
    QFETCH(QString, name);
    CommandFixture fixture;
    QVERIFY(!fixture.addShortcut(name, QStringLiteral("printf '%s' \"${0##*/}\"")).isEmpty());

    const CommandResult result = fixture.run({QStringLiteral("run"), name});

    QCOMPARE(result.status, 0);
    QCOMPARE(QString::fromUtf8(result.output), name);
    QCOMPARE(result.errorOutput, QByteArray());
}

void TestShortcutsCommand::wrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("no command") << QStringList{};
    QTest::addRow("an unknown command") << QStringList{QStringLiteral("start"), QStringLiteral("Deploy")};
    // Even --help on its own gets the usage text on standard error with status 2, like an unknown
    // command.
    QTest::addRow("an option") << QStringList{QStringLiteral("--help")};
    QTest::addRow("run without a name") << QStringList{QStringLiteral("run")};
    QTest::addRow("run with two names") << QStringList{QStringLiteral("run"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::addRow("list with an argument") << QStringList{QStringLiteral("list"), QStringLiteral("a")};
}

void TestShortcutsCommand::wrongUsage()
{
    QFETCH(QStringList, arguments);
    CommandFixture fixture;
    // "a" is a real shortcut, so "run a b" and "list a" are refused for their argument count and
    // not for a missing name.
    QVERIFY(!fixture.addShortcut(QStringLiteral("a")).isEmpty());

    const CommandResult result = fixture.run(arguments);

    QCOMPARE(result.status, 2);
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(result.errorOutput, QByteArray("usage: dorvanquist-shortcuts list | run NAME\n"));
}

DORVANQUIST_TEST_GUILESS_MAIN(TestShortcutsCommand)
#include "tst_shortcutscommand.moc"

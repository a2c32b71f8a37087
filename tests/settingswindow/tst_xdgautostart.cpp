// GIO first: its headers use words Qt would take as keywords.
#include <gio/gdesktopappinfo.h>

#include "platform/linux/XdgAutostartLoginItem.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns false if the file cannot be opened, is written short or refuses the permissions. With
// the default argument the permissions stay as the system set them.
bool writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return false;
    }
    // Closing flushes the buffered bytes and releases the file, so a script written here is
    // complete and not held open for writing when it is started.
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The desktop's own check of an entry; its hints are advice, anything else is a fault.
QString validationProblems(const QString& path)
{
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {path});
    // False if the tool could not be started as well as if it took longer than 30 seconds. Either
    // way the test gets a text to fail with instead of an empty result, which would mean no
    // problems.
    if (!validate.waitForFinished(30000)) {
        return QStringLiteral("desktop-file-validate did not run");
    }
    QStringList problems;
    for (const QString& line : QString::fromUtf8(validate.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.contains(QLatin1String(": hint: "))) {
            problems.append(line);
        }
    }
    // A crash or a non-zero exit code counts as a problem even if the tool printed nothing but
    // hints.
    if (validate.exitStatus() != QProcess::NormalExit || validate.exitCode() != 0) {
        problems.append(QStringLiteral("exit code %1").arg(validate.exitCode()));
    }
    return problems.join(u'\n');
}

// Starts the entry as the desktop's session does at login.
QString launchThroughGio(const QString& entryPath)
{
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(entryPath).constData());
    // GIO gives null for an entry it cannot load, and that includes one whose program it does not
    // find.
    if (!info) {
        return QStringLiteral("GIO does not read the entry");
    }
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    QString failure;
    if (!launched) {
        // The message is copied into a QString before g_clear_error frees the error that owns it.
        failure = QString::fromUtf8(error ? error->message : "launch failed");
        g_clear_error(&error);
    }
    // Reached after success and failure alike, so the reference taken above is released on both
    // paths. An empty result means the launch was accepted, not that the program has already run.
    g_object_unref(info);
    return failure;
}

} // namespace

// Tests XdgAutostartLoginItem on real files in temporary folders. registerItem and unregisterItem
// return nullopt on success and a description on failure, so comparing with nullopt prints the
// reason when a test fails.
class TestXdgAutostart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registerWritesAnEntryThatStartsTheProgram_data();
    void registerWritesAnEntryThatStartsTheProgram();
    void handEditedEntryIsReplacedAndRemovedAlone_data();
    void handEditedEntryIsReplacedAndRemovedAlone();
    void unregisterWithNothingRegisteredSucceeds();
    void failureHandsBackItsDescription_data();
    void failureHandsBackItsDescription();
    void userFolderFollowsXdgConfigHome();
};

void TestXdgAutostart::registerWritesAnEntryThatStartsTheProgram_data()
{
    QTest::addColumn<QString>("programName");
    // The Exec value, %1 standing for the folder the program is in.
    QTest::addColumn<QString>("exec");
    // Whether GIO starts it: its loader looks for the program before it undoes "%%".
    QTest::addColumn<bool>("gioStartsIt");
    QTest::addRow("plain") << "dorvanquist"
                           << R"("%1/dorvanquist")" << true;
    QTest::addRow("spaces") << "my programs/dorvan quist"
                            << R"("%1/my programs/dorvan quist")" << true;
    // Two layers of escaping add up. Inside the quotes a double quote, dollar sign or backtick
    // gets a backslash, and the entry's string format then doubles that backslash, so $ ends up as
    // two backslashes and $. The apostrophe, ampersand and semicolon need nothing inside double
    // quotes.
    QTest::addRow("reserved characters") << R"(it's "$HOME" `x` & more;)"
                                         << R"("%1/it's \\"\\$HOME\\" \\`x\\` & more;")" << true;
    // One backslash in the name becomes two through the quoting and four through the string
    // format.
    QTest::addRow("backslash") << R"(back\slash)"
                               << R"("%1/back\\\\slash")" << true;
    // A single percent sign would start a field code in Exec, so it is doubled.
    QTest::addRow("percent") << "100% sure"
                             << R"("%1/100%% sure")" << false;
}

void TestXdgAutostart::registerWritesAnEntryThatStartsTheProgram()
{
    QFETCH(QString, programName);
    QFETCH(QString, exec);
    QFETCH(bool, gioStartsIt);
    QTemporaryDir folder;
    const QString programPath = folder.filePath(programName);
    // A program name may contain a folder, as "my programs/dorvan quist" does, so the parent is
    // created first.
    QVERIFY(QDir().mkpath(QFileInfo(programPath).path()));
    // The program leaves a mark beside itself when it starts.
    QVERIFY(writeFile(
        programPath, "#!/bin/sh\ntouch \"$0.started\"\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The config folder does not exist yet, so registering has to create the whole path.
    XdgAutostartLoginItem item(folder.filePath(QStringLiteral("config/autostart")), programPath);

    QCOMPARE(item.registerItem(), std::nullopt);
    QCOMPARE(item.entryPath(), folder.filePath(QStringLiteral("config/autostart/dorvanquist.desktop")));
    const QString text = QString::fromUtf8(readFile(item.entryPath()));
    // Compares a whole line, so extra text after the command would fail. Filling in %1 leaves the
    // doubled percent sign alone, because no digit follows it.
    QVERIFY2(text.split(u'\n').contains(QStringLiteral("Exec=") + exec.arg(folder.path())), qPrintable(text));
    QCOMPARE(validationProblems(item.entryPath()), QString());
    if (gioStartsIt) {
        QCOMPARE(launchThroughGio(item.entryPath()), QString());
        // The launch does not wait for the program, so the test polls for the mark. The script
        // names it after $0, the path it was started with.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(programPath + QStringLiteral(".started")), 30000);
    }

    QCOMPARE(item.unregisterItem(), std::nullopt);
    QVERIFY(!QFileInfo::exists(item.entryPath()));
    // Unregistering takes away the entry but leaves the autostart folder, which other programs use
    // too.
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("config/autostart"))).isDir());
}

void TestXdgAutostart::handEditedEntryIsReplacedAndRemovedAlone_data()
{
    QTest::addColumn<bool>("asLink");
    QTest::addRow("edited by hand") << false;
    QTest::addRow("a link to an entry elsewhere") << true;
}

void TestXdgAutostart::handEditedEntryIsReplacedAndRemovedAlone()
{
    QFETCH(bool, asLink);
    QTemporaryDir folder;
    const QString autostart = folder.filePath(QStringLiteral("autostart"));
    QVERIFY(QDir().mkpath(autostart));
    // Hidden=true makes the desktop ignore an entry. If registering kept that line, the program
    // would not start at login.
    const QByteArray handEdited =
        "[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/other --flag\nHidden=true\n";
    const QByteArray neighbour = "[Desktop Entry]\nType=Application\nName=Neighbour\nExec=neighbour\n";
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.desktop"));
    XdgAutostartLoginItem item(autostart, QStringLiteral("/opt/dorvanquist/bin/dorvanquist"));
    // Puts the user's entry in place, either as a file or as a link to a file outside the
    // autostart folder. It is used twice, as registering replaces the first one.
    auto placeUsersEntry = [&] {
        if (asLink) {
            return writeFile(elsewhere, handEdited) && QFile::link(elsewhere, item.entryPath());
        }
        return writeFile(item.entryPath(), handEdited);
    };
    QVERIFY(placeUsersEntry());
    QVERIFY(writeFile(QDir(autostart).filePath(QStringLiteral("neighbour.desktop")), neighbour));

    QCOMPARE(item.registerItem(), std::nullopt);
    // The link itself has to be replaced. Writing through it would change the file it points at.
    QVERIFY(!QFileInfo(item.entryPath()).isSymLink());
    QCOMPARE(QString::fromUtf8(readFile(item.entryPath())), item.entryText());
    QVERIFY(!item.entryText().contains(QLatin1String("Hidden")));
    // QDir::Hidden also lists dot files, so a temporary file left behind by the write would show
    // up. The names come sorted, which gives the list a fixed order.
    QCOMPARE(QDir(autostart).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("dorvanquist.desktop"), QStringLiteral("neighbour.desktop")}));

    // The registered entry goes first, because QFile::link does not replace an existing file.
    QVERIFY(QFile::remove(item.entryPath()));
    QVERIFY(placeUsersEntry());
    QCOMPARE(item.unregisterItem(), std::nullopt);
    QVERIFY(!QFileInfo(item.entryPath()).isSymLink());
    QCOMPARE(QDir(autostart).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("neighbour.desktop")});
    QCOMPARE(readFile(QDir(autostart).filePath(QStringLiteral("neighbour.desktop"))), neighbour);
    // What a link pointed at is not the program's.
    QCOMPARE(QFileInfo::exists(elsewhere), asLink);
    if (asLink) {
        QCOMPARE(readFile(elsewhere), handEdited);
    }
}

void TestXdgAutostart::unregisterWithNothingRegisteredSucceeds()
{
    QTemporaryDir folder;
    XdgAutostartLoginItem missingFolder(folder.filePath(QStringLiteral("autostart")),
                                        QStringLiteral("/usr/bin/dorvanquist"));
    QCOMPARE(missingFolder.unregisterItem(), std::nullopt);
    // Unregistering must not create the folder just to find nothing in it.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("autostart"))));
    XdgAutostartLoginItem emptyFolder(folder.path(), QStringLiteral("/usr/bin/dorvanquist"));
    QCOMPARE(emptyFolder.unregisterItem(), std::nullopt);
}

void TestXdgAutostart::failureHandsBackItsDescription_data()
{
    QTest::addColumn<QString>("occupied");
    QTest::addColumn<bool>("folderInTheWay");
    QTest::addColumn<QString>("registerFailure");
    QTest::addColumn<bool>("unregisterFails");
    // The texts in braces are filled in by the test, since the temporary folder's path is known
    // only at run time. Here a folder blocks the entry itself, so both writing and removing fail.
    QTest::addRow("a folder where the entry goes")
        << "autostart/dorvanquist.desktop" << true << "Could not write {entry}: Filename refers to a directory" << true;
    // With a file in place of the autostart folder, registering fails on creating the folder.
    // There is no entry below it to remove, so unregistering still succeeds.
    QTest::addRow("a file where the autostart folder goes")
        << "autostart" << false << "Could not create the folder {folder}" << false;
}

// Root writes through permission bits, so the failures come from something in the way.
void TestXdgAutostart::failureHandsBackItsDescription()
{
    QFETCH(QString, occupied);
    QFETCH(bool, folderInTheWay);
    QFETCH(QString, registerFailure);
    QFETCH(bool, unregisterFails);
    QTemporaryDir folder;
    const QString inTheWay = folder.filePath(occupied);
    if (folderInTheWay) {
        // The folder inside keeps the one in the way from being empty, so it cannot be removed as
        // an empty directory.
        QVERIFY(QDir().mkpath(QDir(inTheWay).filePath(QStringLiteral("content"))));
    } else {
        QVERIFY(writeFile(inTheWay, "not a folder"));
    }
    const QString autostart = folder.filePath(QStringLiteral("autostart"));
    XdgAutostartLoginItem item(autostart, QStringLiteral("/usr/bin/dorvanquist"));

    // replace changes this test's own fetched copy, so the row's data stays as it was.
    registerFailure.replace(QStringLiteral("{entry}"), item.entryPath()).replace(QStringLiteral("{folder}"), autostart);
    QCOMPARE(item.registerItem(), std::optional<QString>(registerFailure));
    const std::optional<QString> unregisterFailure = item.unregisterItem();
    QCOMPARE(unregisterFailure.has_value(), unregisterFails);
    if (unregisterFails) {
        // Just the start is compared; the reason after the colon is left open.
        QVERIFY2(unregisterFailure->startsWith(QStringLiteral("Could not remove %1: ").arg(item.entryPath())),
                 qPrintable(*unregisterFailure));
    }
    // What was in the way is left as it was.
    QCOMPARE(QFileInfo(inTheWay).isDir(), folderInTheWay);
    if (!folderInTheWay) {
        QCOMPARE(readFile(inTheWay), QByteArray("not a folder"));
    }
}

void TestXdgAutostart::userFolderFollowsXdgConfigHome()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Makes sure the configuration folder lies under the test's own root, so that the path
    // compared next is not in the real user's configuration.
    QVERIFY(configHome.startsWith(TestEnvironment::root()));
    QCOMPARE(XdgAutostartLoginItem::userAutostartFolder(), configHome + QStringLiteral("/autostart"));
}

DORVANQUIST_TEST_GUILESS_MAIN(TestXdgAutostart)
#include "tst_xdgautostart.moc"

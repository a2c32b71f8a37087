/*
 * Saves and loads the USB and Wi-Fi rule lists through a PersistenceManager and checks what ends
 * up in the rule file, in the defaults and on the console. The pretty JSON file is the main store;
 * a compact copy in the defaults takes over when the file cannot be read or written. The tests go
 * from plain round trips, through unreadable and unwritable files, to lists that JSON cannot hold
 * and a missing support folder. Each one works on a RuleStore made by init(), which supplies the
 * folder, the defaults and the manager.
 */
#include "tests/storage/RuleListFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QSettings>

#include <limits>

using namespace StorageTest;

// The rule lists on real files in a temporary folder, with their fall-back copies in a real
// defaults file.
class TestPersistenceManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_store.reset(); }

    void firstStartReadsEmptyListsAndWritesNothing();
    void usbRulesRoundTripThroughAPrettyFile();
    void wifiRulesRoundTripThroughAPrettyFile();
    void savingOverAReadableFileLeavesAnEarlierCopyAlone_data();
    void savingOverAReadableFileLeavesAnEarlierCopyAlone();
    void unreadableFileFallsBackToTheCopySilently_data();
    void unreadableFileFallsBackToTheCopySilently();
    void failedWriteStoresACompactCopyUntilTheFileCanBeWritten_data();
    void failedWriteStoresACompactCopyUntilTheFileCanBeWritten();
    void ruleThatJsonCannotHoldIsNotStoredAnywhere_data();
    void ruleThatJsonCannotHoldIsNotStoredAnywhere();
    void withoutApplicationSupportTheUncreatedTemporaryFolderFails_data();
    void withoutApplicationSupportTheUncreatedTemporaryFolderFails();

private:
    // Rebuilt by init() and dropped by cleanup() around every data row, not just every test
    // function, so the rows of one test cannot see each other's files or defaults.
    std::unique_ptr<RuleStore> m_store;
};

void TestPersistenceManager::init()
{
    // With this variable set, the check fails before a store exists, and QtTest then skips the
    // test body, so no body meets a null m_store.
    QVERIFY(!qEnvironmentVariableIsSet("XCTestConfigurationFilePath"));
    m_store = std::make_unique<RuleStore>();
    QVERIFY(m_store->folder.isValid());
}

void TestPersistenceManager::firstStartReadsEmptyListsAndWritesNothing()
{
    ConsoleCapture console;
    QVERIFY(m_store->manager->loadBindings().isEmpty());
    QVERIFY(m_store->manager->loadWiFiBindings().isEmpty());
    // Missing files are the normal state on a first start, so they give empty lists without a
    // console line.
    QCOMPARE(console.lines(), QStringList());
    QCOMPARE(entries(m_store->storage()), QStringList());
    // A separate QSettings lists every key in the defaults file, so a stray key shows up even
    // under a name the fixture does not know.
    QCOMPARE(QSettings(m_store->defaults.fileName(), QSettings::IniFormat).allKeys(), QStringList());
}

void TestPersistenceManager::usbRulesRoundTripThroughAPrettyFile()
{
    DeviceAppBinding full;
    full.id = QUuid(QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));
    // This is 2^53 + 1. Passed through a double it would come back as 9007199254740992, so the
    // comparison below fails if the number is ever handled as floating point.
    full.deviceVendorID = 9007199254740993; // past what a double holds exactly
    full.deviceProductID = -1;
    // Accents, quotation marks and a symbol outside Latin-1 check both the JSON escaping and the
    // UTF-8 encoding.
    full.deviceName = QStringLiteral("Caméra \"Studio\" ☃");
    full.appBundleIdentifier = QStringLiteral("org.example.Recorder");
    full.appName = QStringLiteral("Recorder");
    full.appPath = QStringLiteral("/usr/share/applications/recorder.desktop");
    full.isEnabled = true;
    full.killOnDisconnect = true;
    full.launchOnConnect = false;
    full.forceQuitAllowed = true;
    full.forceQuitTimeout = 2.75;
    // The two lists differ in length and content, so a save or load that swapped them would fail
    // the comparison.
    full.shortcuts = {{QStringLiteral("Lights on"), QStringLiteral("Mute")}, {QStringLiteral("Lights off")}};
    DeviceAppBinding bare;
    bare.id = QUuid::createUuid();
    // Zero is a real timeout and must come back as zero, not be taken for a missing value and
    // replaced by a default.
    bare.forceQuitTimeout = 0.0;

    m_store->manager->saveBindings({full, bare});
    const QList<DeviceAppBinding> loaded = m_store->manager->loadBindings();
    QCOMPARE(loaded.size(), 2);
    const DeviceAppBinding& rule = loaded.first();
    QCOMPARE(rule.id, full.id);
    QCOMPARE(rule.deviceVendorID, full.deviceVendorID);
    QCOMPARE(rule.deviceProductID, full.deviceProductID);
    QCOMPARE(rule.deviceName, full.deviceName);
    QCOMPARE(rule.appBundleIdentifier, full.appBundleIdentifier);
    QCOMPARE(rule.appName, full.appName);
    QCOMPARE(rule.appPath, full.appPath);
    QCOMPARE(rule.isEnabled, true);
    QCOMPARE(rule.killOnDisconnect, true);
    // False here while killOnDisconnect is true, so mixing up the two members would show.
    QCOMPARE(rule.launchOnConnect, false);
    QCOMPARE(rule.forceQuitAllowed, true);
    QCOMPARE(rule.forceQuitTimeout, 2.75);
    QVERIFY(rule.shortcuts == full.shortcuts);
    QCOMPARE(loaded.last().id, bare.id);
    QCOMPARE(loaded.last().deviceName, QString());
    QCOMPARE(loaded.last().forceQuitTimeout, 0.0);

    const QByteArray bytes = readFile(m_store->filePath(Kind::Usb));
    // Two rules with 13 members each, one member to a line, need more than 26 line breaks. A
    // compact list would have none and fail here.
    QVERIFY2(bytes.count('\n') > 2 * 13, bytes.constData());
    // QStringList compares in order, so this fixes the sequence of the member names as well as
    // their spelling. A new member of the rule has to be added here and to the count above.
    QCOMPARE(memberKeys(bytes),
             QStringList({QStringLiteral("id"),
                          QStringLiteral("deviceVendorID"),
                          QStringLiteral("deviceProductID"),
                          QStringLiteral("deviceName"),
                          QStringLiteral("appBundleIdentifier"),
                          QStringLiteral("appName"),
                          QStringLiteral("appPath"),
                          QStringLiteral("isEnabled"),
                          QStringLiteral("killOnDisconnect"),
                          QStringLiteral("launchOnConnect"),
                          QStringLiteral("forceQuitAllowed"),
                          QStringLiteral("forceQuitTimeout"),
                          QStringLiteral("shortcuts")}));
    // A save that reaches the file leaves nothing in the defaults, neither a copy nor its time.
    QVERIFY(!m_store->defaults.object(names(Kind::Usb).copyKey).isValid());
    QVERIFY(!m_store->defaults.object(names(Kind::Usb).savedAtKey).isValid());
}

void TestPersistenceManager::wifiRulesRoundTripThroughAPrettyFile()
{
    WiFiAppBinding full;
    full.id = QUuid(QStringLiteral("{5d1f7a90-8c3e-4b21-a6f4-0e9b2c7d3a18}"));
    full.ssid = QStringLiteral("Café Wi-Fi \"5G\"");
    full.appBundleIdentifier = QStringLiteral("org.example.Mail");
    full.appName = QStringLiteral("Mail");
    full.appPath = QStringLiteral("/opt/mail/mail.desktop");
    full.isEnabled = true;
    full.launchOnConnect = true;
    full.killOnDisconnect = false;
    full.forceQuitAllowed = true;
    full.forceQuitTimeout = 0.5;
    // An empty list and an empty string inside a list are both kept: neither may be dropped on the
    // way to the file or back.
    full.shortcuts = {{}, {QStringLiteral("Away"), QStringLiteral("")}};
    WiFiAppBinding bare;
    bare.id = QUuid::createUuid();

    m_store->manager->saveWiFiBindings({full, bare});
    const QList<WiFiAppBinding> loaded = m_store->manager->loadWiFiBindings();
    QCOMPARE(loaded.size(), 2);
    const WiFiAppBinding& rule = loaded.first();
    QCOMPARE(rule.id, full.id);
    QCOMPARE(rule.ssid, full.ssid);
    QCOMPARE(rule.appBundleIdentifier, full.appBundleIdentifier);
    QCOMPARE(rule.appName, full.appName);
    QCOMPARE(rule.appPath, full.appPath);
    QCOMPARE(rule.isEnabled, true);
    QCOMPARE(rule.launchOnConnect, true);
    QCOMPARE(rule.killOnDisconnect, false);
    QCOMPARE(rule.forceQuitAllowed, true);
    QCOMPARE(rule.forceQuitTimeout, 0.5);
    QVERIFY(rule.shortcuts == full.shortcuts);
    QCOMPARE(loaded.last().id, bare.id);

    const QByteArray bytes = readFile(m_store->filePath(Kind::WiFi));
    // The Wi-Fi rule has 11 members, so two rules need more than 22 line breaks.
    QVERIFY2(bytes.count('\n') > 2 * 11, bytes.constData());
    QCOMPARE(memberKeys(bytes),
             QStringList({QStringLiteral("id"),
                          QStringLiteral("ssid"),
                          QStringLiteral("appBundleIdentifier"),
                          QStringLiteral("appName"),
                          QStringLiteral("appPath"),
                          QStringLiteral("isEnabled"),
                          QStringLiteral("launchOnConnect"),
                          QStringLiteral("killOnDisconnect"),
                          QStringLiteral("forceQuitAllowed"),
                          QStringLiteral("forceQuitTimeout"),
                          QStringLiteral("shortcuts")}));
    QVERIFY(!m_store->defaults.object(names(Kind::WiFi).copyKey).isValid());
    QVERIFY(!m_store->defaults.object(names(Kind::WiFi).savedAtKey).isValid());
    // The two kinds live in separate files, and saving one kind must not create the file of the
    // other.
    QVERIFY(!QFile::exists(m_store->filePath(Kind::Usb)));
}

void TestPersistenceManager::savingOverAReadableFileLeavesAnEarlierCopyAlone_data()
{
    addKindRows();
}

void TestPersistenceManager::savingOverAReadableFileLeavesAnEarlierCopyAlone()
{
    QFETCH(Kind, kind);
    m_store->plantCopy(kind, {QStringLiteral("from an old failure")}, QStringLiteral("2021-06-01T08:00:00.000Z"));
    // plantCopy has just stored these bytes, so the optional holds a value. They are taken now to
    // show later that neither save touched them.
    const QByteArray copy = *m_store->defaults.data(names(kind).copyKey);
    // Puts a readable file in place first, so the save under test replaces a good file and has
    // nothing to report.
    saveNamed(*m_store->manager, kind, {QStringLiteral("first")});

    ConsoleCapture console;
    saveNamed(*m_store->manager, kind, {QStringLiteral("second"), QStringLiteral("third")});
    QCOMPARE(console.lines(), QStringList());
    // Only the rule file may be in the folder: no temporary file and no kept-aside version of the
    // readable one.
    QCOMPARE(entries(m_store->storage()), QStringList{names(kind).fileName});
    QCOMPARE(decodedNames(kind, readFile(m_store->filePath(kind))),
             QStringList({QStringLiteral("second"), QStringLiteral("third")}));
    QCOMPARE(m_store->defaults.data(names(kind).copyKey), std::optional<QByteArray>(copy));
    // The file is newer than the copy, whatever the copy's time says.
    QVERIFY(!m_store->defaults.object(names(kind).savedAtKey).isValid());
    // A copy without a time loses to a readable file, so the load gives the two names just saved
    // and not the planted one.
    QCOMPARE(loadNames(*m_store->manager, kind), QStringList({QStringLiteral("second"), QStringLiteral("third")}));
}

void TestPersistenceManager::unreadableFileFallsBackToTheCopySilently_data()
{
    QTest::addColumn<Kind>("kind");
    // The exact bytes put in the rule file before the load.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("withCopy");
    for (Kind kind : bothKinds) {
        const char* tag = names(kind).tag;
        QTest::addRow("%s, incomplete shortcuts, copy", tag) << kind << listWithIncompleteShortcuts(kind) << true;
        QTest::addRow("%s, incomplete shortcuts, no copy", tag) << kind << listWithIncompleteShortcuts(kind) << false;
        QTest::addRow("%s, cut-off JSON, copy", tag) << kind << QByteArray(R"([{"id": "6F2A0C47-)") << true;
        // This parses as JSON but has the wrong shape, so a successful parse alone does not make a
        // file readable.
        QTest::addRow("%s, an object, not a list", tag) << kind << QByteArray("{}") << true;
        // A file of zero bytes is no valid JSON either. Without a copy it gives an empty list, the
        // same result as on a first start.
        QTest::addRow("%s, empty file, no copy", tag) << kind << QByteArray() << false;
    }
}

void TestPersistenceManager::unreadableFileFallsBackToTheCopySilently()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, content);
    QFETCH(bool, withCopy);
    // Nothing has been saved yet, so the storage folder does not exist and has to be made before
    // the file can be planted.
    QVERIFY(QDir().mkpath(m_store->storage()));
    QVERIFY(writeFile(m_store->filePath(kind), content));
    if (withCopy) {
        // Older than the file: the time matters only between two readable lists.
        m_store->plantCopy(kind, {QStringLiteral("copy")}, QStringLiteral("2001-01-01T00:00:00.000Z"));
    }

    ConsoleCapture console;
    QCOMPARE(loadNames(*m_store->manager, kind), withCopy ? QStringList{QStringLiteral("copy")} : QStringList());
    QCOMPARE(console.lines(), QStringList());
    // Loading only reads: the broken file keeps its name and its bytes. Keeping it aside is left
    // to a later save.
    QCOMPARE(readFile(m_store->filePath(kind)), content);
}

void TestPersistenceManager::failedWriteStoresACompactCopyUntilTheFileCanBeWritten_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("folderIsAFile");
    for (Kind kind : bothKinds) {
        // The two rows block the write at different points: in the first the storage folder cannot
        // be made, in the second the folder exists but the rule file's own path is taken.
        QTest::addRow("%s, storage folder is a file", names(kind).tag) << kind << true;
        QTest::addRow("%s, rule file is a folder", names(kind).tag) << kind << false;
    }
}

void TestPersistenceManager::failedWriteStoresACompactCopyUntilTheFileCanBeWritten()
{
    QFETCH(Kind, kind);
    QFETCH(bool, folderIsAFile);
    // For a USB rule in the second row, blocker is the path of bindings.json, made as a folder,
    // and blockerContent is hand-made.txt inside it. In the first row both are the storage path
    // itself.
    const QString blocker = folderIsAFile ? m_store->storage() : m_store->filePath(kind);
    const QString blockerContent = folderIsAFile ? blocker : blocker + QStringLiteral("/hand-made.txt");
    // Where the storage path is to be a file, only its parent is made, because making the path
    // itself would turn it into the folder the manager wants.
    QVERIFY(QDir().mkpath(folderIsAFile ? m_store->support : blocker));
    QVERIFY(writeFile(blockerContent, "keep me"));
    const QStringList rules{QStringLiteral("Dock"), QStringLiteral("Keyboard")};

    // Taken on both sides of the save, so the time stored with the copy can be checked against a
    // range and not an exact value.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    {
        ConsoleCapture console;
        saveNamed(*m_store->manager, kind, rules);
        const QStringList lines = console.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(names(kind).failurePrefix), qPrintable(lines.first()));
        // The cause depends on which blocker is in place, so the test asks only that some text
        // follows the prefix.
        QVERIFY(lines.first().size() > names(kind).failurePrefix.size());
    }
    const QDateTime after = QDateTime::currentDateTimeUtc();

    QCOMPARE(readFile(blockerContent), QByteArray("keep me"));
    // Where the storage path is a file there is no folder to list. In the other case the blocker
    // must be the only entry, with no temporary file left behind.
    if (!folderIsAFile) {
        QCOMPARE(entries(m_store->storage()), QStringList{names(kind).fileName});
    }
    const std::optional<QByteArray> copy = m_store->defaults.data(names(kind).copyKey);
    QVERIFY(copy.has_value());
    // The names Dock and Keyboard hold neither a line break nor a colon with a space, so finding
    // one would come from the layout and mean a pretty copy.
    QVERIFY(!copy->contains('\n'));
    QVERIFY(!copy->contains(": "));
    QCOMPARE(decodedNames(kind, *copy), rules);
    const QString savedAtText = m_store->defaults.object(names(kind).savedAtKey).toString();
    const QDateTime savedAt = QDateTime::fromString(savedAtText, Qt::ISODateWithMs);
    // The text must end in Z, which marks it as UTC. Both limits are inclusive because the times
    // carry only milliseconds and a quick save can start and end in the same one.
    QVERIFY2(savedAtText.endsWith(u'Z') && savedAt >= before && savedAt <= after, qPrintable(savedAtText));
    // Reads through a second defaults object on the same file name, so the copy is tied to that
    // file and not just to the manager's own object.
    QCOMPARE(QSettingsUserDefaults(m_store->defaults.fileName()).data(names(kind).copyKey), copy);
    {
        ConsoleCapture console;
        QCOMPARE(loadNames(*m_store->manager, kind), rules);
        QCOMPARE(console.lines(), QStringList());
    }

    // Once the folder is usable again the next save's file is newer than the copy.
    QVERIFY(folderIsAFile ? QFile::remove(blocker) : QDir(blocker).removeRecursively());
    saveNamed(*m_store->manager, kind, {QStringLiteral("Mouse")});
    QCOMPARE(loadNames(*m_store->manager, kind), QStringList{QStringLiteral("Mouse")});
    // The good save leaves the copy's bytes in place. The copy still exists, but the load no
    // longer prefers it.
    QCOMPARE(m_store->defaults.data(names(kind).copyKey), copy);
}

void TestPersistenceManager::ruleThatJsonCannotHoldIsNotStoredAnywhere_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("timeout");
    for (Kind kind : bothKinds) {
        // JSON has no way to write NaN or an infinity, so a list with such a timeout cannot be
        // encoded at all.
        QTest::addRow("%s, NaN", names(kind).tag) << kind << std::numeric_limits<double>::quiet_NaN();
        QTest::addRow("%s, infinite", names(kind).tag) << kind << -std::numeric_limits<double>::infinity();
    }
}

void TestPersistenceManager::ruleThatJsonCannotHoldIsNotStoredAnywhere()
{
    QFETCH(Kind, kind);
    QFETCH(double, timeout);
    saveNamed(*m_store->manager, kind, {QStringLiteral("good")});
    // The bytes of the last good save, which the refused save must leave as they are.
    const QByteArray before = readFile(m_store->filePath(kind));

    ConsoleCapture console;
    saveNamed(*m_store->manager, kind, {QStringLiteral("good"), QStringLiteral("bad")}, timeout);
    const QStringList lines = console.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(names(kind).failurePrefix), qPrintable(lines.first()));
    QVERIFY(lines.first().size() > names(kind).failurePrefix.size());
    QCOMPARE(readFile(m_store->filePath(kind)), before);
    QCOMPARE(entries(m_store->storage()), QStringList{names(kind).fileName});
    // This differs from a failed write, where the encoded list goes to the defaults. Here there
    // are no bytes to store, so neither the copy nor its time appears.
    QVERIFY(!m_store->defaults.object(names(kind).copyKey).isValid());
    QVERIFY(!m_store->defaults.object(names(kind).savedAtKey).isValid());
    QCOMPARE(loadNames(*m_store->manager, kind), QStringList{QStringLiteral("good")});
}

void TestPersistenceManager::withoutApplicationSupportTheUncreatedTemporaryFolderFails_data()
{
    addKindRows();
}

void TestPersistenceManager::withoutApplicationSupportTheUncreatedTemporaryFolderFails()
{
    QFETCH(Kind, kind);
    const QString temporary = m_store->folder.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(temporary));
    // A manager of its own, since the one in m_store has a support folder. Here the list of
    // support folders is empty, which leaves only the temporary folder.
    PersistenceManager manager(m_store->defaults,
                               StorageLocations{[] { return QStringList(); }, [temporary] { return temporary; }});
    const QString warning =
        QStringLiteral("Failed to locate Application Support directory; using temporary directory.");
    const QStringList rules{QStringLiteral("Dock")};

    ConsoleCapture console;
    QCOMPARE(loadNames(manager, kind), QStringList());
    QCOMPARE(console.lines(), QStringList{warning});
    // The save fails to write its file and puts the rules in the defaults, so the load after it
    // still finds them.
    saveNamed(manager, kind, rules);
    QCOMPARE(loadNames(manager, kind), rules);
    const QStringList lines = console.lines();
    // The lines add up over the three calls: one warning from the first load, a warning and a
    // failure from the save, and one more warning from the second load, so 1 + 2 + 1 = 4.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1), warning);
    QVERIFY2(lines.at(2).startsWith(names(kind).failurePrefix), qPrintable(lines.at(2)));
    QCOMPARE(lines.at(3), warning);
    // The manager made nothing below the temporary folder, not even a folder for its files.
    QCOMPARE(entries(temporary), QStringList());
    QCOMPARE(decodedNames(kind, m_store->defaults.data(names(kind).copyKey).value_or(QByteArray())), rules);
    QVERIFY(!QFile::exists(m_store->support));
}

// The moc output is included right after this because the Q_OBJECT class is declared in this
// source file and not in a header.
DORVANQUIST_TEST_GUILESS_MAIN(TestPersistenceManager)
#include "tst_persistencemanager.moc"

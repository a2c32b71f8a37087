/*
 * Breaks the saving of rule lists in controlled ways and checks which list a later load returns
 * and what becomes of the old file. FileSizeCap and FullDisk make a real write stop part-way, and
 * longRule supplies a list that is too big as a file but still fits as a compact copy. The tests
 * then cover three questions: whether the file or the copy is the newer one, when an unreadable
 * file is kept under another name, and what stays in place when the save fails. Every test runs in
 * a time zone far from UTC, which init() sets and cleanup() undoes.
 */
#include "tests/storage/RuleListFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace StorageTest;

namespace {

// Caps the size of every file the process writes, so that a write fails part-way, root or not.
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Lowers only the soft limit and keeps the hard one, because a process without privileges
        // cannot raise its hard limit again and the destructor has to restore the old value.
        const rlimit cap{bytes, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &cap);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write returns the error EFBIG instead, and the manager can report it.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit holds for the whole process, so the object should live only around the save under
    // test. Any larger file written while it exists would fail too.
    ~FileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    // A copy would restore the limit and the handler a second time, possibly while the other
    // object still needs the cap.
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// A small memory file system over a folder, seen by this process alone, so that a write into it
// runs out of space. Needs the right to mount (root, or a user namespace).
class FullDisk
{
public:
    explicit FullDisk(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        // Being static, this runs once per process, and its result holds for all later objects.
        // Making the mounts private, from the root down, keeps the small file system from
        // spreading to the rest of the machine.
        static const bool privateMounts =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        // 16k is 16384 bytes: too little for the pretty long rule, which is over 18000, but enough
        // for a short list. The mount hides what the folder held before, so test files have to be
        // written after it.
        m_mounted = privateMounts && ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=16k") == 0;
        if (!m_mounted) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    ~FullDisk()
    {
        // MNT_DETACH takes the mount out of the folder tree at once, even if a file on it is still
        // open, so the temporary folder can be removed afterwards.
        if (m_mounted) {
            ::umount2(m_folder.constData(), MNT_DETACH);
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Has to be asked before the object is relied on: without the right to mount, the constructor
    // still succeeds and the folder stays an ordinary one.
    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_error;
};

// The two ways to make a write fail part-way: a FileSizeCap on the process or a FullDisk over the
// storage folder.
enum class Disk { SizeCap, Full };

// One rule with a long run of shortcuts: big as a pretty file, much smaller as a compact copy.
template<typename Rule>
QList<Rule> longRule()
{
    QList<Rule> rules = namedRules<Rule>({QStringLiteral("long")}, 1.0);
    // In compact form each entry takes four bytes, the quoted letter and a comma, so 2000 of them
    // make about 8000 bytes. The line breaks and indents of the pretty layout take the same list
    // past 18000.
    rules.first().shortcuts.shortcutsOnConnect = QStringList(2000, QStringLiteral("a"));
    return rules;
}

} // namespace

// QtTest needs the metatype to carry Disk in a data column. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Disk)

// What the rule lists do when the file and the fall-back copy disagree, and when a file no
// longer reads.
class TestPersistenceRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void writeThatFailsPartWayKeepsTheOldFileAndTheCopyWins_data();
    void writeThatFailsPartWayKeepsTheOldFileAndTheCopyWins();
    void newerOfFileAndCopyWins_data();
    void newerOfFileAndCopyWins();
    void laterSaveBeatsACopyTimedByAClockThatRanAhead_data();
    void laterSaveBeatsACopyTimedByAClockThatRanAhead();
    void unreadableFileIsKeptAsideBeforeItIsReplaced_data();
    void unreadableFileIsKeptAsideBeforeItIsReplaced();
    void keptNameTakesTheNextFreeSuffix();
    void saveFailsWhenTheUnreadableFileCannotBeKept_data();
    void saveFailsWhenTheUnreadableFileCannotBeKept();
    void fileChangedBehindTheManagersBackIsCheckedAgain_data();
    void fileChangedBehindTheManagersBackIsCheckedAgain();
    void failedSaveLeavesTheUnreadableFileWhereItWas_data();
    void failedSaveLeavesTheUnreadableFileWhereItWas();

private:
    std::unique_ptr<RuleStore> m_store;
    // The TZ value from before the test. No value means that TZ was not set, which is different
    // from set but empty, and cleanup() then unsets it again.
    std::optional<QByteArray> m_zone;
};

void TestPersistenceRecovery::init()
{
    QVERIFY(!qEnvironmentVariableIsSet("XCTestConfigurationFilePath"));
    m_store = std::make_unique<RuleStore>();
    QVERIFY(m_store->folder.isValid());
    // Far from UTC, so that a time taken or read as local time shows.
    if (qEnvironmentVariableIsSet("TZ")) {
        m_zone = qgetenv("TZ");
    }
    // In the POSIX form a minus sign means east of Greenwich, so this is UTC+14: noon UTC is 02:00
    // on the next day in local time.
    qputenv("TZ", "XYZ-14");
    // Makes the C library take up the new TZ value at once. cleanup() does the same after putting
    // the old one back.
    tzset();
}

void TestPersistenceRecovery::cleanup()
{
    m_store.reset();
    if (m_zone) {
        qputenv("TZ", *m_zone);
    } else {
        qunsetenv("TZ");
    }
    m_zone.reset();
    tzset();
}

void TestPersistenceRecovery::writeThatFailsPartWayKeepsTheOldFileAndTheCopyWins_data()
{
    addKindRows();
}

void TestPersistenceRecovery::writeThatFailsPartWayKeepsTheOldFileAndTheCopyWins()
{
    QFETCH(Kind, kind);
    saveNamed(*m_store->manager, kind, {QStringLiteral("old")});
    const QString path = m_store->filePath(kind);
    const QByteArray old = readFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Puts the old file an hour back, so the copy made by the failing save is clearly newer and
    // the last check does not hang on a few milliseconds.
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();

    const std::optional<QByteArray> pretty = kind == Kind::Usb
        ? JsonCoding::encodeList(longRule<DeviceAppBinding>(), JsonCoding::Layout::Pretty)
        : JsonCoding::encodeList(longRule<WiFiAppBinding>(), JsonCoding::Layout::Pretty);
    const rlim_t cap = 18000;
    // Makes sure the cap really is hit. If the pretty list ever shrank below 18000 bytes, the save
    // would succeed and the test would prove nothing.
    QVERIFY(pretty && pretty->size() > qsizetype(cap));
    QStringList lines;
    {
        ConsoleCapture console;
        // The cap ends with this block, so reading the files back and loading run under the normal
        // limit.
        FileSizeCap capped(cap);
        if (kind == Kind::Usb) {
            m_store->manager->saveBindings(longRule<DeviceAppBinding>());
        } else {
            m_store->manager->saveWiFiBindings(longRule<WiFiAppBinding>());
        }
        lines = console.lines();
    }

    // The short write's cause, not a text for no error at all.
    QCOMPARE(lines, QStringList{names(kind).failurePrefix + QStringLiteral("File too large")});
    // The old list is still complete, so a write that stops part-way never happens on the rule
    // file itself.
    QCOMPARE(readFile(path), old);
    QCOMPARE(entries(m_store->storage()), QStringList{names(kind).fileName});
    // The copy made it to the defaults file, so the cap let the defaults be written.
    QSettingsUserDefaults reloaded(m_store->defaults.fileName());
    QCOMPARE(decodedNames(kind, reloaded.data(names(kind).copyKey).value_or(QByteArray())),
             QStringList{QStringLiteral("long")});
    // Both the file and the copy can be read here, and the copy wins because its time is later
    // than the file's.
    QCOMPARE(loadNames(*m_store->manager, kind), QStringList{QStringLiteral("long")});
}

void TestPersistenceRecovery::newerOfFileAndCopyWins_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("savedAt"); // empty: the copy has no time
    QTest::addColumn<bool>("copyReadable");
    QTest::addColumn<QString>("expected");
    // The file was last written at 2024-03-01T12:00:00.000Z.
    const QString file = QStringLiteral("file");
    const QString copy = QStringLiteral("copy");
    for (Kind kind : bothKinds) {
        const char* tag = names(kind).tag;
        QTest::addRow("%s, copy a minute later", tag)
            << kind << QStringLiteral("2024-03-01T12:01:00.000Z") << true << copy;
        QTest::addRow("%s, copy a millisecond later", tag)
            << kind << QStringLiteral("2024-03-01T12:00:00.001Z") << true << copy;
        // The copy has to be strictly later to win: at 12:00:00.001 it does, at 12:00:00.000 the
        // tie goes to the file.
        QTest::addRow("%s, copy as old as the file", tag)
            << kind << QStringLiteral("2024-03-01T12:00:00.000Z") << true << file;
        QTest::addRow("%s, copy a minute earlier", tag)
            << kind << QStringLiteral("2024-03-01T11:59:00.000Z") << true << file;
        QTest::addRow("%s, copy without a time", tag) << kind << QString() << true << file;
        QTest::addRow("%s, unreadable copy a minute later", tag)
            << kind << QStringLiteral("2024-03-01T12:01:00.000Z") << false << file;
    }
}

void TestPersistenceRecovery::newerOfFileAndCopyWins()
{
    QFETCH(Kind, kind);
    QFETCH(QString, savedAt);
    QFETCH(bool, copyReadable);
    QFETCH(QString, expected);
    saveNamed(*m_store->manager, kind, {QStringLiteral("file")});
    QFile file(m_store->filePath(kind));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Sets the time in UTC while local time is 14 hours ahead. Mixing the two up would shift the
    // comparison by far more than the minute or millisecond between the rows.
    QVERIFY(file.setFileTime(QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC), QFileDevice::FileModificationTime));
    file.close();
    // Planted after the save, because a successful save removes the time stored with a copy.
    m_store->plantCopy(kind, {QStringLiteral("copy")}, savedAt);
    if (!copyReadable) {
        // Replaces only the bytes and leaves the later time, so the file can win in this row only
        // because the copy does not read.
        m_store->defaults.set(names(kind).copyKey, listWithIncompleteShortcuts(kind));
    }

    ConsoleCapture console;
    QCOMPARE(loadNames(*m_store->manager, kind), QStringList{expected});
    QCOMPARE(console.lines(), QStringList());
}

void TestPersistenceRecovery::laterSaveBeatsACopyTimedByAClockThatRanAhead_data()
{
    addKindRows();
}

// A copy made while the clock was a day ahead must not outlive the saves made once it is right.
void TestPersistenceRecovery::laterSaveBeatsACopyTimedByAClockThatRanAhead()
{
    QFETCH(Kind, kind);
    // Judged by its time, this copy would beat every save of the next 24 hours. The save below
    // removes that time, and a copy without one loses to a readable file.
    m_store->plantCopy(
        kind, {QStringLiteral("copy")}, QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODateWithMs));
    const QByteArray copy = *m_store->defaults.data(names(kind).copyKey);
    saveNamed(*m_store->manager, kind, {QStringLiteral("saved later")});
    QCOMPARE(loadNames(*m_store->manager, kind), QStringList{QStringLiteral("saved later")});
    QCOMPARE(m_store->defaults.data(names(kind).copyKey), std::optional<QByteArray>(copy));
}

void TestPersistenceRecovery::unreadableFileIsKeptAsideBeforeItIsReplaced_data()
{
    addKindRows();
}

void TestPersistenceRecovery::unreadableFileIsKeptAsideBeforeItIsReplaced()
{
    QFETCH(Kind, kind);
    const QByteArray handEdited = R"([{"id": "6F2A0C47-3B1D-4E8A-9C55-2D7B1E0F9A31", "isEnabled": tru)";
    QVERIFY(QDir().mkpath(m_store->storage()));
    QVERIFY(writeFile(m_store->filePath(kind), handEdited));

    const QDateTime before = QDateTime::currentDateTimeUtc();
    ConsoleCapture console;
    saveNamed(*m_store->manager, kind, {QStringLiteral("new")});
    const QDateTime after = QDateTime::currentDateTimeUtc();

    const QStringList kept =
        QDir(m_store->storage()).entryList({names(kind).fileName + QStringLiteral(".unreadable-*")});
    QCOMPARE(kept.size(), 1);
    const QString keptPath = m_store->storage() + u'/' + kept.first();
    QCOMPARE(console.lines(), QStringList{names(kind).keptPrefix + keptPath});
    QCOMPARE(readFile(keptPath), handEdited);
    // Takes the last two parts between hyphens: a name ending in .unreadable-20240301-120000 gives
    // 20240301-120000.
    const QDateTime stamp = QDateTime::fromString(kept.first().section(u'-', -2), QStringLiteral("yyyyMMdd-HHmmss"));
    QVERIFY2(stamp.isValid(), qPrintable(kept.first()));
    // The parsed value counts as local time, so the same date and time are built again as UTC.
    // Converting it instead would move it by 14 hours.
    const QDateTime stampUtc(stamp.date(), stamp.time(), Qt::UTC);
    // The name holds whole seconds only, so the lower limit is cut to its second: a save begun at
    // 12:00:00.700 may be stamped 12:00:00.
    QVERIFY2(stampUtc >= before.addMSecs(-before.time().msec()) && stampUtc <= after, qPrintable(kept.first()));
    QCOMPARE(entries(m_store->storage()).size(), 2);
    QCOMPARE(loadNames(*m_store->manager, kind), QStringList{QStringLiteral("new")});
    QVERIFY(!m_store->defaults.object(names(kind).copyKey).isValid());

    ConsoleCapture again;
    // The file now in place is readable, so this save replaces it without a message and the folder
    // still holds two entries.
    saveNamed(*m_store->manager, kind, {QStringLiteral("newer")});
    QCOMPARE(again.lines(), QStringList());
    QCOMPARE(entries(m_store->storage()).size(), 2);
}

void TestPersistenceRecovery::keptNameTakesTheNextFreeSuffix()
{
    QVERIFY(QDir().mkpath(m_store->storage()));
    QVERIFY(writeFile(m_store->filePath(Kind::Usb), "not JSON"));
    // Taken names for every second the save may fall in.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Takes the plain name and the one ending in -2 for five seconds in a row, so a save in any of
    // them has to move on to -3.
    for (int second = 0; second < 5; ++second) {
        const QString stem = m_store->filePath(Kind::Usb) + QStringLiteral(".unreadable-")
            + now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QVERIFY(writeFile(stem, "first"));
        QVERIFY(writeFile(stem + QStringLiteral("-2"), "second"));
    }

    ConsoleCapture console;
    m_store->manager->saveBindings({});
    const QStringList kept = QDir(m_store->storage()).entryList({QStringLiteral("bindings.json.unreadable-*-3")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(console.lines(), QStringList{names(Kind::Usb).keptPrefix + m_store->storage() + u'/' + kept.first()});
    QCOMPARE(readFile(m_store->storage() + u'/' + kept.first()), QByteArray("not JSON"));
    // One rule file, ten planted names (two for each of five seconds) and the one newly kept file
    // make 12.
    QCOMPARE(entries(m_store->storage()).size(), 1 + 10 + 1);
    QCOMPARE(readFile(m_store->filePath(Kind::Usb)).trimmed(), QByteArray("[]"));
}

void TestPersistenceRecovery::saveFailsWhenTheUnreadableFileCannotBeKept_data()
{
    addKindRows();
}

void TestPersistenceRecovery::saveFailsWhenTheUnreadableFileCannotBeKept()
{
    QFETCH(Kind, kind);
    // The rule file's path is just short enough to use and its kept name too long to make.
    const int filePathLength = 4080;
    const int supportLength =
        filePathLength - int(QStringLiteral("/Dorvanquist/").size() + names(kind).fileName.size());
    QString support = m_store->folder.path();
    while (support.size() < supportLength) {
        // While more than 250 characters are missing, a slash and 200 letters are added; then one
        // last part fills the rest exactly. With 251 missing, 50 remain, so the last name has 49
        // letters. No part reaches the usual limit of 255 for one name.
        const int remaining = supportLength - int(support.size());
        support += u'/' + QString(remaining > 250 ? 200 : remaining - 1, u'd');
    }
    m_store->useSupportFolder(support);
    QCOMPARE(m_store->filePath(kind).size(), filePathLength);
    QVERIFY(QDir().mkpath(m_store->storage()));
    QVERIFY(writeFile(m_store->filePath(kind), "not JSON"));

    ConsoleCapture console;
    saveNamed(*m_store->manager, kind, {QStringLiteral("new")});
    QCOMPARE(console.lines(),
             QStringList{names(kind).failurePrefix + QStringLiteral("could not keep the unreadable file ")
                         + m_store->filePath(kind) + QStringLiteral(": File name too long")});
    QCOMPARE(entries(m_store->storage()), QStringList{names(kind).fileName});
    QCOMPARE(readFile(m_store->filePath(kind)), QByteArray("not JSON"));
    // The manager does not overwrite a file it could not keep, so the new list goes to the
    // defaults, and the load finds it there.
    QCOMPARE(decodedNames(kind, m_store->defaults.data(names(kind).copyKey).value_or(QByteArray())),
             QStringList{QStringLiteral("new")});
    QCOMPARE(loadNames(*m_store->manager, kind), QStringList{QStringLiteral("new")});
}

void TestPersistenceRecovery::fileChangedBehindTheManagersBackIsCheckedAgain_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("inPlace");
    for (Kind kind : bothKinds) {
        QTest::addRow("%s, overwritten in place, same size", names(kind).tag) << kind << true;
        QTest::addRow("%s, replaced by another file", names(kind).tag) << kind << false;
    }
}

// The manager wrote the file and knows it reads; a broken file put there since is not that file.
void TestPersistenceRecovery::fileChangedBehindTheManagersBackIsCheckedAgain()
{
    QFETCH(Kind, kind);
    QFETCH(bool, inPlace);
    saveNamed(*m_store->manager, kind, {QStringLiteral("saved")});
    const QString path = m_store->filePath(kind);
    QByteArray broken = readFile(path);
    // One character for another breaks the JSON but keeps the length, so the size alone cannot
    // give the change away.
    broken[broken.lastIndexOf(']')] = ',';
    if (inPlace) {
        QFile file(path);
        // ReadWrite does not empty the file, so it stays the same file with the same size. Leaving
        // the block closes it and writes out the buffer before the next save.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(broken), broken.size());
    } else {
        QVERIFY(writeFile(path + QStringLiteral(".edited"), broken));
        // QFile::rename does not replace an existing file, so the saved one has to be removed
        // first.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(path + QStringLiteral(".edited"), path));
    }

    ConsoleCapture console;
    saveNamed(*m_store->manager, kind, {QStringLiteral("newer")});
    const QStringList kept =
        QDir(m_store->storage()).entryList({names(kind).fileName + QStringLiteral(".unreadable-*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(console.lines(), QStringList{names(kind).keptPrefix + m_store->storage() + u'/' + kept.first()});
    QCOMPARE(readFile(m_store->storage() + u'/' + kept.first()), broken);
}

void TestPersistenceRecovery::failedSaveLeavesTheUnreadableFileWhereItWas_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Disk>("disk");
    QTest::addColumn<QString>("cause");
    for (Kind kind : bothKinds) {
        QTest::addRow("%s, file size limit", names(kind).tag)
            << kind << Disk::SizeCap << QStringLiteral("File too large");
        QTest::addRow("%s, full disk", names(kind).tag)
            << kind << Disk::Full << QStringLiteral("No space left on device");
    }
}

// Nothing is renamed, and nothing said about keeping the file aside, for a save that failed; the
// save that works later keeps it aside.
void TestPersistenceRecovery::failedSaveLeavesTheUnreadableFileWhereItWas()
{
    QFETCH(Kind, kind);
    QFETCH(Disk, disk);
    QFETCH(QString, cause);
    QVERIFY(QDir().mkpath(m_store->storage()));
    std::optional<FullDisk> fullDisk;
    if (disk == Disk::Full) {
        // Mounted after the folder is made and before the broken file is written; in the other
        // order the mount would hide that file. As a local it is unmounted before cleanup() drops
        // the store.
        fullDisk.emplace(m_store->storage());
        if (!fullDisk->isMounted()) {
            QSKIP(qPrintable(QStringLiteral("no private file system to fill: ") + fullDisk->error()));
        }
    }
    const QByteArray handEdited = R"([{"id": "6F2A0C47-3B1D-4E8A-9C55-2D7B1E0F9A31", "isEnabled": tru)";
    QVERIFY(writeFile(m_store->filePath(kind), handEdited));

    QStringList lines;
    {
        ConsoleCapture console;
        std::optional<FileSizeCap> capped;
        if (disk == Disk::SizeCap) {
            capped.emplace(18000);
        }
        if (kind == Kind::Usb) {
            m_store->manager->saveBindings(longRule<DeviceAppBinding>());
        } else {
            m_store->manager->saveWiFiBindings(longRule<WiFiAppBinding>());
        }
        lines = console.lines();
    }
    // One line only: the failure with its cause, and no word of a kept file.
    QCOMPARE(lines, QStringList{names(kind).failurePrefix + cause});
    QCOMPARE(entries(m_store->storage()), QStringList{names(kind).fileName});
    QCOMPARE(readFile(m_store->filePath(kind)), handEdited);
    QCOMPARE(loadNames(*m_store->manager, kind), QStringList{QStringLiteral("long")});

    ConsoleCapture console;
    // The cap is gone by now, and a short list fits even on the 16k disk, so this save works and
    // keeps the broken file aside first.
    saveNamed(*m_store->manager, kind, {QStringLiteral("small")});
    const QStringList kept =
        QDir(m_store->storage()).entryList({names(kind).fileName + QStringLiteral(".unreadable-*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(console.lines(), QStringList{names(kind).keptPrefix + m_store->storage() + u'/' + kept.first()});
    QCOMPARE(readFile(m_store->storage() + u'/' + kept.first()), handEdited);
    QCOMPARE(loadNames(*m_store->manager, kind), QStringList{QStringLiteral("small")});
}

DORVANQUIST_TEST_GUILESS_MAIN(TestPersistenceRecovery)
#include "tst_persistencerecovery.moc"

/*
 * Checks that DesktopEntryCache hands out the same GDesktopAppInfo while nothing changes and a
 * current answer once something does. The tests write an entry with a small script as its program,
 * then look more than once through one cache. describe() turns the answers of the cache and of GIO
 * into text that can be compared. Tests that ask GIO by id first wait until it has seen the new
 * file. The GIO header precedes Qt's because it has a member named signals, which Qt defines as a
 * macro.
 */
#include <gio/gdesktopappinfo.h>

#include "platform/linux/DesktopEntryCache.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// The kept desktop entries against GIO itself: after each change to an entry, to the folders
// it is found in or to its program, the cache answers as a fresh look through GIO does.
class TestDesktopEntryCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void anUnchangedEntryIsKept();
    void followsChanges_data();
    void followsChanges();
    void anEntryGioRefusesIsAskedForAgain();

private:
    enum class Change {
        RewrittenInPlace,
        Replaced,
        Removed,
        ProgramRemoved,
        // The user's folder is searched before the system one, so an entry there takes over the
        // id.
        AddedToAnEarlierFolder,
    };

    QString program(const QString& name) const;
    static QString writeEntry(const QString& path, const QString& program, bool inPlace = true);
    QString systemEntry(const QString& id) const;
    QString userEntry(const QString& id) const;

    QString m_systemFolder;
    QString m_programs;
};

namespace {

// What the lookups care for: the file and its program; "none" where there is no entry.
QString describe(GDesktopAppInfo* entry)
{
    // Takes over the caller's reference and drops it on return, so a caller that still needs the
    // entry passes an extra one.
    g_autoptr(GDesktopAppInfo) owned = entry;
    if (!owned) {
        return QStringLiteral("none");
    }
    return QFile::decodeName(g_desktop_app_info_get_filename(owned)) + u'|'
        + QString::fromUtf8(g_app_info_get_executable(G_APP_INFO(owned)));
}

QString freshFromGio(const QString& id)
{
    // GIO gives null, hence "none", when it finds no such id or the entry's program is missing.
    return describe(g_desktop_app_info_new((id + QStringLiteral(".desktop")).toUtf8().constData()));
}

} // namespace

void TestDesktopEntryCache::initTestCase()
{
    // Before GIO first reads the folders: a system folder behind the user's own.
    m_systemFolder = TestEnvironment::root() + QStringLiteral("/system-data");
    QVERIFY(QDir().mkpath(m_systemFolder + QStringLiteral("/applications")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_systemFolder));
    // The user's folder has to exist as well, since writeEntry() creates files but no folders.
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/applications")));
    m_programs = TestEnvironment::root() + QStringLiteral("/programs");
    QVERIFY(QDir().mkpath(m_programs));
}

// Creates a script that exits with 0 unless the file is already there, so asking again for a name
// gives the same path. Empty when the file cannot be opened.
QString TestDesktopEntryCache::program(const QString& name) const
{
    const QString path = m_programs + u'/' + name;
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly)) {
            return {};
        }
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        // GIO counts a program as present only when it is executable.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

// Names the program in both TryExec and Exec; GIO refuses the entry while it is missing. The
// --flag does not show up in describe(), which reports the executable alone. Empty on failure.
QString TestDesktopEntryCache::writeEntry(const QString& path, const QString& program, bool inPlace)
{
    const QByteArray text = "[Desktop Entry]\nType=Application\nName=Cached\nTryExec=" + QFile::encodeName(program)
        + "\nExec=" + QFile::encodeName(program) + " --flag\n";
    // Truncating keeps the same file and inode under the path and changes only the contents.
    if (inPlace) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
            return {};
        }
        return path;
    }
    // commit() renames a finished temporary file over the path, which then leads to a different
    // inode.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        return {};
    }
    return path;
}

QString TestDesktopEntryCache::systemEntry(const QString& id) const
{
    return m_systemFolder + QStringLiteral("/applications/") + id + QStringLiteral(".desktop");
}

QString TestDesktopEntryCache::userEntry(const QString& id) const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications/") + id
        + QStringLiteral(".desktop");
}

void TestDesktopEntryCache::anUnchangedEntryIsKept()
{
    const QString id = QStringLiteral("org.dorvanquist.Kept");
    const QString path = writeEntry(systemEntry(id), program(QStringLiteral("kept")));
    QVERIFY(!path.isEmpty());
    // A new file counts for GIO once its folder monitor has told it.
    QTRY_VERIFY_WITH_TIMEOUT(freshFromGio(id) != u"none"_s, 10000);
    DesktopEntryCache cache;

    g_autoptr(GDesktopAppInfo) first = cache.entryOfId(id);
    g_autoptr(GDesktopAppInfo) second = cache.entryOfId(id);
    QVERIFY(first);
    // Both references are still held, so equal pointers mean one object, not a freed address used
    // again.
    QCOMPARE(second, first);
    g_autoptr(GDesktopAppInfo) byPath = cache.entryAt(path);
    g_autoptr(GDesktopAppInfo) byPathAgain = cache.entryAt(path);
    QVERIFY(byPath);
    QCOMPARE(byPathAgain, byPath);
    // describe() releases what it is given and first releases its own reference later, hence the
    // added one.
    QCOMPARE(describe(static_cast<GDesktopAppInfo*>(g_object_ref(first))), freshFromGio(id));
}

void TestDesktopEntryCache::followsChanges_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("byPath");

    const auto rows = {
        std::pair{"rewritten in place", Change::RewrittenInPlace},
        std::pair{"replaced", Change::Replaced},
        std::pair{"removed", Change::Removed},
        std::pair{"its program removed", Change::ProgramRemoved},
        std::pair{"added to an earlier folder", Change::AddedToAnEarlierFolder},
    };
    for (const auto& [name, change] : rows) {
        QTest::addRow("by id, %s", name) << static_cast<int>(change) << false;
        // A path names its file, whatever the folders hold.
        if (change != Change::AddedToAnEarlierFolder) {
            QTest::addRow("by path, %s", name) << static_cast<int>(change) << true;
        }
    }
}

void TestDesktopEntryCache::followsChanges()
{
    QFETCH(int, change);
    QFETCH(bool, byPath);
    const Change what = static_cast<Change>(change);
    // Each row gets an id of its own, so it never meets another row's files: Removed is 2, which
    // by path gives org.dorvanquist.Changed2Path.
    const QString id = QStringLiteral("org.dorvanquist.Changed%1%2").arg(change).arg(byPath ? u"Path"_s : u"Id"_s);
    const QString before = program(id + QStringLiteral("-before"));
    const QString after = program(id + QStringLiteral("-after"));
    const QString path = writeEntry(systemEntry(id), before);
    QVERIFY(!path.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(freshFromGio(id), path + u'|' + before, 10000);
    DesktopEntryCache cache;
    const auto look = [&] { return describe(byPath ? cache.entryAt(path) : cache.entryOfId(id)); };
    // This look gives the cache an old answer to hold; without it the change below would prove
    // nothing.
    QCOMPARE(look(), path + u'|' + before);

    QString expected;
    switch (what) {
    case Change::RewrittenInPlace:
        // The new text is two bytes shorter: "-after" is one shorter than "-before", and the
        // program is named twice.
        QVERIFY(!writeEntry(path, after).isEmpty());
        expected = path + u'|' + after;
        break;
    case Change::Replaced:
        QVERIFY(!writeEntry(path, after, false).isEmpty());
        expected = path + u'|' + after;
        break;
    case Change::Removed:
        QVERIFY(QFile::remove(path));
        expected = QStringLiteral("none");
        break;
    case Change::ProgramRemoved:
        // The entry file stays untouched; only the program it names goes away.
        QVERIFY(QFile::remove(before));
        expected = QStringLiteral("none");
        break;
    case Change::AddedToAnEarlierFolder:
        QVERIFY(!writeEntry(userEntry(id), after).isEmpty());
        expected = userEntry(id) + u'|' + after;
        break;
    }
    if (what == Change::AddedToAnEarlierFolder) {
        // What an id names changes for GIO too only once its monitor has told it.
        QTRY_COMPARE_WITH_TIMEOUT(freshFromGio(id), expected, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(look(), expected, 10000);
        return;
    }
    // The very next look has to show the change; no time is allowed for it.
    QCOMPARE(look(), expected);
    if (!byPath) {
        QCOMPARE(freshFromGio(id), expected);
    }
}

void TestDesktopEntryCache::anEntryGioRefusesIsAskedForAgain()
{
    const QString id = QStringLiteral("org.dorvanquist.LaterInstalled");
    const QString missing = m_programs + QStringLiteral("/later-installed");
    // By path, so that only the missing program keeps GIO from giving the entry.
    const QString path = writeEntry(systemEntry(id), missing);
    QVERIFY(!path.isEmpty());
    DesktopEntryCache cache;
    // The same cache is asked again below, so a refusal it remembered would fail the test.
    QCOMPARE(describe(cache.entryAt(path)), QStringLiteral("none"));

    // Creates the script at exactly the missing path, while the entry itself is not written again.
    QCOMPARE(program(QStringLiteral("later-installed")), missing);
    QCOMPARE(describe(cache.entryAt(path)), path + u'|' + missing);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestDesktopEntryCache)

#include "tst_desktopentrycache.moc"

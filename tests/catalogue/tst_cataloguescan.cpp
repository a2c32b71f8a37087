/*
 * Tests which desktop entries ApplicationInfo takes when it scans applications folders, how it
 * orders them, and which folders XdgApplicationFolders derives from the XDG variables. The
 * scanning tests write small entries through CatalogueFixture below one temporary root, run the
 * scan and compare the ids, paths or icons it gives. Folders are passed in directly, or found
 * through XDG_DATA_DIRS and XDG_DATA_HOME, which cleanup() puts back after each test. The root
 * lasts for the whole run, so tests and data rows need folder names of their own.
 */
#include "core/model/ApplicationInfo.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

// Notes the paths the scan reads.
class RecordingReader final : public DesktopEntryReader
{
public:
    explicit RecordingReader(const DesktopEntryReader& reader) : m_reader(reader) { }

    QList<std::optional<DesktopEntry>> readEntries(const QStringList& readPaths) const override
    {
        // Noted before the wrapped reader is asked, so a path that yields no entry is recorded
        // too. The list is mutable because this method is const.
        paths += readPaths;
        return m_reader.readEntries(readPaths);
    }

    mutable QStringList paths;

private:
    // Held by reference, so the wrapped reader must outlive this one.
    const DesktopEntryReader& m_reader;
};

} // namespace

// The scan of the applications folders, over desktop entries written into temporary folders.
class TestCatalogueScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void onlyDesktopEntriesAtTheTopAreTaken();
    void foldersThatCannotBeListedAreSkipped();
    void installedApplicationsFolders_data();
    void installedApplicationsFolders();
    void installedFoldersAreScannedInOrder_data();
    void installedFoldersAreScannedInOrder();
    void sortedByName_data();
    void sortedByName();
    void aWorkerThreadGetsTheMainThreadsResult();

private:
    static QStringList idsOf(const QList<ApplicationInfo>& applications);
    QString folder(const QString& name) const { return m_root.filePath(name); }

    // Shared by all tests and deleted with this object; a folder name used twice would mix the
    // entries of two tests.
    QTemporaryDir m_root;
    QByteArray m_dataDirs;
    QByteArray m_dataHome;
};

void TestCatalogueScan::initTestCase()
{
    // Comes before the variables are read, so cleanup() restores the values this call leaves and
    // not those from before it.
    CatalogueFixture::prepareEnvironment();
    m_dataDirs = qgetenv("XDG_DATA_DIRS");
    m_dataHome = qgetenv("XDG_DATA_HOME");
    // The order is the user's locale's; this one puts accented letters with their base letter.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestCatalogueScan::cleanup()
{
    qputenv("XDG_DATA_DIRS", m_dataDirs);
    qputenv("XDG_DATA_HOME", m_dataHome);
}

QStringList TestCatalogueScan::idsOf(const QList<ApplicationInfo>& applications)
{
    QStringList ids;
    for (const ApplicationInfo& application : applications) {
        ids.append(application.id);
    }
    return ids;
}

void TestCatalogueScan::onlyDesktopEntriesAtTheTopAreTaken()
{
    CatalogueFixture fixture;
    const QString apps = folder(QStringLiteral("top"));
    const QStringList app = CatalogueFixture::application(QStringLiteral("Same"));
    CatalogueFixture::writeEntry(apps, QStringLiteral("Alpha.desktop"), app);
    CatalogueFixture::writeEntry(apps, QStringLiteral(".Dot.desktop"), app);
    // The ending is matched in its exact case and at the very end of the name: this file and the
    // one ending in a tilde are neither taken nor read.
    CatalogueFixture::writeEntry(apps, QStringLiteral("Upper.DESKTOP"), app);
    CatalogueFixture::writeEntry(apps, QStringLiteral("Alpha.desktop~"), app);
    CatalogueFixture::writeEntry(apps, QStringLiteral("Utilities/Inner.desktop"), app);
    // Creates a folder whose own name ends in .desktop. Its path is handed to the reader like a
    // file's but gives no application, and Nested.desktop inside it is never reached.
    CatalogueFixture::writeEntry(apps, QStringLiteral("Folder.desktop/Nested.desktop"), app);
    CatalogueFixture::writeEntry(apps, QStringLiteral("Link.desktop"), {QStringLiteral("Type=Link")});
    // Fits by name only: the content is a shell script, so it is read and then left out.
    QFile tool(apps + QStringLiteral("/Tool.desktop"));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\nexit 0\n");
    tool.close();

    RecordingReader reader(fixture.reader);

    QStringList ids = idsOf(ApplicationInfo::scanInstalledApplications({apps}, reader));

    // Sorted because this test is about which entries are taken, not about their order.
    ids.sort();
    // An id is the file name without its ending, so .Dot.desktop gives .Dot; a leading dot does
    // not hide an entry.
    QCOMPARE(ids, (QStringList{u".Dot"_s, u"Alpha"_s}));
    // Those that are not desktop entries are still read; the others are not even looked at.
    reader.paths.sort();
    QCOMPARE(reader.paths,
             (QStringList{apps + u"/.Dot.desktop"_s,
                          apps + u"/Alpha.desktop"_s,
                          apps + u"/Folder.desktop"_s,
                          apps + u"/Link.desktop"_s,
                          apps + u"/Tool.desktop"_s}));
}

void TestCatalogueScan::foldersThatCannotBeListedAreSkipped()
{
    CatalogueFixture fixture;
    const QString first = folder(QStringLiteral("first"));
    const QString last = folder(QStringLiteral("last"));
    const QString notAFolder = folder(QStringLiteral("file"));
    CatalogueFixture::writeEntry(
        first, QStringLiteral("A.desktop"), CatalogueFixture::application(QStringLiteral("A")));
    CatalogueFixture::writeEntry(last, QStringLiteral("B.desktop"), CatalogueFixture::application(QStringLiteral("B")));
    CatalogueFixture::writeEntry(m_root.path(), QStringLiteral("file"), CatalogueFixture::application(QString()));
    const QString missing = folder(QStringLiteral("missing"));

    // The two unusable paths stand between good ones, so finding B shows that the scan goes on
    // past them instead of stopping there.
    QCOMPARE(idsOf(ApplicationInfo::scanInstalledApplications({first, missing, notAFolder, last}, fixture.reader)),
             (QStringList{u"A"_s, u"B"_s}));
    QVERIFY(ApplicationInfo::scanInstalledApplications({missing, notAFolder}, fixture.reader).isEmpty());
}

void TestCatalogueScan::installedApplicationsFolders_data()
{
    QTest::addColumn<QByteArray>("dataDirs");
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QStringList>("folders");

    const QString home = QDir::homePath();
    QTest::addRow("both set") << QByteArray("/x/one:/x/two") << QByteArray("/x/home")
                              << QStringList{
                                     u"/x/one/applications"_s, u"/x/two/applications"_s, u"/x/home/applications"_s};
    // Splitting this value at the colons gives four parts, three of them empty; only /x/one
    // becomes a folder.
    QTest::addRow("empty parts") << QByteArray(":/x/one::") << QByteArray("/x/home")
                                 << QStringList{u"/x/one/applications"_s, u"/x/home/applications"_s};
    QTest::addRow("XDG_DATA_DIRS unset") << QByteArray() << QByteArray("/x/home")
                                         << QStringList{u"/usr/local/share/applications"_s,
                                                        u"/usr/share/applications"_s,
                                                        u"/x/home/applications"_s};
    // This array is empty but not null, so the variable is set to nothing; the folders expected
    // are the same as for an unset one.
    QTest::addRow("XDG_DATA_DIRS empty") << QByteArray("") << QByteArray("/x/home")
                                         << QStringList{u"/usr/local/share/applications"_s,
                                                        u"/usr/share/applications"_s,
                                                        u"/x/home/applications"_s};
    QTest::addRow("XDG_DATA_HOME unset") << QByteArray(
        "/x/one") << QByteArray() << QStringList{u"/x/one/applications"_s, home + u"/.local/share/applications"_s};
}

void TestCatalogueScan::installedApplicationsFolders()
{
    QFETCH(QByteArray, dataDirs);
    QFETCH(QByteArray, dataHome);
    QFETCH(QStringList, folders);
    // A null value stands for an unset variable, an empty one for a variable set to nothing.
    dataDirs.isNull() ? qunsetenv("XDG_DATA_DIRS") : qputenv("XDG_DATA_DIRS", dataDirs);
    dataHome.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", dataHome);

    // Compared as a list, so the order counts: the folders of XDG_DATA_DIRS as written there, then
    // the one of the data home. The /x folders need not exist, as only paths are derived.
    QCOMPARE(XdgApplicationFolders().applicationFolders(), folders);
}

void TestCatalogueScan::installedFoldersAreScannedInOrder_data()
{
    QTest::addColumn<bool>("homeHasApplications");

    QTest::addRow("home has applications") << true;
    QTest::addRow("home without applications") << false;
}

void TestCatalogueScan::installedFoldersAreScannedInOrder()
{
    QFETCH(bool, homeHasApplications);
    CatalogueFixture fixture;
    // Turns the row's name into a folder name, such as home-has-applications, so the two rows do
    // not find each other's entries in the shared root.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    const QString one = folder(tag + QStringLiteral("/one"));
    const QString two = folder(tag + QStringLiteral("/two"));
    const QString home = folder(tag + QStringLiteral("/home"));
    // The data home exists in both rows, so the second row lacks just the applications folder
    // inside it.
    QDir().mkpath(home);
    const QString fileName = QStringLiteral("org.dorvanquist.Twice.desktop");
    const QStringList app = CatalogueFixture::application(QStringLiteral("Twice"));
    // Written last first, so no order of creation can pass for the folders' order.
    QStringList paths;
    if (homeHasApplications) {
        paths.prepend(CatalogueFixture::writeEntry(home + QStringLiteral("/applications"), fileName, app));
    }
    // Prepending while writing home, two and one leaves the list as one, two, home, which is the
    // order expected of the scan.
    paths.prepend(CatalogueFixture::writeEntry(two + QStringLiteral("/applications"), fileName, app));
    paths.prepend(CatalogueFixture::writeEntry(one + QStringLiteral("/applications"), fileName, app));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(one + u':' + two));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));

    const QList<ApplicationInfo> applications =
        ApplicationInfo::scanInstalledApplications(fixture.reader, fixture.folders);

    QStringList found;
    for (const ApplicationInfo& application : applications) {
        // The same id in several folders is not merged: the first row expects three applications
        // with this id, the second two.
        QCOMPARE(application.id, QStringLiteral("org.dorvanquist.Twice"));
        found.append(application.path);
    }
    QCOMPARE(found, paths);
}

void TestCatalogueScan::sortedByName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("order");

    // Each name is the entry e<n> in a folder of its own, the folders scanned in the names' order.
    QTest::addRow("apple before Zebra") << QStringList{u"Zebra"_s, u"apple"_s} << QStringList{u"e1"_s, u"e0"_s};
    // Here beta is e0, Beta e1, alpha e2 and BETA e3. Alpha comes first, and the three that differ
    // only in case stay as scanned: e0, e1, e3.
    QTest::addRow("case only: scan order")
        << QStringList{u"beta"_s, u"Beta"_s, u"alpha"_s, u"BETA"_s} << QStringList{u"e2"_s, u"e0"_s, u"e1"_s, u"e3"_s};
    QTest::addRow("case only: scan order, reversed")
        << QStringList{u"BETA"_s, u"Beta"_s, u"beta"_s} << QStringList{u"e0"_s, u"e1"_s, u"e2"_s};
    // The accented name is e1 and belongs with the letter E, between Dune (e2) and Fig (e3);
    // comparing code points would put it after Zebra (e0).
    QTest::addRow("accented letter with its base") << QStringList{u"Zebra"_s, u"\u00c9clair"_s, u"Dune"_s, u"Fig"_s}
                                                   << QStringList{u"e2"_s, u"e1"_s, u"e3"_s, u"e0"_s};
    // Enough of them that an unstable sort would reorder them.
    QStringList same;
    QStringList scanOrder;
    for (int i = 0; i < 40; ++i) {
        same.append(i % 2 ? u"same"_s : u"Same"_s);
        scanOrder.append(u"e%1"_s.arg(i));
    }
    QTest::addRow("many in one case or another") << same << scanOrder;
    // An entry with an empty name is still listed, ahead of the others.
    QTest::addRow("empty name first") << QStringList{u"b"_s, u""_s} << QStringList{u"e1"_s, u"e0"_s};
}

void TestCatalogueScan::sortedByName()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, order);
    CatalogueFixture fixture;
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    QStringList folders;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A folder for each name fixes the scan order through this list; within a single folder it
        // could depend on how the file system lists the files.
        folders.append(folder(tag + QStringLiteral("/f%1").arg(i)));
        CatalogueFixture::writeEntry(
            folders.last(), QStringLiteral("e%1.desktop").arg(i), CatalogueFixture::application(names.at(i)));
    }

    QCOMPARE(idsOf(ApplicationInfo::scanInstalledApplications(folders, fixture.reader)), order);
}

void TestCatalogueScan::aWorkerThreadGetsTheMainThreadsResult()
{
    CatalogueFixture fixture;
    const QString apps = folder(QStringLiteral("threads"));
    const QString iconFile = folder(QStringLiteral("threads-icon.png"));
    CatalogueFixture::writeIcon(iconFile, Qt::blue);
    for (int i = 0; i < 20; ++i) {
        QStringList lines = CatalogueFixture::application(QStringLiteral("App %1").arg(i));
        // The entries take turns: 0, 3, 6 and so on give an icon by name, 1, 4, 7 by the path of a
        // file, and 2, 5, 8 give none, so each way of finding an icon runs on the worker.
        if (i % 3 == 0) {
            lines.append(QStringLiteral("Icon=dorvanquist-test-icon"));
        } else if (i % 3 == 1) {
            lines.append(QStringLiteral("Icon=") + iconFile);
        }
        CatalogueFixture::writeEntry(apps, QStringLiteral("org.dorvanquist.App%1.desktop").arg(i), lines);
    }
    // Qt warns when a worker touches what only the main thread may.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    // Waiting for the result keeps the locals captured by reference alive while the worker uses
    // them, and keeps the two scans from overlapping.
    const QList<ApplicationInfo> onWorker =
        QtConcurrent::run([&] { return ApplicationInfo::scanInstalledApplications({apps}, fixture.reader); }).result();
    const QList<ApplicationInfo> onMain = ApplicationInfo::scanInstalledApplications({apps}, fixture.reader);

    // Checked against a fixed number, since two empty lists would also equal each other.
    QCOMPARE(onWorker.size(), 20);
    QCOMPARE(onWorker.size(), onMain.size());
    for (qsizetype i = 0; i < onMain.size(); ++i) {
        QCOMPARE(onWorker.at(i).id, onMain.at(i).id);
        QCOMPARE(onWorker.at(i).name, onMain.at(i).name);
        QCOMPARE(onWorker.at(i).path, onMain.at(i).path);
        // Each application must have an icon, even the six without an Icon line. The check also
        // has to come before the icons are dereferenced below.
        QVERIFY(onWorker.at(i).icon && onMain.at(i).icon);
        // Separate lookups give separate icons, so they are compared as drawn.
        QCOMPARE(onWorker.at(i).icon->pixmap(16, 16).toImage(), onMain.at(i).icon->pixmap(16, 16).toImage());
    }
}

DORVANQUIST_TEST_MAIN(TestCatalogueScan)
#include "tst_cataloguescan.moc"

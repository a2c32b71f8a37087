/*
 * Checks how one desktop entry on disk becomes an application record: which entries are accepted,
 * which name, id and icon result, and how two records compare and hash. The entry tests write
 * files through the fixture and pass the path, with its real reader and folders, to fromEntry; the
 * comparison test builds records in memory. The environment is set once before anything else,
 * because GIO keeps what it first reads, and the temporary folder is shared by the rows.
 */
#include "core/model/ApplicationInfo.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

// One record from one desktop entry, read by GIO, and how records compare and hash.
class TestCatalogueEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fromEntry_data();
    void fromEntry();
    void idIsTheDesktopFileId_data();
    void idIsTheDesktopFileId();
    void iconComesFromTheWorkspace_data();
    void iconComesFromTheWorkspace();
    void equalityAndHash_data();
    void equalityAndHash();

private:
    // One folder serves the whole run, so files from earlier rows stay; a row that reuses a name
    // overwrites that file.
    QTemporaryDir m_folder;
    QString m_iconFile;
};

// Runs before the data functions, which read XDG_DATA_DIRS and m_iconFile; prepareEnvironment
// comes first so that the variables are in place before GIO looks at them.
void TestCatalogueEntries::initTestCase()
{
    CatalogueFixture::prepareEnvironment();
    // Shows a localised Name, were one read.
    qputenv("LANGUAGE", "de");
    // GIO reads the current desktop once.
    qputenv("XDG_CURRENT_DESKTOP", "Dorvanquist-Test");
    m_iconFile = m_folder.filePath(QStringLiteral("own-icon.png"));
    CatalogueFixture::writeIcon(m_iconFile, Qt::blue);
}

// Rows that add one line to the plain entry differ from an accepted entry by that line alone, so
// the line accounts for a refusal. The name column of a refused row is never compared.
void TestCatalogueEntries::fromEntry_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("gives");
    QTest::addColumn<QString>("name");

    const QStringList app = CatalogueFixture::application(QString());
    const auto with = [&app](const QString& line) { return QStringList(app) << line; };

    QTest::addRow("named") << "org.dorvanquist.Alpha.desktop" << with(QStringLiteral("Name=Alpha")) << true << "Alpha";
    QTest::addRow("unlocalised name") << "Plain.desktop"
                                      << (with(QStringLiteral("Name=Plain")) << QStringLiteral("Name[de]=Deutsch"))
                                      << true << "Plain";
    QTest::addRow("no Name: file name") << "Gamma.desktop" << app << true << "Gamma";
    // Only the final .desktop goes; cutting at the first dot would leave just org.
    QTest::addRow("no Name: last extension only")
        << "org.dorvanquist.Gamma.desktop" << app << true << "org.dorvanquist.Gamma";
    // A present but empty Name wins over the file name, so the reader must tell an empty value
    // from a missing key.
    QTest::addRow("empty Name is the name") << "Empty.desktop" << with(QStringLiteral("Name=")) << true << "";
    QTest::addRow("not an application") << "Link.desktop"
                                        << QStringList{QStringLiteral("Type=Link"),
                                                       QStringLiteral("Name=Link"),
                                                       QStringLiteral("URL=file:///")}
                                        << false << "";
    QTest::addRow("no Type") << "Untyped.desktop"
                             << QStringList{QStringLiteral("Name=Untyped"), QStringLiteral("Exec=true")} << false << "";
    QTest::addRow("Hidden") << "Hidden.desktop" << with(QStringLiteral("Hidden=true")) << false << "";
    QTest::addRow("NoDisplay") << "NoDisplay.desktop" << with(QStringLiteral("NoDisplay=true")) << false << "";
    // The current desktop is Dorvanquist-Test, set in initTestCase, so Other does not match.
    QTest::addRow("for another desktop") << "Elsewhere.desktop" << with(QStringLiteral("OnlyShowIn=Other;")) << false
                                         << "";
    QTest::addRow("TryExec missing") << "TryExec.desktop"
                                     << with(QStringLiteral("TryExec=/nonexistent/dorvanquist-program")) << false << "";
    QTest::addRow("Exec program missing")
        << "Exec.desktop"
        << QStringList{QStringLiteral("Type=Application"), QStringLiteral("Exec=/nonexistent/dorvanquist-program")}
        << false << "";
    QTest::addRow("not named .desktop") << "Entry.txt" << with(QStringLiteral("Name=Entry")) << false << "";
}

void TestCatalogueEntries::fromEntry()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, lines);
    QFETCH(bool, gives);
    QFETCH(QString, name);
    CatalogueFixture fixture;
    const QString path = CatalogueFixture::writeEntry(m_folder.path(), fileName, lines);

    const std::optional<ApplicationInfo> application =
        ApplicationInfo::fromEntry(path, fixture.reader, fixture.folders);

    QCOMPARE(application.has_value(), gives);
    if (gives) {
        // The ending .desktop has 8 characters, so Gamma.desktop gives Gamma. The chop is right
        // only for names with that ending, which the accepted rows have.
        QCOMPARE(application->id, fileName.chopped(8));
        QCOMPARE(application->name, name);
        QCOMPARE(application->path, path);
        QVERIFY(application->icon.has_value());
    }
}

void TestCatalogueEntries::idIsTheDesktopFileId_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("registered");

    // Both variables must be set by now: an unset one reads as an empty string, and the entries
    // would then go to /applications at the file system root.
    const QString home = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    const QString system = qEnvironmentVariable("XDG_DATA_DIRS") + QStringLiteral("/applications");
    const QStringList app = CatalogueFixture::application(QStringLiteral("Found"));
    // All written before the workspace first looks for an id: GIO reads the folders once.
    const auto entry = [&app](const QString& folder, const QString& fileName) {
        return CatalogueFixture::writeEntry(folder, fileName, app);
    };
    QTest::addRow("top of the user's folder")
        << entry(home, QStringLiteral("org.dorvanquist.Top.desktop")) << "org.dorvanquist.Top" << true;
    // Below an applications folder the id joins subfolders with hyphens: sub/foo.desktop becomes
    // sub-foo.
    QTest::addRow("in a subfolder") << entry(home, QStringLiteral("sub/foo.desktop")) << "sub-foo" << true;
    QTest::addRow("two subfolders deep") << entry(home, QStringLiteral("a/b/tool.desktop")) << "a-b-tool" << true;
    QTest::addRow("subfolder of a system folder")
        << entry(system, QStringLiteral("kde/org.dorvanquist.Edit.desktop")) << "kde-org.dorvanquist.Edit" << true;
    // Writes nothing itself and relies on the sub/foo.desktop row above; the path must be tidied
    // before the id is taken from it, or the dots would end up in the id.
    QTest::addRow("path not in its plainest form")
        << home + QStringLiteral("/sub/../sub//foo.desktop") << "sub-foo" << true;
    // What a browse for a file hands over: named by its file, found again by its path.
    QTest::addRow("outside the folders, in a subfolder")
        << entry(m_folder.filePath(QStringLiteral("sub")), QStringLiteral("org.dorvanquist.Browsed.desktop"))
        << "org.dorvanquist.Browsed" << false;
    // The folder is applications-other, which starts with the same text as the real one. Matching
    // must respect whole path parts, so the entry counts as outside and its id is bar.
    QTest::addRow("beside a folder of the same name")
        << entry(home + QStringLiteral("-other"), QStringLiteral("sub/bar.desktop")) << "bar" << false;
}

// Launching looks the id up as the desktop does, so the id must be the entry's desktop file id;
// where the desktop knows the entry under no id, launching falls back to the record's path.
void TestCatalogueEntries::idIsTheDesktopFileId()
{
    QFETCH(QString, path);
    QFETCH(QString, id);
    QFETCH(bool, registered);
    CatalogueFixture fixture;

    const std::optional<ApplicationInfo> application =
        ApplicationInfo::fromEntry(path, fixture.reader, fixture.folders);

    QVERIFY(application);
    QCOMPARE(application->id, id);
    // The path is kept exactly as given, even for the row with dots in it; only the id uses a
    // tidied form.
    QCOMPARE(application->path, path);
    const std::optional<QString> found = fixture.workspace.urlForApplication(application->id);
    if (registered) {
        QVERIFY(found);
        QCOMPARE(QFileInfo(*found).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    } else {
        QCOMPARE(found, std::nullopt);
    }
}

void TestCatalogueEntries::iconComesFromTheWorkspace_data()
{
    QTest::addColumn<QString>("iconLine");
    QTest::addColumn<QColor>("colour");

    QTest::addRow("theme icon") << "Icon=dorvanquist-test-icon" << QColor(Qt::red);
    QTest::addRow("icon file") << QStringLiteral("Icon=") + m_iconFile << QColor(Qt::blue);
    // An empty line here means no Icon key is written, and the green generic icon from
    // prepareEnvironment is expected.
    QTest::addRow("no Icon: generic") << QString() << QColor(Qt::green);
}

void TestCatalogueEntries::iconComesFromTheWorkspace()
{
    QFETCH(QString, iconLine);
    QFETCH(QColor, colour);
    CatalogueFixture fixture;
    QStringList lines = CatalogueFixture::application(QStringLiteral("Drawn"));
    if (!iconLine.isEmpty()) {
        lines.append(iconLine);
    }
    // Rewritten for each row: opening for writing truncates, so no Icon line survives from the row
    // before.
    const QString path = CatalogueFixture::writeEntry(m_folder.path(), QStringLiteral("Drawn.desktop"), lines);

    const std::optional<ApplicationInfo> application =
        ApplicationInfo::fromEntry(path, fixture.reader, fixture.folders);

    QVERIFY(application && application->icon);
    QCOMPARE(CatalogueFixture::colourOf(*application->icon), colour);
}

// hashesDiffer is set just where a different hash is required. Unequal records may share a hash,
// so for the other unequal rows nothing is said about it.
void TestCatalogueEntries::equalityAndHash_data()
{
    QTest::addColumn<ApplicationInfo>("a");
    QTest::addColumn<ApplicationInfo>("b");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<bool>("hashesDiffer");

    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    const ApplicationInfo base{QStringLiteral("org.dorvanquist.App"),
                               QStringLiteral("App"),
                               QStringLiteral("/apps/org.dorvanquist.App.desktop"),
                               QIcon(pixmap)};
    // Copies base, icon included, so the result differs from base only in what change touches.
    const auto changed = [&base](auto change) {
        ApplicationInfo other = base;
        change(other);
        return other;
    };

    QTest::addRow("a copy") << base << base << true << false;
    QTest::addRow("other id") << base << changed([](auto& r) { r.id = QStringLiteral("org.dorvanquist.Other"); })
                              << false << false;
    QTest::addRow("other name") << base << changed([](auto& r) { r.name = QStringLiteral("app"); }) << false << false;
    QTest::addRow("other path") << base << changed([](auto& r) { r.path = QStringLiteral("/other.desktop"); }) << false
                                << false;
    // One side has é as U+00E9, the other e followed by U+0301. Since the two are equal, the hash
    // must also come out the same for both spellings.
    QTest::addRow("canonically equal name")
        << changed([](auto& r) { r.name = QStringLiteral("Caf\u00e9"); })
        << changed([](auto& r) { r.name = QStringLiteral("Cafe\u0301"); }) << true << false;
    // Icons have no value to compare short of drawing them: an icon equals its copies only.
    QTest::addRow("icon of the same picture")
        << base << changed([&pixmap](auto& r) { r.icon = QIcon(pixmap); }) << false << false;
    QTest::addRow("icon absent in one") << base << changed([](auto& r) { r.icon.reset(); }) << false << false;
    QTest::addRow("both icons absent") << changed([](auto& r) { r.icon.reset(); })
                                       << changed([](auto& r) { r.icon.reset(); }) << true << false;
    // No icon and an icon that draws nothing are different states, for equality and for the hash.
    QTest::addRow("absent icon against a null icon")
        << changed([](auto& r) { r.icon.reset(); }) << changed([](auto& r) { r.icon = QIcon(); }) << false << true;
    // Catches fields hashed in no fixed order.
    QTest::addRow("id and name swapped") << base << changed([](auto& r) {
        r.id = QStringLiteral("App");
        r.name = QStringLiteral("org.dorvanquist.App");
    }) << false << true;
}

void TestCatalogueEntries::equalityAndHash()
{
    QFETCH(ApplicationInfo, a);
    QFETCH(ApplicationInfo, b);
    QFETCH(bool, equal);
    QFETCH(bool, hashesDiffer);

    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    if (equal) {
        // Both sides use the same seed, 7, because equal records need equal hashes only under one
        // seed.
        QCOMPARE(qHash(a, 7), qHash(b, 7));
    }
    if (hashesDiffer) {
        QVERIFY(qHash(a, 7) != qHash(b, 7));
    }
}

DORVANQUIST_TEST_MAIN(TestCatalogueEntries)
#include "tst_catalogueentries.moc"

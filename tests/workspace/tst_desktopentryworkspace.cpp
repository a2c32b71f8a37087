/*
 * Drives DesktopEntryWorkspace through lookup by id, launching and icon drawing. initTestCase()
 * lays down the icon theme and the entries once, and the tests refer to them by id or path, so a
 * new kind of entry belongs there, with a row in the matching _data() function. Each test makes
 * its own ManualMainQueue and workspace but shares m_apps and m_bus. The result of a launch
 * arrives when the test runs the queue, while a started program reports its pid through a ready
 * file.
 */
#include "platform/linux/DesktopEntryWorkspace.h"
#include "platform/linux/ProcessTable.h"
#include "tests/fakes/ManualMainQueue.h"
#include "tests/support/TestEnvironment.h"
#include "tests/workspace/PrivateSessionBus.h"
#include "tests/workspace/TestApplications.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <memory>

// Desktop entries found, launched and drawn through GIO and Qt's icon theme, with real entries
// in the test's own XDG_DATA_HOME.
class TestDesktopEntryWorkspace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void urlForApplication_data();
    void urlForApplication();
    void openingAnEntryLaunchesItThroughGio();
    void openingRefusalsGiveTheReason_data();
    void openingRefusalsGiveTheReason();
    void openingAnExecutableStartsItWithoutAShell();
    void iconOnAWorkerThread_data();
    void iconOnAWorkerThread();

private:
    static void writeIcon(const QString& path, const QColor& color);

    std::unique_ptr<TestApplications> m_apps;
    std::unique_ptr<PrivateSessionBus> m_bus;
    QString m_iconFile;
    QString m_brokenFolderEntry;
    QString m_missingProgramEntry;
};

void TestDesktopEntryWorkspace::initTestCase()
{
    // Comes first because TestApplications has to set XDG_DATA_DIRS before GIO is first used.
    m_apps = std::make_unique<TestApplications>();
    // GIO tells the session bus about each launch; here it tells the test's own.
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY(m_bus->isConnected());

    const QString icons =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/icons/hicolor");
    QDir().mkpath(icons + QStringLiteral("/16x16/apps"));
    QFile index(icons + QStringLiteral("/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // One fixed directory of size 16 matches the 16x16 images written below and the size
    // iconOnAWorkerThread() asks for, so no scaling alters the colours.
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
    index.close();
    // The colour tells later which icon was drawn: red for the entry's theme icon, green for the
    // generic one, blue for the entry's own file.
    writeIcon(icons + QStringLiteral("/16x16/apps/dorvanquist-test-icon.png"), Qt::red);
    writeIcon(icons + QStringLiteral("/16x16/apps/application-x-executable.png"), Qt::green);
    // Offscreen there is no desktop theme to name the icon theme and where themes live.
    QIcon::setThemeSearchPaths({QFileInfo(icons).path()});
    // The search path above is the parent folder, and this name picks the theme folder inside it.
    QIcon::setThemeName(QStringLiteral("hicolor"));
    m_iconFile = m_apps->folder() + QStringLiteral("/own-icon.png");
    writeIcon(m_iconFile, Qt::blue);

    const QString exec = QStringLiteral("Exec=") + TestApplications::terminatingApp();
    // Through the trampoline the running executable is not the entry's program, so only the
    // launch itself can tie the process to the entry.
    TestApplications::writeEntry(
        QStringLiteral("org.dorvanquist.Launched.desktop"),
        {QStringLiteral("Exec=%1 %2").arg(TestApplications::trampoline(), TestApplications::terminatingApp()),
         QStringLiteral("Icon=dorvanquist-test-icon")});
    TestApplications::writeEntry(QStringLiteral("org.dorvanquist.OwnIcon.desktop"),
                                 {exec, QStringLiteral("Icon=") + m_iconFile});
    TestApplications::writeEntry(QStringLiteral("org.dorvanquist.UnknownIcon.desktop"),
                                 {exec, QStringLiteral("Icon=dorvanquist-not-in-the-theme")});
    TestApplications::writeEntry(QStringLiteral("org.dorvanquist.NoIcon.desktop"), {exec});
    TestApplications::writeEntry(QStringLiteral("vendor/tool.desktop"), {exec});
    // GIO accepts this entry, as its program exists, and fails only at the launch, when it cannot
    // change to the folder.
    m_brokenFolderEntry = TestApplications::writeEntry(QStringLiteral("org.dorvanquist.BrokenFolder.desktop"),
                                                       {exec, QStringLiteral("Path=/nonexistent/dorvanquist-folder")});
    // With its program missing, GIO gives no entry at all, so this one is refused before any
    // launch.
    m_missingProgramEntry = TestApplications::writeEntry(QStringLiteral("org.dorvanquist.MissingProgram.desktop"),
                                                         {QStringLiteral("Exec=/nonexistent/dorvanquist-program")});
}

// Runs after each data row, failed ones included, so no program is left over for the next row to
// find as a running instance.
void TestDesktopEntryWorkspace::cleanup()
{
    QVERIFY(m_apps->endAll());
}

// A failed QVERIFY marks the test as failed but returns only from this helper, so the caller
// carries on.
void TestDesktopEntryWorkspace::writeIcon(const QString& path, const QColor& color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    QVERIFY(image.save(path));
}

void TestDesktopEntryWorkspace::urlForApplication_data()
{
    QTest::addColumn<QString>("bundleIdentifier");
    QTest::addColumn<QString>("fileName");

    QTest::addRow("installed") << QStringLiteral("org.dorvanquist.Launched")
                               << QStringLiteral("org.dorvanquist.Launched.desktop");
    // A subfolder's name becomes part of the desktop file id.
    QTest::addRow("in a subfolder") << QStringLiteral("vendor-tool") << QStringLiteral("vendor/tool.desktop");
    QTest::addRow("not installed") << QStringLiteral("org.dorvanquist.Absent") << QString();
    QTest::addRow("subfolder path is no id") << QStringLiteral("vendor/tool") << QString();
    QTest::addRow("empty") << QString() << QString();
}

void TestDesktopEntryWorkspace::urlForApplication()
{
    QFETCH(QString, bundleIdentifier);
    QFETCH(QString, fileName);
    // Declared before the workspace, so it is destroyed after it.
    ManualMainQueue queue;
    DesktopEntryWorkspace workspace(queue, m_bus->connection());

    const std::optional<QString> url = workspace.urlForApplication(bundleIdentifier);
    // An empty file name in the row means that no url is expected: nullopt, not an empty string.
    if (fileName.isEmpty()) {
        QCOMPARE(url, std::nullopt);
        return;
    }
    QCOMPARE(url,
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications/")
                 + fileName);
}

void TestDesktopEntryWorkspace::openingAnEntryLaunchesItThroughGio()
{
    ManualMainQueue queue;
    DesktopEntryWorkspace workspace(queue, m_bus->connection());
    const QString id = QStringLiteral("org.dorvanquist.Launched");
    // Nothing with this id runs yet, so the instance found at the end must come from this launch.
    QVERIFY(workspace.runningApplications(id, QString()).isEmpty());
    const std::optional<QString> path = workspace.urlForApplication(id);
    QVERIFY(path);

    // Has to precede the launch, because the program learns the name of its ready file from the
    // environment it starts with.
    const QString ready = m_apps->expectReady();
    int calls = 0;
    // Starts with a text, so that nullopt below can only have come from the callback.
    std::optional<QString> error = QStringLiteral("not called");
    workspace.openApplication(*path, [&](const std::optional<QString>& e) {
        ++calls;
        error = e;
    });
    // The callback must not run inside openApplication(): the count is 0 until the queue runs,
    // then exactly 1.
    QCOMPARE(calls, 0);
    queue.runUntilIdle();
    QCOMPARE(calls, 1);
    QCOMPARE(error, std::nullopt);

    const QList<qint32> pids = m_apps->waitForReady(ready);
    // The trampoline's execv keeps the pid, so the entry's process and the program that announces
    // itself are one.
    QCOMPARE(pids.size(), 1);
    const std::optional<ProcessTable::Stat> stat = ProcessTable::stat(pids.constFirst());
    QVERIFY(stat);
    // GIO hands the application to init instead of keeping it as the test's child.
    QVERIFY(stat->parentPid != QCoreApplication::applicationPid());

    const QList<RunningApplicationPtr> instances = workspace.runningApplications(id, QString());
    QCOMPARE(instances.size(), 1);
    QCOMPARE(instances.constFirst()->processIdentifier(), pids.constFirst());
}

void TestDesktopEntryWorkspace::openingRefusalsGiveTheReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reasonMentions");

    const QString folder = m_apps->folder();
    // A file created this way has no execute permission, which is what its row needs.
    QFile plain(folder + QStringLiteral("/plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("not a program\n");
    plain.close();

    QTest::addRow("GIO cannot start the entry")
        << m_brokenFolderEntry << QStringLiteral("/nonexistent/dorvanquist-folder");
    // The reason is expected to name the entry, not the program it lacks.
    QTest::addRow("entry's program missing") << m_missingProgramEntry << m_missingProgramEntry;
    QTest::addRow("no such entry") << folder + QStringLiteral("/absent.desktop")
                                   << folder + QStringLiteral("/absent.desktop");
    QTest::addRow("file not executable") << plain.fileName() << plain.fileName();
    QTest::addRow("no such file") << folder + QStringLiteral("/absent") << folder + QStringLiteral("/absent");
    // A folder carries the execute bit too, so that bit alone must not make a path startable.
    QTest::addRow("a folder") << folder << folder;
}

void TestDesktopEntryWorkspace::openingRefusalsGiveTheReason()
{
    QFETCH(QString, path);
    QFETCH(QString, reasonMentions);
    ManualMainQueue queue;
    DesktopEntryWorkspace workspace(queue, m_bus->connection());

    int calls = 0;
    // Starts empty, the opposite of the launch tests, since here the callback has to supply a
    // reason.
    std::optional<QString> error;
    workspace.openApplication(path, [&](const std::optional<QString>& e) {
        ++calls;
        error = e;
    });
    // Even a refusal known at once is reported through the queue, not from within the call.
    QCOMPARE(calls, 0);
    queue.runUntilIdle();
    QCOMPARE(calls, 1);
    QVERIFY(error);
    QVERIFY2(error->contains(reasonMentions), qPrintable(*error));
}

void TestDesktopEntryWorkspace::openingAnExecutableStartsItWithoutAShell()
{
    // A shell would read this name as two commands, the second leaving a file behind.
    const QString folder = m_apps->folder();
    const QString program = folder + QStringLiteral("/app; touch injected");
    // A link to a real test program, so that a correct start still announces itself in the ready
    // file.
    QVERIFY(QFile::link(TestApplications::terminatingApp(), program));
    const QString previous = QDir::currentPath();
    // "touch injected" names a relative file, so the current folder decides where it would appear;
    // the last check looks in this one.
    QVERIFY(QDir::setCurrent(folder));
    ManualMainQueue queue;
    DesktopEntryWorkspace workspace(queue, m_bus->connection());

    const QString ready = m_apps->expectReady();
    std::optional<QString> error = QStringLiteral("not called");
    workspace.openApplication(program, [&](const std::optional<QString>& e) { error = e; });
    queue.runUntilIdle();
    const QList<qint32> pids = m_apps->waitForReady(ready);
    // Restored before the checks, because a failing one returns at once and would leave later
    // tests in this folder.
    QDir::setCurrent(previous);

    QCOMPARE(error, std::nullopt);
    QCOMPARE(pids.size(), 1);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/injected")));
}

void TestDesktopEntryWorkspace::iconOnAWorkerThread_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");

    // Only builds the path and does not look for the file, so it serves for the absent entry as
    // well.
    const auto entry = [](const char* id) {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications/")
            + QLatin1StringView(id) + QStringLiteral(".desktop");
    };
    const QString generic = QStringLiteral("application-x-executable");
    QTest::addRow("theme name") << entry("org.dorvanquist.Launched") << QStringLiteral("dorvanquist-test-icon")
                                << QColor(Qt::red);
    // An icon loaded from a file has no theme name, hence the empty string.
    QTest::addRow("file of its own") << entry("org.dorvanquist.OwnIcon") << QString() << QColor(Qt::blue);
    // The icon keeps the name the entry asked for although the generic image is drawn: the name
    // column and the green colour differ in origin here.
    QTest::addRow("name not in the theme")
        << entry("org.dorvanquist.UnknownIcon") << QStringLiteral("dorvanquist-not-in-the-theme") << QColor(Qt::green);
    QTest::addRow("no icon") << entry("org.dorvanquist.NoIcon") << generic << QColor(Qt::green);
    QTest::addRow("an executable") << TestApplications::terminatingApp() << generic << QColor(Qt::green);
    QTest::addRow("no such file") << entry("org.dorvanquist.Absent") << generic << QColor(Qt::green);
}

// The application scan asks for icons on a worker thread; they are drawn on the main thread.
void TestDesktopEntryWorkspace::iconOnAWorkerThread()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QColor, color);
    ManualMainQueue queue;
    DesktopEntryWorkspace workspace(queue, m_bus->connection());

    QIcon icon;
    std::unique_ptr<QThread> worker(QThread::create([&] { icon = workspace.icon(path); }));
    worker->start();
    // The main thread blocks here and runs neither the queue nor an event loop, so icon() has to
    // finish without its help. Once wait() succeeds, icon can be read without a lock.
    QVERIFY(worker->wait(30000));

    QVERIFY(!icon.isNull());
    QCOMPARE(icon.name(), name);
    // Asking for the pixmap is what draws the icon, here on the main thread.
    const QImage image = icon.pixmap(16, 16).toImage();
    QVERIFY(!image.isNull());
    // The test images are filled with one colour, so a pixel near the middle of the 16x16 stands
    // for the whole.
    QCOMPARE(image.pixelColor(8, 8), color);
}

DORVANQUIST_TEST_MAIN(TestDesktopEntryWorkspace)
#include "tst_desktopentryworkspace.moc"

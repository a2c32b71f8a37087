/*
 * Checks how PersistenceManager reads and writes its Boolean settings through a real QSettings
 * file, and which folder it picks for its rule files. The table returned by settings() drives most
 * of it: data functions build rows from the table, and test bodies call the getters and setters
 * through its member pointers. Tests that need a manager build a new one on a defaults file named
 * after the running test and row. The storage folder test compares against XDG_DATA_HOME, so it
 * depends on the main macro isolating the environment first.
 */
#include "core/storage/PersistenceManager.h"
#include "platform/linux/QSettingsUserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One row per setting. The member pointers let a single loop call a different getter or setter
// each time, and whenAbsent is what the getter must return while the key is not in the file.
struct Setting
{
    QString key;
    bool whenAbsent;
    bool (PersistenceManager::*read)() const;
    void (PersistenceManager::*write)(bool);
};

const QList<Setting>& settings()
{
    // Built on the first call and kept until the process ends, so a reference to an element, as
    // the setter test holds, stays valid.
    static const QList<Setting> all{
        {QStringLiteral("showNotifications"),
         true,
         &PersistenceManager::showNotifications,
         &PersistenceManager::setShowNotifications},
        {QStringLiteral("monitoringEnabled"),
         true,
         &PersistenceManager::monitoringEnabled,
         &PersistenceManager::setMonitoringEnabled},
        {QStringLiteral("wifiMonitoringEnabled"),
         true,
         &PersistenceManager::wifiMonitoringEnabled,
         &PersistenceManager::setWifiMonitoringEnabled},
        {QStringLiteral("launchAtLogin"),
         false,
         &PersistenceManager::launchAtLogin,
         &PersistenceManager::setLaunchAtLogin},
    };
    return all;
}

} // namespace

// The four settings on a real defaults file, and where the rule files go by default.
class TestPersistenceSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderNameSeparatesTestProcesses();
    void systemStorageFolderLiesInTheUsersDataFolder_data();
    void systemStorageFolderLiesInTheUsersDataFolder();
    void absentSettingsTakeTheirDefaults();
    void handWrittenSettingReads_data();
    void handWrittenSettingReads();
    void settersStoreBooleansThatSurviveAReload_data();
    void settersStoreBooleansThatSurviveAReload();

private:
    // A file of its own for each test and row: QSettings caches files by name, and a rewrite
    // within the same millisecond and of the same size would read as the cached content.
    QString defaultsPath() const
    {
        // The row "showNotifications=false" of handWrittenSettingReads gives
        // "handWrittenSettingReads-showNotifications_false.conf". A test without rows has no data
        // tag, so its name ends in "-.conf".
        const QString name = QString::fromLatin1(QTest::currentTestFunction()) + u'-'
            + QString::fromLatin1(QTest::currentDataTag()).replace(u'=', u'_');
        return m_folder.filePath(name + QStringLiteral(".conf"));
    }

    // Created with the test object, after isolate() has set TMPDIR, so it lies inside the
    // process's own temporary root.
    QTemporaryDir m_folder;
};

void TestPersistenceSettings::folderNameSeparatesTestProcesses()
{
    // The process number enters the name only under test, which keeps test processes running side
    // by side in separate folders. With false it is ignored.
    QCOMPARE(PersistenceManager::storageFolderName(true, 731), QStringLiteral("Dorvanquist-Tests-731"));
    QCOMPARE(PersistenceManager::storageFolderName(false, 731), QStringLiteral("Dorvanquist"));
}

void TestPersistenceSettings::systemStorageFolderLiesInTheUsersDataFolder_data()
{
    QTest::addColumn<QByteArray>("testConfiguration"); // null: not in the environment
    QTest::addColumn<QString>("folderName");
    // The storageFolderName() overload without arguments is given no number, so the expected name
    // uses this process's own id.
    const QString underTest =
        QStringLiteral("Dorvanquist-Tests-") + QString::number(QCoreApplication::applicationPid());
    QTest::addRow("plain run") << QByteArray() << QStringLiteral("Dorvanquist");
    QTest::addRow("under test") << QByteArray("/tmp/whatever.xctestconfiguration") << underTest;
    // An empty QByteArray is not null, so the variable is set to an empty value. The row expects
    // its mere presence to count as being under test.
    QTest::addRow("under test, empty value") << QByteArray("") << underTest;
}

void TestPersistenceSettings::systemStorageFolderLiesInTheUsersDataFolder()
{
    QFETCH(QByteArray, testConfiguration);
    QFETCH(QString, folderName);
    const char* variable = "XCTestConfigurationFilePath";
    if (!testConfiguration.isNull()) {
        qputenv(variable, testConfiguration);
    }
    // A failing QCOMPARE or QVERIFY returns from the function early. The guard still clears the
    // variable then, so it cannot leak into the next row or test.
    const auto unset = qScopeGuard([variable] { qunsetenv(variable); });
    QCOMPARE(PersistenceManager::storageFolderName(), folderName);

    QSettingsUserDefaults defaults(defaultsPath());
    PersistenceManager manager(defaults);
    // isolate() sets XDG_DATA_HOME to home/.local/share below the root, so a plain run expects
    // <root>/home/.local/share/Dorvanquist.
    const QString expected = qEnvironmentVariable("XDG_DATA_HOME") + u'/' + folderName;
    // This has to precede the recursive removal below: if the path is outside the test root, the
    // test returns here and deletes nothing.
    QVERIFY(expected.startsWith(TestEnvironment::root()));
    QCOMPARE(manager.storageDirectory(), expected);
    QVERIFY(QFileInfo(expected).isDir());
    // Saving an empty set must still create the file, which shows that rule files really land in
    // this folder.
    manager.saveWiFiBindings({});
    QVERIFY(QFile::exists(expected + QStringLiteral("/wifi-bindings.json")));
    // Both rows under test use the same folder name, so without the removal the second would find
    // the folder and file left by the first.
    QVERIFY(QDir(expected).removeRecursively());
}

void TestPersistenceSettings::absentSettingsTakeTheirDefaults()
{
    QSettingsUserDefaults defaults(defaultsPath());
    PersistenceManager manager(defaults);
    for (const Setting& setting : settings()) {
        QCOMPARE((manager.*setting.read)(), setting.whenAbsent);
    }
    // Getters answer with the default without storing it, so reading alone must not create the
    // file.
    QVERIFY(!QFile::exists(defaultsPath()));
}

void TestPersistenceSettings::handWrittenSettingReads_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("expected");
    // Four spellings for each of the four settings give 16 rows. For each setting, two of them
    // expect the opposite of its default, so a getter that ignored the file would fail.
    for (const Setting& setting : settings()) {
        const QByteArray key = setting.key.toLatin1();
        QTest::addRow("%s=false", key.constData()) << setting.key << QByteArray("false") << false;
        QTest::addRow("%s=true", key.constData()) << setting.key << QByteArray("true") << true;
        QTest::addRow("%s=0", key.constData()) << setting.key << QByteArray("0") << false;
        QTest::addRow("%s=1", key.constData()) << setting.key << QByteArray("1") << true;
    }
    // Text and other numbers count as absent for the three settings read as Booleans...
    QTest::addRow("showNotifications=hello") << QStringLiteral("showNotifications") << QByteArray("hello") << true;
    QTest::addRow("monitoringEnabled=hello") << QStringLiteral("monitoringEnabled") << QByteArray("hello") << true;
    QTest::addRow("wifiMonitoringEnabled=hello")
        << QStringLiteral("wifiMonitoringEnabled") << QByteArray("hello") << true;
    // An empty value also falls back to the default, true here, whereas the same text for
    // launchAtLogin reads as false.
    QTest::addRow("monitoringEnabled=") << QStringLiteral("monitoringEnabled") << QByteArray("") << true;
    QTest::addRow("wifiMonitoringEnabled=2") << QStringLiteral("wifiMonitoringEnabled") << QByteArray("2") << true;
    // ...while launchAtLogin takes the plain truth of the value.
    QTest::addRow("launchAtLogin=2") << QStringLiteral("launchAtLogin") << QByteArray("2") << true;
    QTest::addRow("launchAtLogin=") << QStringLiteral("launchAtLogin") << QByteArray("") << false;
}

void TestPersistenceSettings::handWrittenSettingReads()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, written);
    QFETCH(bool, expected);
    QFile file(defaultsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // QSettings keeps keys that have no group under [General] in an INI file, so the key is later
    // looked up by its bare name. The file has to be complete before the defaults object opens it.
    file.write("[General]\n" + key.toLatin1() + '=' + written + '\n');
    file.close();

    QSettingsUserDefaults defaults(defaultsPath());
    PersistenceManager manager(defaults);
    for (const Setting& setting : settings()) {
        // Settings other than the written one must keep their defaults, which catches a getter
        // that reads the wrong key.
        QCOMPARE((manager.*setting.read)(), setting.key == key ? expected : setting.whenAbsent);
    }
}

void TestPersistenceSettings::settersStoreBooleansThatSurviveAReload_data()
{
    // The row carries an index into settings(), through which the test reaches the key, getter and
    // setter together.
    QTest::addColumn<int>("index");
    for (int index = 0; index < settings().size(); ++index) {
        QTest::addRow("%s", settings().at(index).key.toLatin1().constData()) << index;
    }
}

void TestPersistenceSettings::settersStoreBooleansThatSurviveAReload()
{
    QFETCH(int, index);
    const Setting& setting = settings().at(index);
    QSettingsUserDefaults defaults(defaultsPath());
    PersistenceManager manager(defaults);

    // The opposite of the default goes first, since a lost write would then show. For
    // launchAtLogin that is true, then false; the second write must replace the stored value, not
    // merely match the default.
    for (bool value : {!setting.whenAbsent, setting.whenAbsent}) {
        (manager.*setting.write)(value);
        QCOMPARE((manager.*setting.read)(), value);
        // Looks at the stored value itself, past the getter, which could hide a wrong key or type.
        QCOMPARE(manager.userDefaults().object(setting.key), QVariant(value));

        QSettingsUserDefaults reloadedDefaults(defaultsPath());
        // The value must come back as a real Boolean, not as text such as "true" that a getter
        // might convert.
        QCOMPARE(reloadedDefaults.object(setting.key).typeId(), int(QMetaType::Bool));
        PersistenceManager reloaded(reloadedDefaults);
        for (const Setting& other : settings()) {
            QCOMPARE((reloaded.*other.read)(), other.key == setting.key ? value : other.whenAbsent);
        }
    }
}

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file.
DORVANQUIST_TEST_GUILESS_MAIN(TestPersistenceSettings)
#include "tst_persistencesettings.moc"

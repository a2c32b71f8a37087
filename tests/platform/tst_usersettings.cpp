/*
 * Checks QSettingsUserDefaults against real files: where the default file lies, which kind a value
 * has after a reload, and what the two Boolean reads make of text written by hand. Apart from the
 * first test, each names its own file inside one temporary folder, so values do not leak from one
 * test or data row into another.
 */
#include "platform/linux/QSettingsUserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The user defaults on a real QSettings file: values keep their kind across a reload, and the
// Boolean reads accept what the program stores and what a person may type into the file.
class TestUserSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultFileLivesInTheUsersConfigFolder();
    void valuesKeepTheirKindAcrossAReload();
    void booleanReadsOfHandWrittenValues_data();
    void booleanReadsOfHandWrittenValues();
    void absentKeyReadsAsNothing();

private:
    QTemporaryDir m_folder;
};

void TestUserSettings::defaultFileLivesInTheUsersConfigFolder()
{
    QSettingsUserDefaults defaults;
    // The expected folder comes from XDG_CONFIG_HOME, so the variable must be set before this test
    // runs.
    QCOMPARE(defaults.fileName(),
             qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Dorvanquist/Dorvanquist.conf"));
}

void TestUserSettings::valuesKeepTheirKindAcrossAReload()
{
    const QString path = m_folder.filePath(QStringLiteral("reload.conf"));
    const QByteArray bytes("[{\"id\":\"A\"}]");
    {
        // The writer is destroyed at the end of this scope, so the reads below cannot lean on
        // values kept in that object.
        QSettingsUserDefaults defaults(path);
        defaults.set(QStringLiteral("showNotifications"), false);
        defaults.set(QStringLiteral("deviceAppBindings"), bytes);
        defaults.set(QStringLiteral("text"), QStringLiteral("hello"));
    }
    QSettingsUserDefaults reloaded(path);
    // An INI file holds only text, so the type id shows that a Boolean comes back as a Boolean and
    // not as the string false.
    QCOMPARE(reloaded.object(QStringLiteral("showNotifications")).typeId(), int(QMetaType::Bool));
    QCOMPARE(reloaded.boolean(QStringLiteral("showNotifications")), std::optional<bool>(false));
    QCOMPARE(reloaded.data(QStringLiteral("deviceAppBindings")), std::optional<QByteArray>(bytes));
    QCOMPARE(reloaded.object(QStringLiteral("text")).toString(), QStringLiteral("hello"));
    // A string must not pass for bytes, although both end up as text in the file.
    QVERIFY(!reloaded.data(QStringLiteral("text")).has_value());

    reloaded.remove(QStringLiteral("showNotifications"));
    QVERIFY(!QSettingsUserDefaults(path).object(QStringLiteral("showNotifications")).isValid());
}

void TestUserSettings::booleanReadsOfHandWrittenValues_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("boolean"); // -1: counts as absent
    // What plainBool gives, which has no way to say absent: 2 and yes read as true here while
    // boolean refuses both.
    QTest::addColumn<bool>("plain");
    QTest::addRow("true") << QByteArray("true") << 1 << true;
    QTest::addRow("false") << QByteArray("false") << 0 << false;
    QTest::addRow("one") << QByteArray("1") << 1 << true;
    QTest::addRow("zero") << QByteArray("0") << 0 << false;
    QTest::addRow("two is no Boolean") << QByteArray("2") << -1 << true;
    QTest::addRow("text") << QByteArray("hello") << -1 << false;
    QTest::addRow("off") << QByteArray("off") << -1 << false;
    QTest::addRow("no") << QByteArray("no") << -1 << false;
    QTest::addRow("yes") << QByteArray("yes") << -1 << true;
    QTest::addRow("capitalised TRUE is text") << QByteArray("TRUE") << -1 << true;
    QTest::addRow("empty") << QByteArray("") << -1 << false;
}

void TestUserSettings::booleanReadsOfHandWrittenValues()
{
    QFETCH(QByteArray, written);
    QFETCH(int, boolean);
    QFETCH(bool, plain);
    // The row's tag becomes the file name, so each tag must be unique and usable as one.
    const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // QSettings keeps keys without a group under General, so the key is found by its bare name.
    file.write("[General]\nmonitoringEnabled=" + written + "\n");
    file.close();

    QSettingsUserDefaults defaults(path);
    const std::optional<bool> read = defaults.boolean(QStringLiteral("monitoringEnabled"));
    QCOMPARE(read.has_value() ? int(*read) : -1, boolean);
    QCOMPARE(defaults.plainBool(QStringLiteral("monitoringEnabled")), plain);
}

void TestUserSettings::absentKeyReadsAsNothing()
{
    QSettingsUserDefaults defaults(m_folder.filePath(QStringLiteral("empty.conf")));
    QVERIFY(!defaults.object(QStringLiteral("launchAtLogin")).isValid());
    QVERIFY(!defaults.boolean(QStringLiteral("launchAtLogin")).has_value());
    QVERIFY(!defaults.data(QStringLiteral("deviceAppBindings")).has_value());
    QCOMPARE(defaults.plainBool(QStringLiteral("launchAtLogin")), false);
}

DORVANQUIST_TEST_GUILESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"

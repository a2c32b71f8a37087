/*
 * Drives the General settings tab against a ViewFixture, whose stored defaults, job queue,
 * application state, login item and opened links the tests read back. A test stores settings
 * first, builds the view from fixture.environment(), clicks switches found by object name, and
 * then compares what reached the store, the state or the disk. Writes to the store are checked
 * straight after a click, while changes to the monitoring flags appear after
 * fixture.queue.runUntilIdle(). Tests with several cases take their rows from the matching _data
 * slot, which QTest calls first.
 */
#include "tests/menubar/PanelFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewFixture.h"
#include "ui/menubar/MenuBarView.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/toolkit/FilledCircle.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/ToggleSwitch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Runs parallel to switchIdentifiers: the key at an index belongs to the switch at the same index.
// launchAtLogin has to stay first, because aChangeWritesOnlyItsOwnKey_data expects the entry at
// index 0 to be the one that starts off.
const QStringList settingKeys = {QStringLiteral("launchAtLogin"),
                                 QStringLiteral("showNotifications"),
                                 QStringLiteral("monitoringEnabled"),
                                 QStringLiteral("wifiMonitoringEnabled")};
// This order is also the order of the lists switchStates returns, so the expected lists in the
// tests read as launch at login, notifications, USB monitoring, Wi-Fi monitoring.
const QStringList switchIdentifiers = {QStringLiteral("LaunchAtLoginToggle"),
                                       QStringLiteral("ShowNotificationsToggle"),
                                       QStringLiteral("MonitoringEnabledToggle"),
                                       QStringLiteral("WiFiMonitoringEnabledToggle")};

// Gives null when the view has no ToggleSwitch of that object name. click checks for that; code
// that uses the result directly relies on the switch being there.
ToggleSwitch* toggle(const QWidget& view, const QString& identifier)
{
    return view.findChild<ToggleSwitch*>(identifier);
}

QList<bool> switchStates(const QWidget& view)
{
    QList<bool> states;
    for (const QString& identifier : switchIdentifiers) {
        ToggleSwitch* control = toggle(view, identifier);
        // An absent switch reads as off, so a row that expects true is what shows that the switch
        // exists.
        states.append(control && control->isChecked());
    }
    return states;
}

// The keys the view has stored, with their values.
QVariantMap storedSettings(const ViewFixture& fixture)
{
    QVariantMap stored;
    for (const QString& key : settingKeys) {
        // An invalid QVariant means nothing is stored under the key. Leaving such keys out lets a
        // comparison tell a setting that was never written from one written as false.
        if (const QVariant value = fixture.defaults.object(key); value.isValid()) {
            stored.insert(key, value);
        }
    }
    return stored;
}

// A click where the user clicks, so only what a click does is tested.
void click(ToggleSwitch* control)
{
    // QVERIFY returns from this helper and not from the test that called it. The failure is
    // recorded, and the caller goes on to its next line.
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

QString labelText(const QWidget& view, const QString& identifier)
{
    auto* label = view.findChild<QLabel*>(identifier);
    // The placeholder turns an absent label into a readable comparison failure, such as "<no label
    // BuildValue>", instead of a null dereference.
    return label ? label->text() : QStringLiteral("<no label %1>").arg(identifier);
}

// Without an argument the support address is empty, which is the case where the view has no Help
// section.
BundleInfo bundle(const QString& supportAddress = {})
{
    return BundleInfo{QStringLiteral("0.1.0"), QStringLiteral("1"), supportAddress};
}

QString picturePath(const QString& name)
{
    const QString folder = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("pictures"));
    // mkpath also succeeds when the folder is already there, so each picture can ask for it again.
    // If the folder cannot be made, the caller notices when saving the image fails.
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

} // namespace

// QTest runs a slot once for each row its _data slot adds. Each run builds its own ViewFixture and
// view as locals, and a view is declared after its fixture so that it is destroyed first.
class TestGeneralSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seedsTheSwitchesFromTheStoredSettings_data();
    void seedsTheSwitchesFromTheStoredSettings();
    void openingTheTabWritesNothing();
    void aChangeWritesOnlyItsOwnKey_data();
    void aChangeWritesOnlyItsOwnKey();
    void monitoringSwitchSetsTheFlagAfterTheWrite_data();
    void monitoringSwitchSetsTheFlagAfterTheWrite();
    void launchAtLoginRegistersAndUnregisters();
    void refusedLoginItemOnlyPrints_data();
    void refusedLoginItemOnlyPrints();
    void aboutShowsVersionAndBuildVerbatim_data();
    void aboutShowsVersionAndBuildVerbatim();
    void helpWritesToTheSupportAddress_data();
    void helpWritesToTheSupportAddress();
    void writesPicturesOfTheTab();
};

void TestGeneralSettings::seedsTheSwitchesFromTheStoredSettings_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QList<bool>>("expected");
    // With nothing stored, launch at login is off and the other three are on. The later rows
    // change these defaults just for the keys they store.
    QTest::addRow("first start") << QVariantMap{} << QList<bool>{false, true, true, true};
    // Text is not read as a switch value: "off" under monitoringEnabled leaves the default, on, in
    // force.
    QTest::addRow("a text under monitoringEnabled")
        << QVariantMap{{QStringLiteral("monitoringEnabled"), QStringLiteral("off")}}
        << QList<bool>{false, true, true, true};
    QTest::addRow("all stored off") << QVariantMap{{QStringLiteral("launchAtLogin"), false},
                                                   {QStringLiteral("showNotifications"), false},
                                                   {QStringLiteral("monitoringEnabled"), false},
                                                   {QStringLiteral("wifiMonitoringEnabled"), false}}
                                    << QList<bool>{false, false, false, false};
    QTest::addRow("launch at login stored on")
        << QVariantMap{{QStringLiteral("launchAtLogin"), true}} << QList<bool>{true, true, true, true};
    // Numbers do count as values: 0 gives off and 1 gives on. launchAtLogin is not stored here and
    // keeps its default, so the result is off, off, on, off.
    QTest::addRow("numbers 0 and 1") << QVariantMap{{QStringLiteral("showNotifications"), 0},
                                                    {QStringLiteral("monitoringEnabled"), 1},
                                                    {QStringLiteral("wifiMonitoringEnabled"), 0}}
                                     << QList<bool>{false, false, true, false};
}

void TestGeneralSettings::seedsTheSwitchesFromTheStoredSettings()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QList<bool>, expected);
    ViewFixture fixture;
    // The values go in before the view is built, because the switches are compared right after
    // construction, with no event or queued job run in between.
    for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry) {
        fixture.defaults.set(entry.key(), entry.value());
    }
    GeneralSettingsView view(fixture.environment(), bundle());
    QCOMPARE(switchStates(view), expected);
    for (const QString& identifier : switchIdentifiers) {
        // Checks that a screen reader has a name to announce for the switch. The comparison above
        // does not prove that a switch expected to be off exists, so this line also depends on
        // finding it.
        QVERIFY2(!toggle(view, identifier)->accessibleName().isEmpty(), qPrintable(identifier));
    }
}

void TestGeneralSettings::openingTheTabWritesNothing()
{
    ViewFixture fixture;
    // A value the view cannot use as a switch state has to survive as it is. If opening the tab
    // tidied it into a boolean, the comparison below would fail.
    fixture.defaults.set(QStringLiteral("monitoringEnabled"), QStringLiteral("off"));
    // A seed that reached the change action would register the login item.
    fixture.defaults.set(QStringLiteral("launchAtLogin"), true);
    // The whole window is used and really shown with the General tab in front, so code that runs
    // on a tab change or on showing is covered as well as the constructor.
    SettingsWindow window(fixture.environment());
    window.view()->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("GeneralTab")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Runs jobs that opening may have queued, so that a delayed write or flag change would be seen
    // by the checks below.
    fixture.queue.runUntilIdle();
    QCOMPARE(storedSettings(fixture),
             (QVariantMap{{QStringLiteral("monitoringEnabled"), QStringLiteral("off")},
                          {QStringLiteral("launchAtLogin"), true}}));
    // launchAtLogin is stored as on, yet no entry file may appear: showing the setting is not the
    // same as applying it.
    QVERIFY(!QFileInfo::exists(fixture.loginItem.entryPath()));
    // The sum of both counters is zero only if neither kind of evaluation pass ran, as passes are
    // counted upwards.
    QCOMPARE(fixture.evaluator.usbPasses + fixture.evaluator.wifiPasses, 0);
    QVERIFY(fixture.state.isMonitoring());
    QVERIFY(fixture.state.isWiFiMonitoring());
}

void TestGeneralSettings::aChangeWritesOnlyItsOwnKey_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("changedTo");
    // One index reads both lists, so they must have the same length.
    for (qsizetype index = 0; index < settingKeys.size(); ++index) {
        // The last column is the state after the first click. Launch at login starts off and
        // becomes true; the other three start on and become false.
        QTest::addRow("%s", qPrintable(settingKeys.at(index)))
            << switchIdentifiers.at(index) << settingKeys.at(index) << (index == 0);
    }
}

void TestGeneralSettings::aChangeWritesOnlyItsOwnKey()
{
    QFETCH(QString, identifier);
    QFETCH(QString, key);
    QFETCH(bool, changedTo);
    ViewFixture fixture;
    GeneralSettingsView view(fixture.environment(), bundle());
    view.show();
    click(toggle(view, identifier));
    // Compared before any queued job runs, so the write has to happen within the click. The map
    // holds one key, so a write to any of the other three settings fails here too.
    QCOMPARE(storedSettings(fixture), (QVariantMap{{key, changedTo}}));
    // QVariant compares numbers of different types by value, so a stored 1 would equal true above.
    // The type is therefore checked separately.
    QCOMPARE(fixture.defaults.object(key).typeId(), QMetaType::Bool);
    click(toggle(view, identifier));
    fixture.queue.runUntilIdle();
    // Back at its first state, the setting stays stored with an explicit value. For
    // showNotifications the steps are nothing stored, false, then true.
    QCOMPARE(storedSettings(fixture), (QVariantMap{{key, !changedTo}}));
    QCOMPARE(toggle(view, identifier)->isChecked(), !changedTo);
}

void TestGeneralSettings::monitoringSwitchSetsTheFlagAfterTheWrite_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("usb");
    QTest::addColumn<QColor>("dotAfter");
    // Turning USB monitoring off turns the panel's dot orange. In the next row Wi-Fi monitoring
    // goes off while USB stays on, and the dot stays green.
    QTest::addRow("USB") << QStringLiteral("MonitoringEnabledToggle") << true << NamedColors::orange();
    QTest::addRow("Wi-Fi") << QStringLiteral("WiFiMonitoringEnabledToggle") << false << NamedColors::green();
}

void TestGeneralSettings::monitoringSwitchSetsTheFlagAfterTheWrite()
{
    QFETCH(QString, identifier);
    QFETCH(bool, usb);
    QFETCH(QColor, dotAfter);
    ViewFixture fixture;
    // Declared before the panel that is given it, so it is destroyed after the panel.
    RecordingApplication application;
    // The panel is built on the same fixture.state whose flags are read below. Its dot thus shows
    // whether a change made in the settings view reaches another view.
    MenuBarView panel(fixture.state,
                      MenuBarView::Services{
                          fixture.usbMonitor,
                          [&fixture]() -> BindingEvaluating& { return fixture.evaluator; },
                          application,
                          [] {},
                      });
    auto* dot = panel.findChild<FilledCircle*>(QStringLiteral("monitoringDot"));
    QVERIFY(dot);
    QCOMPARE(dot->color(), NamedColors::green());
    // Reads the state anew at each call, so the same lambda serves before and after the queue has
    // run.
    auto flag = [&] { return usb ? fixture.state.isMonitoring() : fixture.state.isWiFiMonitoring(); };
    // Listening starts before the settings view exists, so a change signalled while the view is
    // being built would also be counted by the check for zero below.
    QSignalSpy flagChanges(&fixture.state, usb ? &AppState::isMonitoringChanged : &AppState::isWiFiMonitoringChanged);

    GeneralSettingsView view(fixture.environment(), bundle());
    view.show();
    click(toggle(view, identifier));
    // Stored at once; the flag follows in the queued job.
    QCOMPARE(usb ? fixture.persistence.monitoringEnabled() : fixture.persistence.wifiMonitoringEnabled(), false);
    QVERIFY(flag());
    QCOMPARE(flagChanges.count(), 0);
    fixture.queue.runUntilIdle();
    QVERIFY(!flag());
    // Exactly one signal: the job neither sets the flag silently nor announces the change twice.
    QCOMPARE(flagChanges.count(), 1);
    QCOMPARE(dot->color(), dotAfter);

    click(toggle(view, identifier));
    fixture.queue.runUntilIdle();
    QVERIFY(flag());
    QCOMPARE(dot->color(), NamedColors::green());
    // Switching monitoring off and on again starts no evaluation pass by itself.
    QCOMPARE(fixture.evaluator.usbPasses + fixture.evaluator.wifiPasses, 0);
}

void TestGeneralSettings::launchAtLoginRegistersAndUnregisters()
{
    ViewFixture fixture;
    // Capturing starts before the view is built, so a message printed during construction would
    // show up in the final check too.
    ConsoleCapture console;
    GeneralSettingsView view(fixture.environment(), bundle());
    view.show();
    ToggleSwitch* launchAtLogin = toggle(view, QStringLiteral("LaunchAtLoginToggle"));
    click(launchAtLogin);
    // The queue is not run in this test, so the entry has to be written and removed within the
    // clicks themselves.
    QFile entry(fixture.loginItem.entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(entry.readAll()), fixture.loginItem.entryText());
    // The file is closed before the second click has it removed. exists() below asks by file name
    // and works on a closed file.
    entry.close();
    click(launchAtLogin);
    QVERIFY(!entry.exists());
    // Switching off stores false; it does not remove the key.
    QCOMPARE(fixture.defaults.object(QStringLiteral("launchAtLogin")), QVariant(false));
    QCOMPARE(console.lines(), QStringList());
}

void TestGeneralSettings::refusedLoginItemOnlyPrints_data()
{
    QTest::addColumn<bool>("storedOn");
    QTest::addColumn<QString>("failure");
    // The stored state decides what the click attempts: from off it registers, from on it
    // unregisters. %1 becomes the entry's path. The second row stops after the colon, which leaves
    // the reason for the failed removal open.
    QTest::addRow("register refused") << false << QStringLiteral("Could not write %1: Filename refers to a directory");
    QTest::addRow("unregister refused") << true << QStringLiteral("Could not remove %1: ");
}

// CI runs as root, so the refusal is a folder where the entry should be.
void TestGeneralSettings::refusedLoginItemOnlyPrints()
{
    QFETCH(bool, storedOn);
    QFETCH(QString, failure);
    ViewFixture fixture;
    fixture.defaults.set(QStringLiteral("launchAtLogin"), storedOn);
    const QString entryPath = fixture.loginItem.entryPath();
    // The subfolder keeps the folder in the way from being empty, so it cannot be removed as an
    // empty directory either.
    QVERIFY(QDir().mkpath(QDir(entryPath).filePath(QStringLiteral("occupied"))));
    ConsoleCapture console;
    GeneralSettingsView view(fixture.environment(), bundle());
    view.show();
    click(toggle(view, QStringLiteral("LaunchAtLoginToggle")));
    const QStringList lines = console.lines();
    // A refusal is reported once, as a single line.
    QCOMPARE(lines.size(), 1);
    const QString expected = QStringLiteral("Failed to update login item: ") + failure.arg(entryPath);
    QVERIFY2(lines.first().startsWith(expected) && lines.first().size() >= expected.size(), qPrintable(lines.first()));
    // The switch and the stored value keep the user's choice even though the login item was
    // refused. In the first row both end up on while no entry file was written.
    QCOMPARE(toggle(view, QStringLiteral("LaunchAtLoginToggle"))->isChecked(), !storedOn);
    QCOMPARE(fixture.defaults.object(QStringLiteral("launchAtLogin")), QVariant(!storedOn));
    QVERIFY(QFileInfo(entryPath).isDir());
}

void TestGeneralSettings::aboutShowsVersionAndBuildVerbatim_data()
{
    QTest::addColumn<BundleInfo>("info");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("build");
    QTest::addRow("as built") << BundleInfo{QStringLiteral("0.1.0"), QStringLiteral("42"), {}} << "0.1.0"
                              << "42";
    // An empty BundleInfo still gives the labels something to show: version 1.0.0 and build 1.
    QTest::addRow("none given") << BundleInfo{} << "1.0.0"
                                << "1";
    QTest::addRow("markup stays text") << BundleInfo{QStringLiteral("2.0 <b>beta</b>"), QStringLiteral("v7"), {}}
                                       << "2.0 <b>beta</b>"
                                       << "v7";
    // Compares what BundleInfo::main() reports with the values the build passes in through the two
    // macros.
    QTest::addRow("compiled in") << BundleInfo::main() << QStringLiteral(DORVANQUIST_EXPECTED_VERSION)
                                 << QStringLiteral(DORVANQUIST_EXPECTED_BUILD);
}

void TestGeneralSettings::aboutShowsVersionAndBuildVerbatim()
{
    QFETCH(BundleInfo, info);
    QFETCH(QString, version);
    QFETCH(QString, build);
    ViewFixture fixture;
    GeneralSettingsView view(fixture.environment(), info);
    QCOMPARE(labelText(view, QStringLiteral("VersionValue")), version);
    QCOMPARE(labelText(view, QStringLiteral("BuildValue")), build);
    // text() returns the same string whether or not the label renders markup, so the format has to
    // be checked as well. With QLabel's default, AutoText, "2.0 <b>beta</b>" could be drawn in
    // bold.
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("VersionValue"))->textFormat(), Qt::PlainText);
}

void TestGeneralSettings::helpWritesToTheSupportAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("link");
    QTest::addRow("an address") << "support@example.org" << QUrl(QStringLiteral("mailto:support@example.org"));
    QTest::addRow("none") << "" << QUrl();
    // An address made of blanks counts as no address, just like the empty one above.
    QTest::addRow("only blanks") << "  " << QUrl();
}

void TestGeneralSettings::helpWritesToTheSupportAddress()
{
    QFETCH(QString, address);
    QFETCH(QUrl, link);
    ViewFixture fixture;
    GeneralSettingsView view(fixture.environment(), bundle(address));
    auto* help = view.findChild<QGroupBox*>(QStringLiteral("HelpSection"));
    auto* contact = view.findChild<QToolButton*>(QStringLiteral("ContactSupportLink"));
    // An empty link stands for the rows without a usable address. There the whole section has to
    // be absent, not merely disabled.
    if (link.isEmpty()) {
        QVERIFY(!help);
        QVERIFY(!contact);
        return;
    }
    QVERIFY(help);
    QCOMPARE(help->title(), QStringLiteral("Help"));
    QVERIFY(contact);
    QCOMPARE(contact->text(), QStringLiteral("Contact Support"));
    QVERIFY(!contact->icon().isNull());
    view.show();
    QTest::mouseClick(contact, Qt::LeftButton);
    // Comparing the whole list also proves that one click opens one link.
    QCOMPARE(fixture.openedUrls, QList<QUrl>{link});
}

void TestGeneralSettings::writesPicturesOfTheTab()
{
    ViewFixture fixture;
    GeneralSettingsView view(fixture.environment(), bundle(QStringLiteral("support@example.org")));
    // A fixed size makes the two pictures comparable: a difference between them then comes from
    // what is drawn and not from the layout.
    view.resize(650, 470);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage firstStart = view.grab().toImage();
    QVERIFY(firstStart.save(picturePath(QStringLiteral("general-first-start.png"))));
    for (const QString& identifier : switchIdentifiers) {
        click(toggle(view, identifier));
    }
    fixture.queue.runUntilIdle();
    // One click on each switch inverts the first-start states, from off, on, on, on to on, off,
    // off, off.
    QCOMPARE(switchStates(view), (QList<bool>{true, false, false, false}));
    const QImage changed = view.grab().toImage();
    // Shows that the new states are visible on screen, which isChecked() alone cannot prove.
    QVERIFY(changed != firstStart);
    QVERIFY(changed.save(picturePath(QStringLiteral("general-changed.png"))));
    // The asterisk is just part of the printed hint; no file of that name is made.
    qInfo("General tab pictures: %s", qPrintable(picturePath(QStringLiteral("general-*.png"))));
}

DORVANQUIST_TEST_MAIN(TestGeneralSettings)
#include "tst_generalsettings.moc"

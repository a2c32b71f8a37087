/*
 * Drives the Wi-Fi rule sheet, AddWiFiRuleView, against a fake state and checks its network
 * section, its SSID field and the rule it stores in wifi-bindings.json. Showing the sheet copies
 * the joined network's name into the field; from then on the row follows the state while the field
 * keeps its own text, and the row counts as selected when the two are equal. Saving reads the
 * field, strips blanks from its ends and adds a rule. Tests that need a prefilled field set the
 * network on the fixture before the sheet is shown; the others type or set the text themselves.
 */
#include "tests/addsheets/AddSheetTest.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/AddWiFiRuleView.h"
#include "ui/editors/WiFiNetworkSelectionRow.h"
#include "ui/toolkit/RoundedPanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThreadPool>

using namespace AddSheetTest;

namespace {

// Uses the text for the first two members and one fixed third member, so networks made here differ
// in their text and in nothing else.
WiFiNetwork network(const QString& ssid)
{
    return WiFiNetwork{ssid, ssid, QStringLiteral("aa:bb:cc:dd:ee:ff")};
}

QLineEdit* ssidField(const AddWiFiRuleView& sheet)
{
    return sheet.findChild<QLineEdit*>(QStringLiteral("SSIDTextField"));
}

// The current network's row as the user sees it, or nothing when it is not shown.
WiFiNetworkSelectionRow* shownRow(const AddWiFiRuleView& sheet)
{
    auto* row = sheet.findChild<WiFiNetworkSelectionRow*>();
    // Gives null both when there is no row and when the row is hidden, so a test can use it as a
    // plain yes or no. A caller that goes on to use the pointer relies on a network being joined.
    return row && row->isVisibleTo(&sheet) ? row : nullptr;
}

bool notConnectedBoxShown(const AddWiFiRuleView& sheet)
{
    auto* box = sheet.findChild<RoundedPanel*>(QStringLiteral("notConnectedBox"));
    return box && box->isVisibleTo(&sheet);
}

} // namespace

// Each test starts from its own fixture, which has no joined network until the test sets one.
class TestAddWiFiRuleView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void joinedNetworkFillsTheField();
    void withoutANetworkShowsTheBox();
    void rowIsSelectedOnlyByTheExactText_data();
    void rowIsSelectedOnlyByTheExactText();
    void clickingTheRowReplacesTypedText();
    void networkSectionFollowsTheStateButNotTheField();
    void enablingNeedsAnSsidAndAShortcutOrApp_data();
    void enablingNeedsAnSsidAndAShortcutOrApp();
    void savedRuleHoldsTheTrimmedSsidAndEveryMemberInOrder_data();
    void savedRuleHoldsTheTrimmedSsidAndEveryMemberInOrder();
    void twoRulesForOneNetworkAreBothKept();
    void writesPictures();
};

void TestAddWiFiRuleView::joinedNetworkFillsTheField()
{
    ViewFixture fixture;
    fixture.state.setCurrentWiFiNetwork(network(QStringLiteral("Home")));
    AddWiFiRuleView sheet(fixture.environment());
    // The field is still empty after construction although the network is already joined; show()
    // is what fills it. Code that needs the name before the sheet is shown won't find it.
    QCOMPARE(ssidField(sheet)->text(), QString());
    sheet.show();
    QCOMPARE(sheet.objectName(), QStringLiteral("AddWiFiRuleSheet"));
    QCOMPARE(sheet.size(), QSize(500, 650));

    QCOMPARE(ssidField(sheet)->text(), QStringLiteral("Home"));
    QVERIFY(!notConnectedBoxShown(sheet));
    WiFiNetworkSelectionRow* row = shownRow(sheet);
    QVERIFY(row);
    QCOMPARE(row->ssid(), QStringLiteral("Home"));
    QVERIFY(row->isSelected());
    QCOMPARE(row->findChild<QLabel*>(QStringLiteral("currentNetworkCaption"))->text(),
             QStringLiteral("Currently connected"));
    // A network alone is not a rule: it still needs an application or a shortcut, and one connect
    // shortcut is enough to enable the button.
    QVERIFY(!saveButton(sheet)->isEnabled());
    chooseShortcut(sheet, QStringLiteral("Home lights"));
    QVERIFY(saveButton(sheet)->isEnabled());
}

void TestAddWiFiRuleView::withoutANetworkShowsTheBox()
{
    ViewFixture fixture;
    AddWiFiRuleView sheet(fixture.environment());
    sheet.show();
    QVERIFY(notConnectedBoxShown(sheet));
    QVERIFY(!shownRow(sheet));
    QCOMPARE(ssidField(sheet)->text(), QString());
    // The hint is the placeholder and not text, so the field still counts as empty and the button
    // stays disabled even with a shortcut chosen.
    QCOMPARE(ssidField(sheet)->placeholderText(), QStringLiteral("Network name (SSID)"));
    chooseShortcut(sheet, QStringLiteral("Lights on"));
    QVERIFY(!saveButton(sheet)->isEnabled());
}

// The row compares the field as typed, without trimming or ignoring case. "Home " therefore does
// not select the row, although blanks at the ends are dropped when a rule is saved.
void TestAddWiFiRuleView::rowIsSelectedOnlyByTheExactText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("selected");
    QTest::addRow("same text") << QStringLiteral("Home") << true;
    QTest::addRow("trailing space") << QStringLiteral("Home ") << false;
    QTest::addRow("other letter case") << QStringLiteral("home") << false;
    QTest::addRow("other network") << QStringLiteral("Guest") << false;
}

void TestAddWiFiRuleView::rowIsSelectedOnlyByTheExactText()
{
    QFETCH(QString, typed);
    QFETCH(bool, selected);
    ViewFixture fixture;
    fixture.state.setCurrentWiFiNetwork(network(QStringLiteral("Home")));
    AddWiFiRuleView sheet(fixture.environment());
    sheet.show();
    // Showing the sheet has put "Home" in the field, so without clearing it the typing would be
    // added to that name. The keys arrive one by one, so "Home " passes through "Home" and has to
    // lose the selection again at the last key.
    ssidField(sheet)->clear();
    QTest::keyClicks(ssidField(sheet), typed);
    QCOMPARE(shownRow(sheet)->isSelected(), selected);
}

void TestAddWiFiRuleView::clickingTheRowReplacesTypedText()
{
    ViewFixture fixture;
    fixture.state.setCurrentWiFiNetwork(network(QStringLiteral("Home")));
    AddWiFiRuleView sheet(fixture.environment());
    sheet.show();
    ssidField(sheet)->clear();
    QTest::keyClicks(ssidField(sheet), QStringLiteral("Guest"));
    // Makes sure the row starts out unselected, so the selection after the click is the click's
    // doing.
    QVERIFY(!shownRow(sheet)->isSelected());
    QTest::mouseClick(shownRow(sheet), Qt::LeftButton);
    QCOMPARE(ssidField(sheet)->text(), QStringLiteral("Home"));
    QVERIFY(shownRow(sheet)->isSelected());
}

// Changes the network under an open sheet, first to another and then to none. The row and the box
// follow, but the name in the field is the user's and must survive both changes.
void TestAddWiFiRuleView::networkSectionFollowsTheStateButNotTheField()
{
    ViewFixture fixture;
    fixture.state.setCurrentWiFiNetwork(network(QStringLiteral("Home")));
    AddWiFiRuleView sheet(fixture.environment());
    sheet.show();
    // Chosen before the network changes, so that saving at the end depends on the field alone.
    chooseShortcut(sheet, QStringLiteral("Cafe mode"));

    fixture.state.setCurrentWiFiNetwork(network(QStringLiteral("Cafe")));
    QCOMPARE(shownRow(sheet)->ssid(), QStringLiteral("Cafe"));
    // The row now reads "Cafe" while the field still holds "Home", so the two no longer match and
    // the selection goes.
    QVERIFY(!shownRow(sheet)->isSelected());
    QCOMPARE(ssidField(sheet)->text(), QStringLiteral("Home"));

    fixture.state.setCurrentWiFiNetwork(std::nullopt);
    QVERIFY(notConnectedBoxShown(sheet));
    QVERIFY(!shownRow(sheet));

    // No network is joined any more, yet the rule is saved for "Home": the field decides, not the
    // state.
    QTest::mouseClick(saveButton(sheet), Qt::LeftButton);
    QCOMPARE(fixture.state.wifiBindings().size(), 1);
    QCOMPARE(fixture.state.wifiBindings().first().ssid, QStringLiteral("Home"));
}

// The field needs text other than blanks, together with an application or a shortcut in either
// direction. Spaces, tabs, no-break spaces and em spaces all count as blank.
void TestAddWiFiRuleView::enablingNeedsAnSsidAndAShortcutOrApp_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("app");
    QTest::addColumn<QString>("onConnect");
    QTest::addColumn<QString>("onDisconnect");
    QTest::addColumn<bool>("enabled");
    const QString lights = QStringLiteral("Lights");
    const QString office = QStringLiteral("Office");
    QTest::addRow("SSID only") << office << false << QString() << QString() << false;
    QTest::addRow("SSID and an application") << office << true << QString() << QString() << true;
    QTest::addRow("SSID and a shortcut on connect") << office << false << lights << QString() << true;
    QTest::addRow("SSID and a shortcut on disconnect") << office << false << QString() << lights << true;
    QTest::addRow("application without an SSID") << QString() << true << QString() << QString() << false;
    QTest::addRow("empty field") << QString() << false << lights << lights << false;
    QTest::addRow("spaces and tabs") << QStringLiteral("  \t ") << false << lights << QString() << false;
    QTest::addRow("no-break and em spaces") << QStringLiteral("\u00A0\u2003") << false << lights << QString() << false;
    // Line breaks are not stripped, so "\n\r" is left as it is and counts as a name.
    QTest::addRow("line breaks count") << QStringLiteral("\n\r") << false << lights << QString() << true;
}

void TestAddWiFiRuleView::enablingNeedsAnSsidAndAShortcutOrApp()
{
    QFETCH(QString, typed);
    QFETCH(bool, app);
    QFETCH(QString, onConnect);
    QFETCH(QString, onDisconnect);
    QFETCH(bool, enabled);
    ViewFixture fixture;
    AddWiFiRuleView sheet(fixture.environment());
    sheet.show();
    // No network is joined, so nothing has been filled in and the text set here is all the sheet
    // has to go on. setText() also gets the tabs and line breaks in directly, where typed keys
    // might act as commands.
    ssidField(sheet)->setText(typed);
    if (app) {
        chooseApplication(
            fixture, sheet, application(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal")));
    }
    chooseShortcut(sheet, onConnect, onDisconnect);
    QCOMPARE(saveButton(sheet)->isEnabled(), enabled);
    // The two refusals are checked apart: the button is disabled, and the action stores nothing
    // and keeps the sheet open even when called directly.
    if (!enabled) {
        // The action checks again for itself.
        sheet.saveRule();
        QVERIFY(fixture.state.wifiBindings().isEmpty());
        QVERIFY(sheet.isVisible());
    }
}

// Pairs what is in the field with what must be stored, and varies the switches and the application
// along with it.
void TestAddWiFiRuleView::savedRuleHoldsTheTrimmedSsidAndEveryMemberInOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<bool>("launch");
    QTest::addColumn<bool>("quit");
    QTest::addColumn<bool>("app");
    QTest::addRow("blanks around") << QStringLiteral(" \tOffice \t") << QStringLiteral("Office") << true << true
                                   << true;
    // The no-break space in front and the ideographic space behind are removed, while the ordinary
    // spaces inside the name stay.
    QTest::addRow("space separators around") << QStringLiteral("\u00A0Caf\u00E9 du Coin\u3000")
                                             << QStringLiteral("Caf\u00E9 du Coin") << false << true << false;
    // Trimming takes the leading space and stops at the line break, so " Lab\n" is stored as
    // "Lab\n".
    QTest::addRow("line break kept") << QStringLiteral(" Lab\n") << QStringLiteral("Lab\n") << true << false << false;
}

// Saves one rule through the sheet and reads it back from the file, checking the name, each member
// and the order in which they are written.
void TestAddWiFiRuleView::savedRuleHoldsTheTrimmedSsidAndEveryMemberInOrder()
{
    QFETCH(QString, typed);
    QFETCH(QString, ssid);
    QFETCH(bool, launch);
    QFETCH(bool, quit);
    QFETCH(bool, app);
    ViewFixture fixture;
    AddWiFiRuleView sheet(fixture.environment());
    sheet.show();
    ssidField(sheet)->setText(typed);
    setSwitches(sheet, launch, quit);
    const ApplicationInfo terminal = application(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"));
    if (app) {
        chooseApplication(fixture, sheet, terminal);
    }
    sheet.shortcutEditor()->setShortcuts(
        {{QStringLiteral("VPN on")}, {QStringLiteral("VPN off"), QStringLiteral("Mute")}});
    // Taken just before the click, so the one extra pass counted below comes from the save.
    const int passesBefore = fixture.evaluator.wifiPasses;
    QTest::mouseClick(saveButton(sheet), Qt::LeftButton);

    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QVERIFY(!sheet.isVisible());
    QCOMPARE(fixture.evaluator.wifiPasses, passesBefore + 1);
    // Trimming applies to the stored name; the field itself keeps exactly what was typed.
    QCOMPARE(ssidField(sheet)->text(), typed);
    const JsonCoding::OrderedJson stored = storedRules(fixture, QStringLiteral("wifi-bindings.json"));
    QCOMPARE(stored.size(), std::size_t(1));
    const JsonCoding::OrderedJson& rule = stored.at(0);
    // Compared in sequence. launchOnConnect stands before killOnDisconnect here, the reverse of
    // the USB rules, so the list can't be shared between the two tests.
    QCOMPARE(keysOf(rule),
             (QByteArrayList{"id",
                             "ssid",
                             "appBundleIdentifier",
                             "appName",
                             "appPath",
                             "isEnabled",
                             "launchOnConnect",
                             "killOnDisconnect",
                             "forceQuitAllowed",
                             "forceQuitTimeout",
                             "shortcuts"}));
    QVERIFY(!QUuid::fromString(text(rule["id"])).isNull());
    QCOMPARE(text(rule["ssid"]), ssid);
    // Without an application these three members are still written, as empty strings.
    QCOMPARE(text(rule["appBundleIdentifier"]), app ? terminal.id : QString());
    QCOMPARE(text(rule["appName"]), app ? terminal.name : QString());
    QCOMPARE(text(rule["appPath"]), app ? terminal.path : QString());
    QCOMPARE(rule["isEnabled"].get<bool>(), true);
    QCOMPARE(rule["launchOnConnect"].get<bool>(), launch);
    QCOMPARE(rule["killOnDisconnect"].get<bool>(), quit);
    QCOMPARE(rule["forceQuitAllowed"].get<bool>(), false);
    QCOMPARE(rule["forceQuitTimeout"].get<double>(), 1.0);
    // One shortcut goes in on connect and two on disconnect, so swapped lists or a changed order
    // would both be noticed.
    QCOMPARE(rule["shortcuts"].dump(),
             std::string(R"({"shortcutsOnConnect":["VPN on"],"shortcutsOnDisconnect":["VPN off","Mute"]})"));
}

// The name of a network is not a key. A second rule for "Home" is added beside the first, in the
// order saved, and doesn't replace it.
void TestAddWiFiRuleView::twoRulesForOneNetworkAreBothKept()
{
    ViewFixture fixture;
    fixture.state.setCurrentWiFiNetwork(network(QStringLiteral("Home")));
    // Each pass builds a new sheet and destroys it at the end, so the second rule can't profit
    // from anything left in the first sheet. The joined network fills the field both times.
    for (const QString& shortcut : {QStringLiteral("Lights"), QStringLiteral("Music")}) {
        AddWiFiRuleView sheet(fixture.environment());
        sheet.show();
        chooseShortcut(sheet, shortcut);
        QTest::mouseClick(saveButton(sheet), Qt::LeftButton);
    }
    const QList<WiFiAppBinding> rules = fixture.state.wifiBindings();
    QCOMPARE(rules.size(), 2);
    QCOMPARE(rules.at(0).ssid, QStringLiteral("Home"));
    QCOMPARE(rules.at(1).ssid, QStringLiteral("Home"));
    // With the same SSID in both, the id is what tells the two rules apart.
    QVERIFY(rules.at(0).id != rules.at(1).id);
    QCOMPARE(storedRules(fixture, QStringLiteral("wifi-bindings.json")).size(), std::size_t(2));
}

// Saves one picture without a network and one filled in. The first sheet is gone before the
// network is set, and the long name shows how the row and the field deal with it.
void TestAddWiFiRuleView::writesPictures()
{
    ViewFixture fixture;
    {
        AddWiFiRuleView empty(fixture.environment());
        empty.show();
        savePicture(empty, QStringLiteral("add-wifi-rule-no-network"));
    }
    fixture.state.setCurrentWiFiNetwork(network(QStringLiteral("Home network with a rather long name")));
    for (int index = 0; index < 40; ++index) {
        fixture.installedApplications.append(
            application(QStringLiteral("org.example.App%1").arg(index, 2, 10, QLatin1Char('0')),
                        QStringLiteral("Application %1").arg(index)));
    }
    AddWiFiRuleView filled(fixture.environment());
    filled.show();
    // Lets the scan finish and then delivers its result, so that the forty applications can be in
    // the sheet before the picture is taken.
    QThreadPool::globalInstance()->waitForDone();
    fixture.queue.runUntilIdle();
    chooseApplication(fixture, filled, fixture.installedApplications.at(1));
    // The second list is left empty, so the picture shows the editor with a connect shortcut and
    // nothing on disconnect.
    filled.shortcutEditor()->setShortcuts({{QStringLiteral("Home lights")}, {}});
    savePicture(filled, QStringLiteral("add-wifi-rule-filled"));
}

DORVANQUIST_TEST_MAIN(TestAddWiFiRuleView)
#include "tst_addwifiruleview.moc"

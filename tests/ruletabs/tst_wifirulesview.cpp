/*
 * Checks the Wi-Fi rules tab against the joined network, the stored Wi-Fi rules and the
 * evaluator's pass counts. Joining or leaving changes only the app state; the tab follows by
 * showing or hiding the badge and recolouring rows that stay the same objects. Switching and
 * deleting go the other way, from the row to the state and into the Wi-Fi rule file, and the USB
 * rule file is compared before and after because it must stay untouched. A switch asks for one
 * Wi-Fi evaluation; joining, leaving and deleting ask for none.
 */
#include "tests/ruletabs/RuleTabFixture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/AddWiFiRuleView.h"
#include "ui/editors/EditWiFiRuleView.h"
#include "ui/settings/WiFiRuleRow.h"
#include "ui/settings/WiFiRulesView.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The Wi-Fi rules tab over stored Wi-Fi rules and the network joined now.
struct Tab : RuleTabFixture
{
    // Rules and network are in place before the view is built, so the first colours and the badge
    // already come from them. Only Wi-Fi rules are seeded; the USB file is read just for
    // comparison.
    explicit Tab(const QList<WiFiAppBinding>& rules = {}, const QString& joined = QString())
    {
        state.setWifiBindings(rules);
        persistence.saveWiFiBindings(rules);
        join(joined);
        view = std::make_unique<WiFiRulesView>(environment());
        show(*view);
    }

    // Joins the network, or leaves any when the name is empty.
    void join(const QString& ssid)
    {
        // The joined name Home fills the first two fields of the network and leaves the third
        // unset; an empty name gives no network at all, not one with an empty name.
        state.setCurrentWiFiNetwork(ssid.isEmpty() ? std::nullopt
                                                   : std::optional<WiFiNetwork>(WiFiNetwork{ssid, ssid, std::nullopt}));
    }

    WiFiRuleRow* row(int position) const { return view->rows().value(position); }
    QWidget* badge() const { return view->findChild<QWidget*>(u"currentNetworkBadge"_s); }
    QLabel* badgeName() const { return view->findChild<QLabel*>(u"currentNetworkName"_s); }
    QJsonArray storedWiFiRules() const { return storedRules(u"wifi-bindings.json"_s); }

    std::unique_ptr<WiFiRulesView> view;
};

// Calls that name just the network share the application Mail, so what their rows show differs by
// network alone.
WiFiAppBinding rule(const QString& ssid, const QString& appName = u"Mail"_s, bool isEnabled = true)
{
    WiFiAppBinding made = EditSheetFixture::wifiRule(ssid, u"org.example."_s + appName, appName);
    made.isEnabled = isEnabled;
    return made;
}

} // namespace

class TestWiFiRulesView final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyStateOffersTheAddSheetFromBothButtons_data();
    void emptyStateOffersTheAddSheetFromBothButtons();
    void onlyTheExactJoinedNetworkIsGreen_data();
    void onlyTheExactJoinedNetworkIsGreen();
    void joiningAndLeavingShowTheBadgeAndRecolourTheSameRows();
    void switchSavesAndEvaluatesOnlyWiFiRules();
    void deletingSavesTheWiFiRulesAndEvaluatesNothing_data();
    void deletingSavesTheWiFiRulesAndEvaluatesNothing();
    void clickOpensTheRulesEditSheet();
    void namesAreShownVerbatim();
    void pictures();
};

void TestWiFiRulesView::emptyStateOffersTheAddSheetFromBothButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addRow("header") << u"AddWiFiRuleButton"_s;
    QTest::addRow("empty state") << u"AddFirstWiFiRuleButton"_s;
}

void TestWiFiRulesView::emptyStateOffersTheAddSheetFromBothButtons()
{
    QFETCH(QString, button);
    Tab tab;
    QVERIFY(tab.view->findChild<QWidget*>(u"WiFiRulesEmptyState"_s)->isVisible());
    QCOMPARE(tab.view->findChild<QLabel*>(u"rulesTitle"_s)->text(), u"WiFi → App Rules"_s);
    QVERIFY(!tab.badge()->isVisible());
    QCOMPARE(tab.view->findChild<QLabel*>(u"NoWiFiRulesConfiguredText"_s)->text(), u"No WiFi Rules Configured"_s);
    QCOMPARE(tab.view->findChild<QPushButton*>(u"AddFirstWiFiRuleButton"_s)->text(), u"Add Your First WiFi Rule"_s);
    QCOMPARE(tab.view->findChild<QPushButton*>(u"AddWiFiRuleButton"_s)->text(), u"Add Rule"_s);
    QCOMPARE(tab.view->findChild<SymbolImage*>(u"emptyStateSymbol"_s)->systemImage(), u"wifi"_s);
    // Unlike the USB rule list, this list carries no identifier.
    QVERIFY(tab.view->list()->objectName().isEmpty());

    tab.view->findChild<QPushButton*>(button)->click();
    QCOMPARE(tab.view->findChildren<AddWiFiRuleView*>().size(), 1);
    QVERIFY(tab.view->isShowingAddRule());
    // Reject may delete the sheet only later, in the event loop, so the pointer turns null by
    // itself and is polled.
    QPointer<AddWiFiRuleView> closing = tab.view->findChild<AddWiFiRuleView*>();
    closing->reject();
    QTRY_VERIFY(closing.isNull());
    QVERIFY(!tab.view->isShowingAddRule());
}

void TestWiFiRulesView::onlyTheExactJoinedNetworkIsGreen_data()
{
    QTest::addColumn<QString>("ruleSsid");
    QTest::addColumn<bool>("isEnabled");
    QTest::addColumn<QColor>("circle");
    QTest::addRow("the joined network") << u"Home Net"_s << true << NamedColors::green();
    QTest::addRow("the joined network, disabled") << u"Home Net"_s << false << QColor(Qt::gray);
    QTest::addRow("other letter case") << u"home net"_s << true << NamedColors::orange();
    // Blanks at either end count, so the names are not trimmed before they are compared.
    QTest::addRow("a trailing blank") << u"Home Net "_s << true << NamedColors::orange();
    QTest::addRow("a leading blank") << u" Home Net"_s << true << NamedColors::orange();
    QTest::addRow("another network") << u"Office"_s << true << NamedColors::orange();
    // The joined name is written with a precomposed letter; the same text decomposed is equal.
    QTest::addRow("canonically equivalent") << u"Home Ne\u0301t"_s << true << NamedColors::green();
}

void TestWiFiRulesView::onlyTheExactJoinedNetworkIsGreen()
{
    QFETCH(QString, ruleSsid);
    QFETCH(bool, isEnabled);
    QFETCH(QColor, circle);
    // Just the row with the combining accent U+0301 joins the accented network, written with the
    // single letter U+00E9. The two strings differ in length, 9 against 8 characters, so a plain
    // comparison of code units would leave the row orange.
    const QString joined = ruleSsid.contains(QChar(0x0301)) ? u"Home N\u00e9t"_s : u"Home Net"_s;
    Tab tab({rule(ruleSsid, u"Mail"_s, isEnabled)}, joined);
    QCOMPARE(Tab::circle(*tab.row(0)), circle);
    QCOMPARE(Tab::shows(*tab.row(0), u"disabledBadge"_s), !isEnabled);
    // The row shows the rule's own spelling, blanks and accents as stored, while the badge shows
    // the name of the joined network.
    QCOMPARE(Tab::detail(*tab.row(0)), ruleSsid);
    QVERIFY(tab.badge()->isVisible());
    QCOMPARE(tab.badgeName()->text(), joined);
}

void TestWiFiRulesView::joiningAndLeavingShowTheBadgeAndRecolourTheSameRows()
{
    Tab tab({rule(u"Home"_s), rule(u"Home"_s, u"Chat"_s, false), rule(u"Office"_s)});
    // These pointers are used after the network changes, so they hold good only while the tab
    // keeps its rows; the comparison below confirms it.
    const QList<WiFiRuleRow*> rows = tab.view->rows();
    QVERIFY(!tab.badge()->isVisible());
    QCOMPARE(Tab::circle(*rows.at(0)), NamedColors::orange());

    tab.join(u"Home"_s);
    QVERIFY(tab.badge()->isVisible());
    QCOMPARE(tab.badgeName()->text(), u"Home"_s);
    QCOMPARE(Tab::circle(*rows.at(0)), NamedColors::green());
    // Home is joined for this rule too, but being disabled wins over the match.
    QCOMPARE(Tab::circle(*rows.at(1)), QColor(Qt::gray));
    QCOMPARE(Tab::circle(*rows.at(2)), NamedColors::orange());
    // The badge stands right of the title.
    const QWidget* title = tab.view->findChild<QLabel*>(u"rulesTitle"_s);
    QVERIFY(tab.badge()->geometry().left() > title->geometry().right());

    tab.join(QString());
    QVERIFY(!tab.badge()->isVisible());
    QCOMPARE(tab.view->rows(), rows);
    QCOMPARE(Tab::circle(*rows.at(0)), NamedColors::orange());
    QCOMPARE(Tab::circle(*rows.at(1)), QColor(Qt::gray));
    // Following the network evaluates nothing in the tab itself.
    QCOMPARE(tab.evaluator.wifiPasses, 0);
}

void TestWiFiRulesView::switchSavesAndEvaluatesOnlyWiFiRules()
{
    const QList<WiFiAppBinding> rules{rule(u"Home"_s), rule(u"Office"_s, u"Chat"_s)};
    Tab tab(rules, u"Home"_s);
    // Kept to show that saving Wi-Fi rules does not rewrite the USB rules.
    const QByteArray usbFile = tab.ruleFile();
    QTest::mouseClick(Tab::switchOf(*tab.row(0)), Qt::LeftButton);
    QCOMPARE(tab.evaluator.wifiPasses, 1);
    QCOMPARE(tab.evaluator.usbPasses, 0);
    QCOMPARE(tab.view->findChildren<EditWiFiRuleView*>().size(), 0);
    // The expected list changes one flag of the first rule; comparing the encoded text also covers
    // the fields the switch leaves alone.
    WiFiAppBinding disabled = rules.at(0);
    disabled.isEnabled = false;
    QCOMPARE(Tab::encoded(tab.persistence.loadWiFiBindings()), Tab::encoded(QList{disabled, rules.at(1)}));
    QCOMPARE(tab.ruleFile(), usbFile);
    QCOMPARE(Tab::circle(*tab.row(0)), QColor(Qt::gray));
    QVERIFY(Tab::shows(*tab.row(0), u"disabledBadge"_s));
    QVERIFY(!Tab::switchOf(*tab.row(0))->isChecked());

    // A row whose rule is no longer stored changes nothing.
    const QByteArray wifiFile = tab.ruleFile(u"wifi-bindings.json"_s);
    WiFiRuleRow gone(rule(u"Gone"_s), false, tab.state);
    QTest::mouseClick(Tab::switchOf(gone), Qt::LeftButton);
    QCOMPARE(tab.evaluator.wifiPasses, 1);
    QCOMPARE(tab.ruleFile(u"wifi-bindings.json"_s), wifiFile);
    // With nothing stored to change, the switch stays with the rule as the row holds it.
    QVERIFY(Tab::switchOf(gone)->isChecked());
}

void TestWiFiRulesView::deletingSavesTheWiFiRulesAndEvaluatesNothing_data()
{
    QTest::addColumn<Tab::Gesture>("gesture");
    QTest::addRow("Delete key") << Tab::Gesture::DeleteKey;
    QTest::addRow("context menu") << Tab::Gesture::ContextMenu;
}

void TestWiFiRulesView::deletingSavesTheWiFiRulesAndEvaluatesNothing()
{
    QFETCH(Tab::Gesture, gesture);
    const QList<WiFiAppBinding> rules{rule(u"Home"_s), rule(u"Office"_s, u"Chat"_s)};
    Tab tab(rules, u"Home"_s);
    const QByteArray usbFile = tab.ruleFile();
    QSignalSpy published(&tab.state, &AppState::wifiBindingsChanged);
    // The first rule deleted is the one whose network is joined, and even then nothing is
    // evaluated.
    QVERIFY(Tab::remove(*tab.row(0), gesture));
    QCOMPARE(published.count(), 1);
    QCOMPARE(Tab::encoded(tab.persistence.loadWiFiBindings()), Tab::encoded(QList{rules.at(1)}));
    QCOMPARE(tab.storedWiFiRules().size(), 1);
    QCOMPARE(tab.ruleFile(), usbFile);
    QCOMPARE(tab.evaluator.wifiPasses, 0);
    QCOMPARE(tab.evaluator.usbPasses, 0);

    // Office has moved up to row 0, so this takes the last rule and leaves an empty array in the
    // file.
    QVERIFY(Tab::remove(*tab.row(0), gesture));
    QCOMPARE(tab.storedWiFiRules(), QJsonArray());
    QVERIFY(tab.view->findChild<QWidget*>(u"WiFiRulesEmptyState"_s)->isVisible());
    // The network stays shown with no rule left.
    QVERIFY(tab.badge()->isVisible());
}

void TestWiFiRulesView::clickOpensTheRulesEditSheet()
{
    const QList<WiFiAppBinding> rules{rule(u"Home"_s), rule(u"Office"_s, u"Chat"_s)};
    Tab tab(rules);
    Tab::click(*tab.row(1));
    auto* sheet = tab.view->findChild<EditWiFiRuleView*>();
    QVERIFY(sheet && sheet->isVisible());
    // Holds a rule only while the sheet is open: after the close below nothing is selected.
    QCOMPARE(tab.view->selectedBinding()->id, rules.at(1).id);
    tab.view->findChild<QPushButton*>(u"AddWiFiRuleButton"_s)->click();
    // The second button press adds no sheet of the other kind either, as both are counted as
    // QDialog.
    QCOMPARE(tab.view->findChildren<QDialog*>().size(), 1);
    QPointer<EditWiFiRuleView> closing = sheet;
    sheet->reject();
    QTRY_VERIFY(closing.isNull());
    QVERIFY(!tab.view->selectedBinding());
}

void TestWiFiRulesView::namesAreShownVerbatim()
{
    Tab tab({rule(u"<b>x</b>"_s, u"<i>Mail</i>"_s)}, u"<b>x</b>"_s);
    QCOMPARE(tab.badgeName()->text(), u"<b>x</b>"_s);
    // A label left to guess the format would take the tags for rich text and hide them.
    QCOMPARE(tab.badgeName()->textFormat(), Qt::PlainText);
    QCOMPARE(Tab::appName(*tab.row(0)), u"<i>Mail</i>"_s);
    QCOMPARE(Tab::detail(*tab.row(0)), u"<b>x</b>"_s);
    QCOMPARE(Tab::circle(*tab.row(0)), NamedColors::green());
}

void TestWiFiRulesView::pictures()
{
    {
        Tab empty;
        Tab::savePicture(*empty.view, u"wifi-rules-empty"_s);
    }
    WiFiAppBinding joined = rule(u"Home Net"_s, u"Mail"_s);
    // Differs from the joined network in letter case, so the picture has an orange row, here
    // without the quit label.
    WiFiAppBinding otherCase = rule(u"home net"_s, u"Chat"_s);
    otherCase.killOnDisconnect = false;
    WiFiAppBinding disabled = rule(u"Home Net"_s, u"Music"_s, false);
    disabled.launchOnConnect = false;
    // An empty application name with both actions off gives the barest row.
    WiFiAppBinding shortcutsOnly = rule(u"Office"_s, QString());
    shortcutsOnly.launchOnConnect = false;
    shortcutsOnly.killOnDisconnect = false;
    WiFiAppBinding longName = rule(u"A Network Whose Name Runs Long For A While"_s,
                                   u"A Rather Long Application Name That Goes On And On Past The Window"_s);
    Tab tab({joined, otherCase, disabled, shortcutsOnly, longName}, u"Home Net"_s);
    // Neither long name may push the switch out of the row.
    QVERIFY(Tab::switchOf(*tab.row(4))->geometry().right() < tab.row(4)->width());
    Tab::savePicture(*tab.view, u"wifi-rules-every-state"_s);
    // Now the long rule matches, so this picture has a long name in the badge and a green circle
    // in the last row.
    tab.join(u"A Network Whose Name Runs Long For A While"_s);
    Tab::savePicture(*tab.view, u"wifi-rules-long-network"_s);
}

DORVANQUIST_TEST_MAIN(TestWiFiRulesView)
#include "tst_wifirulesview.moc"

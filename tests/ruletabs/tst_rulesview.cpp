/*
 * Drives the USB rules tab as a user would and checks that a change reaches the app state, the
 * rule file and the rows on screen. Each test builds a Tab with its own rules and devices, then
 * acts by click, key or menu, or publishes new state directly. The evaluator counts its passes,
 * which tells a switch, asking for one evaluation, from a deletion, asking for none. Row pointers
 * are compared before and after an update, because rows are to be refreshed in place so that
 * scroll position, selection and focus survive.
 */
#include "tests/ruletabs/RuleTabFixture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/AddRuleView.h"
#include "ui/editors/EditRuleView.h"
#include "ui/settings/RuleRow.h"
#include "ui/settings/RulesView.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The USB rules tab over stored rules and attached devices.
struct Tab : RuleTabFixture
{
    // State and rule file get the same rules before the view is built, so a later save can be
    // compared with a known start. The view comes last because it is shown straight away over that
    // state.
    explicit Tab(const QList<DeviceAppBinding>& rules = {}, const QList<USBDevice>& devices = {})
    {
        state.setBindings(rules);
        persistence.saveBindings(rules);
        state.setConnectedDevices(devices);
        view = std::make_unique<RulesView>(environment());
        show(*view);
    }

    // Gives null when no row stands at the position; callers here use it without a check, so the
    // rules passed to Tab must cover it.
    RuleRow* row(int position) const { return view->rows().value(position); }
    QWidget* emptyState() const { return view->findChild<QWidget*>(u"RulesEmptyState"_s); }
    // Read from the file and in its order, so a comparison covers order as well as membership.
    QStringList storedIds() const
    {
        QStringList ids;
        for (const QJsonValue& rule : storedRules()) {
            ids.append(rule[u"id"_s].toString());
        }
        return ids;
    }
    static QString idText(const DeviceAppBinding& rule) { return rule.id.toString(QUuid::WithoutBraces).toUpper(); }

    std::unique_ptr<RulesView> view;
};

// A rule for Writer gets the device name Deck Writer and org.example.Writer as its second text.
// Product and enabled flag are set afterwards, so two rules made with one product, such as 0x006D
// twice, match the same attached device.
DeviceAppBinding rule(const QString& appName, qint64 productID, bool isEnabled = true)
{
    DeviceAppBinding made = EditSheetFixture::usbRule(u"Deck "_s + appName, u"org.example."_s + appName, appName);
    made.deviceProductID = productID;
    made.isEnabled = isEnabled;
    return made;
}

} // namespace

class TestRulesView final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyStateOffersTheAddSheetFromBothButtons_data();
    void emptyStateOffersTheAddSheetFromBothButtons();
    void statusCircleAndBadge_data();
    void statusCircleAndBadge();
    void everyRuleOfAttachedIdsIsGreenAndShowsItsStoredDeviceName();
    void actionLabels_data();
    void actionLabels();
    void namesAreShownVerbatim_data();
    void namesAreShownVerbatim();
    void switchSavesEvaluatesAndShowsTheRepublishedRule();
    void switchOfARuleNoLongerStoredChangesNothing();
    void deletingTheLastRuleShowsTheEmptyStateAndSavesAnEmptyList_data();
    void deletingTheLastRuleShowsTheEmptyStateAndSavesAnEmptyList();
    void deletingWhileTheDeviceIsAttachedEvaluatesNothing();
    void clickOpensTheRulesEditSheetAndTheSwitchDoesNot();
    void republishedListKeepsRowsScrollSelectionAndFocus();
    void keysMoveTheSelectionAndOpenTheSheet();
    void pictures();
};

void TestRulesView::emptyStateOffersTheAddSheetFromBothButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addRow("header") << u"AddRuleButton"_s;
    QTest::addRow("empty state") << u"AddFirstRuleButton"_s;
}

void TestRulesView::emptyStateOffersTheAddSheetFromBothButtons()
{
    QFETCH(QString, button);
    Tab tab;
    QVERIFY(tab.emptyState()->isVisible());
    QVERIFY(!tab.view->list()->isVisible());
    QCOMPARE(tab.view->findChild<QLabel*>(u"NoRulesConfiguredText"_s)->text(), u"No Rules Configured"_s);
    QCOMPARE(tab.view->findChild<QPushButton*>(u"AddFirstRuleButton"_s)->text(), u"Add Your First Rule"_s);
    QCOMPARE(tab.view->findChild<QPushButton*>(u"AddRuleButton"_s)->text(), u"Add Rule"_s);
    QCOMPARE(tab.view->findChild<QLabel*>(u"emptyStateCaption"_s)->text(),
             u"Add a rule to automatically start or stop\napplications based on connected USB devices."_s);

    tab.view->findChild<QPushButton*>(button)->click();
    QCOMPARE(tab.view->findChildren<AddRuleView*>().size(), 1);
    auto* sheet = tab.view->findChild<AddRuleView*>();
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QVERIFY(tab.view->isShowingAddRule());
    // One sheet at a time: the other button opens no second one.
    for (const QString& either : {u"AddRuleButton"_s, u"AddFirstRuleButton"_s}) {
        // Calling click from code reaches the button although the sheet is modal for the window,
        // so this tests the view's own guard and not only the blocking by Qt.
        tab.view->findChild<QPushButton*>(either)->click();
    }
    QCOMPARE(tab.view->findChildren<AddRuleView*>().size(), 1);

    // The sheet may be deleted by a later pass of the event loop, so the guarded pointer is polled
    // until it turns null.
    QPointer<AddRuleView> closing = sheet;
    sheet->reject();
    QTRY_VERIFY(closing.isNull());
    QVERIFY(!tab.view->isShowingAddRule());
    QCOMPARE(tab.evaluator.usbPasses, 0);
}

// A disabled rule is gray whether or not its device is there; only an enabled one tells green from
// orange.
void TestRulesView::statusCircleAndBadge_data()
{
    QTest::addColumn<bool>("isEnabled");
    QTest::addColumn<bool>("isAttached");
    QTest::addColumn<QColor>("circle");
    QTest::addRow("disabled, device attached") << false << true << QColor(Qt::gray);
    QTest::addRow("disabled, device absent") << false << false << QColor(Qt::gray);
    QTest::addRow("enabled, device attached") << true << true << NamedColors::green();
    QTest::addRow("enabled, device absent") << true << false << NamedColors::orange();
}

void TestRulesView::statusCircleAndBadge()
{
    QFETCH(bool, isEnabled);
    QFETCH(bool, isAttached);
    QFETCH(QColor, circle);
    const DeviceAppBinding shown = rule(u"Deck"_s, 0x006D, isEnabled);
    // A device of the same vendor with another product never counts.
    QList<USBDevice> devices{Tab::deviceFor(rule(u"Other"_s, 0x0070))};
    if (isAttached) {
        devices.append(Tab::deviceFor(shown));
    }
    // With the device absent the list still holds product 0x0070, so orange means that nothing
    // matched, not that nothing was attached.
    Tab tab({shown}, devices);
    QCOMPARE(Tab::circle(*tab.row(0)), circle);
    QCOMPARE(Tab::shows(*tab.row(0), u"disabledBadge"_s), !isEnabled);
    QCOMPARE(Tab::switchOf(*tab.row(0))->isChecked(), isEnabled);
    QCOMPARE(tab.row(0)->isDeviceConnected(), isAttached);
}

// Matching goes by the ids alone: both devices carry the ids of the first rule, so the first two
// rows turn green whatever the products are called, while 0x0080 finds no device. The detail text
// still comes from the rule and not from the device.
void TestRulesView::everyRuleOfAttachedIdsIsGreenAndShowsItsStoredDeviceName()
{
    const DeviceAppBinding first = rule(u"Writer"_s, 0x006D);
    DeviceAppBinding second = rule(u"Mixer"_s, 0x006D);
    second.deviceName = u"My desk deck"_s;
    const DeviceAppBinding other = rule(u"Player"_s, 0x0080);
    // Two attached devices with the rules' ids, under other names and at other places.
    USBDevice one = Tab::deviceFor(first, 0x01100000);
    one.productName = u"Stream Deck XL"_s;
    USBDevice two = Tab::deviceFor(first, 0x01200000);
    two.productName = u"Stream Deck Mini"_s;
    Tab tab({first, second, other}, {one, two});

    QCOMPARE(Tab::circle(*tab.row(0)), NamedColors::green());
    QCOMPARE(Tab::circle(*tab.row(1)), NamedColors::green());
    QCOMPARE(Tab::circle(*tab.row(2)), NamedColors::orange());
    QCOMPARE(Tab::detail(*tab.row(0)), u"Deck Writer"_s);
    QCOMPARE(Tab::detail(*tab.row(1)), u"My desk deck"_s);

    // Detaching one keeps them green; detaching both turns them orange, in the same rows.
    RuleRow* kept = tab.row(1);
    tab.state.setConnectedDevices({two});
    QCOMPARE(Tab::circle(*tab.row(1)), NamedColors::green());
    tab.state.setConnectedDevices({});
    // The same pointer shows that the row was recoloured and not rebuilt.
    QCOMPARE(tab.row(1), kept);
    QCOMPARE(Tab::circle(*tab.row(0)), NamedColors::orange());
    QCOMPARE(Tab::circle(*tab.row(1)), NamedColors::orange());
}

void TestRulesView::actionLabels_data()
{
    QTest::addColumn<bool>("launchOnConnect");
    QTest::addColumn<bool>("killOnDisconnect");
    QTest::addRow("neither") << false << false;
    QTest::addRow("launch only") << true << false;
    QTest::addRow("quit only") << false << true;
    QTest::addRow("both") << true << true;
}

void TestRulesView::actionLabels()
{
    QFETCH(bool, launchOnConnect);
    QFETCH(bool, killOnDisconnect);
    DeviceAppBinding shown = rule(u"Deck"_s, 0x006D);
    shown.launchOnConnect = launchOnConnect;
    shown.killOnDisconnect = killOnDisconnect;
    Tab tab({shown});
    RuleRow& row = *tab.row(0);
    QCOMPARE(Tab::shows(row, u"launchLabel"_s), launchOnConnect);
    QCOMPARE(Tab::shows(row, u"quitLabel"_s), killOnDisconnect);
    auto* launch = row.findChild<SymbolLabel*>(u"launchLabel"_s);
    auto* quit = row.findChild<SymbolLabel*>(u"quitLabel"_s);
    QCOMPARE(launch->text(), u"Launch"_s);
    QCOMPARE(quit->text(), u"Quit"_s);
    // Positions count only while a label is shown, as a layout passes over hidden widgets and
    // leaves their geometry stale.
    if (launchOnConnect && killOnDisconnect) {
        QVERIFY(launch->geometry().right() < quit->geometry().left());
    }
    // The labels stand before the switch, which ends the row.
    const QWidget* last = killOnDisconnect ? quit : launch;
    // With neither flag set, last points to the hidden launch label, so the check is skipped. With
    // quit alone it is the quit label.
    if (launchOnConnect || killOnDisconnect) {
        QVERIFY(last->geometry().right() < Tab::switchOf(row)->geometry().left());
    }
}

void TestRulesView::namesAreShownVerbatim_data()
{
    QTest::addColumn<QString>("appName");
    QTest::addColumn<bool>("isEnabled");
    QTest::addColumn<QString>("spoken");
    QTest::addRow("markup") << u"<b>x</b>"_s << true << u"<b>x</b>, Deck <b>x</b>"_s;
    // The device name is then Deck with a trailing blank, and it is spoken alone, without the
    // comma that joins two names.
    QTest::addRow("no application, enabled") << QString() << true << u"Deck "_s;
    QTest::addRow("no application, disabled") << QString() << false << u"Deck "_s;
}

void TestRulesView::namesAreShownVerbatim()
{
    QFETCH(QString, appName);
    QFETCH(bool, isEnabled);
    QFETCH(QString, spoken);
    DeviceAppBinding shown = rule(appName, 0x006D, isEnabled);
    Tab tab({shown});
    QCOMPARE(Tab::appName(*tab.row(0)), appName);
    QCOMPARE(Tab::detail(*tab.row(0)), shown.deviceName);
    QCOMPARE(Tab::shows(*tab.row(0), u"disabledBadge"_s), !isEnabled);
    QCOMPARE(tab.row(0)->accessibleName(), spoken);
}

void TestRulesView::switchSavesEvaluatesAndShowsTheRepublishedRule()
{
    const DeviceAppBinding first = rule(u"Writer"_s, 0x006D);
    DeviceAppBinding second = rule(u"Mixer"_s, 0x006E, false);
    // Shortcuts are set so that the encoded comparison below would show a switch that drops fields
    // it does not touch.
    second.shortcuts = {{u"Lights On"_s}, {}};
    // Only the disabled rule's device is attached: the row starts gray and can turn green at once
    // when switched on.
    Tab tab({first, second}, {Tab::deviceFor(second)});
    RuleRow* row = tab.row(1);
    QCOMPARE(Tab::circle(*row), QColor(Qt::gray));

    QTest::mouseClick(Tab::switchOf(*row), Qt::LeftButton);
    QCOMPARE(tab.evaluator.usbPasses, 1);
    QCOMPARE(tab.evaluator.wifiPasses, 0);
    // The click on the switch must not count as a click on the row, which would open the sheet.
    QCOMPARE(tab.view->findChildren<EditRuleView*>().size(), 0);
    DeviceAppBinding enabled = second;
    enabled.isEnabled = true;
    QCOMPARE(Tab::encoded(tab.state.bindings()), Tab::encoded(QList<DeviceAppBinding>{first, enabled}));
    QCOMPARE(Tab::encoded(tab.persistence.loadBindings()), Tab::encoded(QList<DeviceAppBinding>{first, enabled}));
    // The same row shows the republished rule.
    QCOMPARE(tab.row(1), row);
    QCOMPARE(Tab::circle(*row), NamedColors::green());
    QVERIFY(!Tab::shows(*row, u"disabledBadge"_s));
    QVERIFY(Tab::switchOf(*row)->isChecked());

    // Switching the first rule off makes the second pass, and the second rule must stay enabled in
    // the file: this save builds on the one before.
    QTest::mouseClick(Tab::switchOf(*tab.row(0)), Qt::LeftButton);
    QCOMPARE(tab.evaluator.usbPasses, 2);
    QCOMPARE(tab.storedRules().at(0)[u"isEnabled"_s].toBool(), false);
    QCOMPARE(tab.storedRules().at(1)[u"isEnabled"_s].toBool(), true);
}

void TestRulesView::switchOfARuleNoLongerStoredChangesNothing()
{
    const DeviceAppBinding stored = rule(u"Writer"_s, 0x006D);
    Tab tab({stored});
    // The raw bytes are kept, so even a rewrite that holds the same rules in another layout would
    // show.
    const QByteArray file = tab.ruleFile();
    QSignalSpy published(&tab.state, &AppState::bindingsChanged);
    // A row whose rule was deleted meanwhile, as an edit sheet may leave behind.
    RuleRow gone(rule(u"Gone"_s, 0x0070), false, tab.state);
    QTest::mouseClick(Tab::switchOf(gone), Qt::LeftButton);
    QCOMPARE(published.count(), 0);
    QCOMPARE(tab.evaluator.usbPasses, 0);
    QCOMPARE(tab.ruleFile(), file);
    // The switch stays with the rule as the row holds it.
    QVERIFY(Tab::switchOf(gone)->isChecked());
    QVERIFY(gone.isRuleEnabled());
}

void TestRulesView::deletingTheLastRuleShowsTheEmptyStateAndSavesAnEmptyList_data()
{
    QTest::addColumn<Tab::Gesture>("gesture");
    QTest::addRow("Delete key") << Tab::Gesture::DeleteKey;
    QTest::addRow("Backspace key") << Tab::Gesture::BackspaceKey;
    QTest::addRow("context menu") << Tab::Gesture::ContextMenu;
}

void TestRulesView::deletingTheLastRuleShowsTheEmptyStateAndSavesAnEmptyList()
{
    QFETCH(Tab::Gesture, gesture);
    Tab tab({rule(u"Writer"_s, 0x006D)});
    QVERIFY(tab.view->list()->isVisible());
    // False here means that no visible menu with Delete as its single action was found; the two
    // keys report true without a look at the result, so the checks below carry the proof.
    QVERIFY(Tab::remove(*tab.row(0), gesture));
    QVERIFY(tab.state.bindings().isEmpty());
    QVERIFY(tab.emptyState()->isVisible());
    QVERIFY(!tab.view->list()->isVisible());
    // An empty list must still be written as an array, so the file may not be left empty.
    QVERIFY(tab.ruleFile().size() > 0);
    QCOMPARE(tab.storedRules(), QJsonArray());
    QCOMPARE(tab.evaluator.usbPasses, 0);
}

void TestRulesView::deletingWhileTheDeviceIsAttachedEvaluatesNothing()
{
    // The first two rules share product 0x006D, so the attached device matches both and the
    // deletion takes away one of two matching rules.
    const QList<DeviceAppBinding> rules{rule(u"Writer"_s, 0x006D), rule(u"Mixer"_s, 0x006D), rule(u"Player"_s, 0x0080)};
    Tab tab(rules, {Tab::deviceFor(rules.at(1))});
    QSignalSpy published(&tab.state, &AppState::bindingsChanged);
    QVERIFY(Tab::remove(*tab.row(1), Tab::Gesture::DeleteKey));
    QCOMPARE(published.count(), 1);
    QCOMPARE(tab.storedIds(), (QStringList{Tab::idText(rules.at(0)), Tab::idText(rules.at(2))}));
    QCOMPARE(tab.evaluator.usbPasses, 0);
    QCOMPARE(tab.evaluator.wifiPasses, 0);
    QVERIFY(tab.launcher.launched.isEmpty() && tab.launcher.terminated.isEmpty());
    // The row that took the deleted one's place is selected, so Delete goes on down the list.
    QCOMPARE(tab.view->list()->selectedPosition(), 1);
    QCOMPARE(tab.row(1)->binding().id, rules.at(2).id);
    QVERIFY(tab.row(1)->hasFocus());
}

void TestRulesView::clickOpensTheRulesEditSheetAndTheSwitchDoesNot()
{
    const QList<DeviceAppBinding> rules{rule(u"Writer"_s, 0x006D), rule(u"Mixer"_s, 0x006E)};
    Tab tab(rules);
    QTest::mouseClick(Tab::switchOf(*tab.row(1)), Qt::LeftButton);
    QCOMPARE(tab.view->findChildren<EditRuleView*>().size(), 0);
    QCOMPARE(tab.evaluator.usbPasses, 1);

    Tab::click(*tab.row(1));
    auto* sheet = tab.view->findChild<EditRuleView*>();
    QVERIFY(sheet && sheet->isVisible());
    // The switch click above disabled this rule, so the sheet is compared with the rule in the
    // state and not with the local list, which still holds it enabled.
    QCOMPARE(Tab::encoded(QList{sheet->binding()}), Tab::encoded(QList{tab.state.bindings().at(1)}));
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QVERIFY(tab.view->selectedBinding());
    QCOMPARE(tab.view->selectedBinding()->id, rules.at(1).id);
    QCOMPARE(tab.view->list()->selectedPosition(), 1);
    // The window shows one sheet at a time.
    tab.view->findChild<QPushButton*>(u"AddRuleButton"_s)->click();
    QCOMPARE(tab.view->findChildren<QDialog*>().size(), 1);

    const QByteArray file = tab.ruleFile();
    QPointer<EditRuleView> closing = sheet;
    sheet->reject();
    QTRY_VERIFY(closing.isNull());
    QVERIFY(!tab.view->selectedBinding());
    QCOMPARE(tab.ruleFile(), file);
    QCOMPARE(tab.view->rows().size(), 2);
}

void TestRulesView::republishedListKeepsRowsScrollSelectionAndFocus()
{
    QList<DeviceAppBinding> rules;
    for (int index = 0; index < 24; ++index) {
        // Products run from 0x0100 to 0x0117, so a device made for one rule matches that rule
        // alone.
        rules.append(rule(u"App %1"_s.arg(index), 0x0100 + index));
    }
    Tab tab(rules);
    const QList<RuleRow*> before = tab.view->rows();
    RuleRow* chosen = tab.row(20);
    tab.view->list()->ensureWidgetVisible(chosen);
    // The click selects the row but also opens its sheet, which has to be closed before focus can
    // return to the row.
    Tab::click(*chosen);
    QCOMPARE(tab.view->findChild<EditRuleView*>()->binding().id, rules.at(20).id);
    tab.view->findChild<EditRuleView*>()->reject();
    QTRY_VERIFY(tab.view->findChildren<EditRuleView*>().isEmpty());
    // The desktop hands the window back its activation when the sheet goes.
    QApplication::setActiveWindow(tab.view.get());
    QTRY_VERIFY(chosen->hasFocus());
    QScrollBar* scroll = tab.view->list()->verticalScrollBar();
    // Without a list taller than its viewport the scroll checks would prove nothing.
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum());

    // A new device list, a changed rule, and a rule added in front all leave the rows standing.
    tab.state.setConnectedDevices({Tab::deviceFor(rules.at(3))});
    rules[5].appName = u"Renamed"_s;
    tab.state.updateBinding(rules.at(5));
    const DeviceAppBinding added = rule(u"Added"_s, 0x0300);
    tab.state.setBindings(QList<DeviceAppBinding>{added} + tab.state.bindings());

    // The added rule takes row 0 and moves the others down by one: App 5 is now row 6, the rule
    // with the attached device goes from 3 to 4, and the selection from 20 to 21. Behind row 0 the
    // pointers are the same as before.
    QCOMPARE(tab.view->rows().mid(1), before);
    QCOMPARE(Tab::appName(*tab.row(6)), u"Renamed"_s);
    QCOMPARE(Tab::circle(*tab.row(4)), NamedColors::green());
    // The extra row raises the maximum, so the list has to follow it to stay at the bottom.
    QCOMPARE(scroll->value(), scroll->maximum());
    QCOMPARE(tab.view->list()->selectedPosition(), 21);
    QVERIFY(chosen->isSelected());
    QVERIFY(chosen->hasFocus());
}

void TestRulesView::keysMoveTheSelectionAndOpenTheSheet()
{
    const QList<DeviceAppBinding> rules{rule(u"Writer"_s, 0x006D), rule(u"Mixer"_s, 0x006E), rule(u"Player"_s, 0x0080)};
    Tab tab(rules);
    // Focus alone selects the row, so no click is needed that would open the sheet.
    tab.row(0)->setFocus(Qt::TabFocusReason);
    QCOMPARE(tab.view->list()->selectedPosition(), 0);
    QTest::keyClick(tab.row(0), Qt::Key_Down);
    QTest::keyClick(tab.row(1), Qt::Key_Down);
    // The third press finds no row below: the selection goes 0, 1, 2 and stays at 2.
    QTest::keyClick(tab.row(2), Qt::Key_Down);
    QCOMPARE(tab.view->list()->selectedPosition(), 2);
    QVERIFY(tab.row(2)->hasFocus());
    QTest::keyClick(tab.row(2), Qt::Key_Up);
    QCOMPARE(tab.view->list()->selectedPosition(), 1);
    // Focus on a row's switch selects that row, and Return there opens the row's sheet.
    ToggleSwitch* lastSwitch = Tab::switchOf(*tab.row(2));
    lastSwitch->setFocus(Qt::TabFocusReason);
    QCOMPARE(tab.view->list()->selectedPosition(), 2);
    // Return goes to the switch and not to the row, so it has to reach the row from its child.
    QTest::keyClick(lastSwitch, Qt::Key_Return);
    auto* sheet = tab.view->findChild<EditRuleView*>();
    QVERIFY(sheet);
    QCOMPARE(sheet->binding().id, rules.at(2).id);
}

void TestRulesView::pictures()
{
    {
        Tab empty;
        Tab::savePicture(*empty.view, u"usb-rules-empty"_s);
    }
    DeviceAppBinding attached = rule(u"Writer"_s, 0x006D);
    DeviceAppBinding absent = rule(u"Mixer"_s, 0x006E);
    absent.killOnDisconnect = false;
    // Shares product 0x006D with the attached device, so the picture shows a disabled rule that
    // stays gray in spite of a match.
    DeviceAppBinding disabled = rule(u"Player"_s, 0x006D, false);
    disabled.launchOnConnect = false;
    DeviceAppBinding shortcutsOnly = rule(QString(), 0x0070);
    shortcutsOnly.launchOnConnect = false;
    shortcutsOnly.killOnDisconnect = false;
    DeviceAppBinding longName = rule(u"A Rather Long Application Name That Goes On And On Past The Window"_s, 0x0071);
    longName.deviceName = u"An Equally Long Device Name From A Vendor Who Likes Long Names"_s;
    Tab tab({attached, absent, disabled, shortcutsOnly, longName}, {Tab::deviceFor(attached)});
    tab.view->list()->selectPosition(1);
    // A long name is cut short, never widening the row past the list.
    QVERIFY(tab.row(4)->width() <= tab.view->list()->viewport()->width());
    QVERIFY(Tab::switchOf(*tab.row(4))->geometry().right() < tab.row(4)->width());
    Tab::savePicture(*tab.view, u"usb-rules-every-state"_s);
}

DORVANQUIST_TEST_MAIN(TestRulesView)
#include "tst_rulesview.moc"

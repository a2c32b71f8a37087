/*
 * Drives the USB rule edit sheet through its controls and checks what saving, deleting, closing
 * and the manual launch and quit buttons change. The Sheet helper stores a rule, notes the file
 * bytes and the number of evaluation passes, and opens the view. A test then presses controls by
 * their texts, drains the task queue where an action runs as a task, and compares state, file,
 * passes and recorded launches with those notes. The last test replaces the recording launcher
 * with a real engine on fakes, to follow a quit through its timeout.
 */
#include "tests/editsheets/EditSheetFixture.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/EditRuleView.h"
#include "ui/editors/ShortcutConfigurationView.h"
#include "ui/toolkit/SymbolImage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A USB rule stored in the rule file, and its edit sheet over it.
struct Sheet : EditSheetFixture
{
    // The edited rule is appended after the others, so with one other rule it sits at index 1.
    // Tests that index into bindings() rely on this order.
    explicit Sheet(const DeviceAppBinding& stored, QList<DeviceAppBinding> others = {}) : rule(stored)
    {
        others.append(stored);
        state.setBindings(others);
        persistence.saveBindings(others);
        // Both baselines are taken after the setup has saved and before the view exists, so a
        // later difference comes from the sheet or from the test itself.
        storedFile = ruleFile();
        passesBefore = evaluator.usbPasses;
        view = std::make_unique<EditRuleView>(environment(), stored);
        // open() shows the dialog without blocking, so the test keeps control while the sheet is
        // up.
        view->open();
    }

    QAbstractButton* control(const QString& text) { return button(*view, text); }
    // The slider stands for the whole timeout block: it is hidden together with it, even though
    // the view itself stays open.
    bool blockShown() { return slider(*view)->isVisibleTo(view.get()); }
    // Null until Delete Rule has been pressed, because the alert is looked up among the view's
    // children at that moment.
    QMessageBox* alert() { return view->findChild<QMessageBox*>(); }

    DeviceAppBinding rule;
    QByteArray storedFile;
    int passesBefore = 0;
    // Declared in the derived struct, so the view is destroyed before the state, persistence and
    // queue of the base fixture that it works on.
    std::unique_ptr<EditRuleView> view;
};

// QVERIFY returns from this helper alone: a picture that cannot be saved marks the test as failed,
// but the calling test runs on.
void savePicture(QWidget& widget, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    QVERIFY(widget.grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

} // namespace

// A slot ending in _data fills the rows for the test of the same name, which QtTest then runs once
// per row.
class TestEditRuleView final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedTimeoutIsKeptUntilTheSliderMoves();
    void forceQuitAllowedWithQuitOffStaysOnButDisabled();
    void timeoutBlockComesBackWithTheEarlierTimeout();
    void ruleWithoutApplicationSavesWithEmptyLists();
    void closingWithoutSavingChangesNothing_data();
    void closingWithoutSavingChangesNothing();
    void returnPressesTheFocusedButtonElseSaves_data();
    void returnPressesTheFocusedButtonElseSaves();
    void longNamesStayInsideTheSheet();
    void ruleGoneFromTheListIsNeitherSavedNorDeleted_data();
    void ruleGoneFromTheListIsNeitherSavedNorDeleted();
    void manualActionsUseTheStoredRuleWhateverItsState();
    void runningStateComesFromTheWorkspace();
    void deviceCardFollowsAttachAndDetach();
    void applicationIconOnlyWhenTheWorkspaceFindsIt();
    void deleteRemovesExactlyThatRuleAndActsOnNothing();
    void cancelInTheAlertKeepsEverything();
    void refusingApplicationLeavesTheSheetUsable();
};

// A stored 0.2 s lies below the 0.5 s the slider can reach. The sheet has to show and save it as
// it is, without rounding it to a slider step, as long as the user leaves the slider alone.
void TestEditRuleView::storedTimeoutIsKeptUntilTheSliderMoves()
{
    DeviceAppBinding stored = Sheet::usbRule();
    stored.forceQuitAllowed = true;
    stored.forceQuitTimeout = 0.2;
    Sheet sheet(stored);

    QVERIFY(sheet.blockShown());
    QVERIFY(Sheet::showsText(*sheet.view, QStringLiteral("0.2s")));
    savePicture(*sheet.view, QStringLiteral("edit-usb-block-open"));
    // The whole scrolled content too, as a user scrolling down sees it.
    savePicture(*sheet.view->findChild<QScrollArea*>()->widget(), QStringLiteral("edit-usb-block-open-content"));

    // The key goes to the sheet itself and not to a button, which counts as saving.
    QTest::keyClick(sheet.view.get(), Qt::Key_Return);
    QCOMPARE(sheet.view->result(), int(QDialog::Accepted));
    QCOMPARE(sheet.state.bindings().constFirst().forceQuitTimeout, 0.2);
    QCOMPARE(sheet.storedRules().at(0).toObject().value(QStringLiteral("forceQuitTimeout")).toDouble(), 0.2);

    // The first sheet was closed by saving, so the slider is tried on a fresh one.
    Sheet moved(stored);
    QSlider* slider = Sheet::slider(*moved.view);
    // One step is half a second, so 7 gives 3.5 s. Starting there makes the move to the minimum a
    // real change, since a slider reports nothing when set to the value it already has. The
    // maximum comes last because the check after the loop expects 10.0 s.
    for (const int step : {7, slider->minimum(), slider->maximum()}) {
        slider->setValue(step);
        const double seconds = moved.view->behavior().forceQuitTimeout;
        QVERIFY(seconds >= 0.5 && seconds <= 10.0);
        // Multiples of 0.5 are exact in binary, so the remainder can be compared with zero.
        QCOMPARE(std::fmod(seconds, 0.5), 0.0);
        QVERIFY(Sheet::showsText(*moved.view, RuleEditSheet::timeoutText(seconds)));
    }
    QCOMPARE(moved.view->behavior().forceQuitTimeout, 10.0);
}

// Force quit depends on quitting at disconnect. With quitting off, its switch is disabled and the
// timeout block hidden, but the stored permission stays checked and survives a save, so turning
// quitting on again brings back the earlier choice.
void TestEditRuleView::forceQuitAllowedWithQuitOffStaysOnButDisabled()
{
    DeviceAppBinding stored = Sheet::usbRule();
    stored.killOnDisconnect = false;
    stored.forceQuitAllowed = true;
    Sheet sheet(stored);

    QAbstractButton* forceQuit = sheet.control(QStringLiteral("Allow force quit"));
    QVERIFY(forceQuit->isChecked());
    QVERIFY(!forceQuit->isEnabled());
    QVERIFY(!sheet.blockShown());
    savePicture(*sheet.view, QStringLiteral("edit-usb-block-closed"));

    sheet.control(QStringLiteral("Save Changes"))->click();
    QVERIFY(sheet.state.bindings().constFirst().forceQuitAllowed);
    QVERIFY(!sheet.state.bindings().constFirst().killOnDisconnect);
}

void TestEditRuleView::timeoutBlockComesBackWithTheEarlierTimeout()
{
    DeviceAppBinding stored = Sheet::usbRule();
    stored.forceQuitAllowed = true;
    Sheet sheet(stored);
    // Step 8 is 4.0 s, which differs from the stored 2.5 s. If the block were refilled from the
    // stored rule when it reappears, the checks at the end would see the wrong value.
    Sheet::slider(*sheet.view)->setValue(8);

    QAbstractButton* quit = sheet.control(QStringLiteral("Quit when device disconnects"));
    quit->click();
    QVERIFY(!sheet.blockShown());
    QVERIFY(!sheet.control(QStringLiteral("Allow force quit"))->isEnabled());
    QVERIFY(sheet.control(QStringLiteral("Allow force quit"))->isChecked());

    quit->click();
    QVERIFY(sheet.blockShown());
    QVERIFY(Sheet::showsText(*sheet.view, QStringLiteral("4.0s")));
    QCOMPARE(sheet.view->behavior().forceQuitTimeout, 4.0);
}

// A rule may carry shortcuts and no application. Launch App stays enabled for it, while Quit App
// is off because there is nothing to quit.
void TestEditRuleView::ruleWithoutApplicationSavesWithEmptyLists()
{
    DeviceAppBinding stored = Sheet::usbRule();
    stored.appBundleIdentifier.clear();
    stored.appName.clear();
    stored.appPath.clear();
    // Both names share the word "Lights", so a single search of the file's bytes later shows that
    // neither list was kept.
    stored.shortcuts.shortcutsOnConnect = {QStringLiteral("Lights On")};
    stored.shortcuts.shortcutsOnDisconnect = {QStringLiteral("Lights Off")};
    Sheet sheet(stored);

    QVERIFY(Sheet::showsText(*sheet.view, QStringLiteral("Stopped")));
    QVERIFY(sheet.control(QStringLiteral("Launch App"))->isEnabled());
    QVERIFY(!sheet.control(QStringLiteral("Quit App"))->isEnabled());
    // With no bundle identifier the sheet must not ask the workspace whether an application is
    // running.
    QVERIFY(sheet.workspace.runningQueries.isEmpty());

    // Clears the connect and disconnect lists in one call, as the two checks after saving show.
    sheet.view->findChild<ShortcutConfigurationView*>()->setShortcuts({});
    sheet.control(QStringLiteral("Save Changes"))->click();
    const DeviceAppBinding saved = sheet.state.bindings().constFirst();
    QVERIFY(saved.appBundleIdentifier.isEmpty() && saved.appName.isEmpty() && saved.appPath.isEmpty());
    QVERIFY(saved.shortcuts.shortcutsOnConnect.isEmpty() && saved.shortcuts.shortcutsOnDisconnect.isEmpty());
    QVERIFY(!sheet.ruleFile().contains("Lights"));
    // Saving asks for exactly one evaluation pass.
    QCOMPARE(sheet.evaluator.usbPasses, sheet.passesBefore + 1);
}

void TestEditRuleView::closingWithoutSavingChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << QStringLiteral("Cancel");
    QTest::newRow("close button") << QStringLiteral("Close");
    QTest::newRow("Escape") << QString();
}

void TestEditRuleView::closingWithoutSavingChangesNothing()
{
    QFETCH(QString, how);
    Sheet sheet(Sheet::usbRule());
    // Three unsaved edits, so that closing has something to discard. Without them the comparisons
    // below would hold even if closing saved the rule.
    sheet.control(QStringLiteral("Rule Enabled"))->click();
    sheet.control(QStringLiteral("Launch when device connects"))->click();
    Sheet::slider(*sheet.view)->setValue(3);

    // The Escape row carries no button text, so this branch sends the key where the other rows
    // click a button.
    if (how.isEmpty()) {
        QTest::keyClick(sheet.view.get(), Qt::Key_Escape);
    } else {
        sheet.control(how)->click();
    }
    // Runs whatever the closing may have queued, so that an unwanted launch or quit would show up
    // in the launcher's lists.
    sheet.queue.runUntilIdle();

    QCOMPARE(sheet.view->result(), int(QDialog::Rejected));
    QVERIFY(!sheet.view->isVisible());
    QCOMPARE(sheet.ruleFile(), sheet.storedFile);
    QVERIFY(sheet.state.bindings().constFirst().isEnabled);
    QCOMPARE(sheet.evaluator.usbPasses, sheet.passesBefore);
    QVERIFY(sheet.launcher.launched.isEmpty() && sheet.launcher.terminated.isEmpty());
}

void TestEditRuleView::returnPressesTheFocusedButtonElseSaves_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("saved");
    // Return on a focused switch saves the sheet; it does not toggle the switch.
    QTest::newRow("a switch") << QStringLiteral("Launch when device connects") << true;
    QTest::newRow("Save Changes") << QStringLiteral("Save Changes") << true;
    QTest::newRow("Cancel") << QStringLiteral("Cancel") << false;
}

void TestEditRuleView::returnPressesTheFocusedButtonElseSaves()
{
    QFETCH(QString, focused);
    QFETCH(bool, saved);
    // The other rule is at index 0 and the edited one at index 1, which lets the test see that a
    // save touches just the edited rule.
    Sheet sheet(Sheet::usbRule(), {Sheet::usbRule(QStringLiteral("Other"))});
    // Turns the rule off, so its stored state reveals the outcome. In a saving row isEnabled
    // becomes false, one pass is added and the file differs; in the Cancel row the rule stays on
    // and neither the passes nor the file change.
    sheet.control(QStringLiteral("Rule Enabled"))->click();
    QTest::keyClick(sheet.control(focused), Qt::Key_Return);
    sheet.queue.runUntilIdle();

    QCOMPARE(sheet.view->result(), int(saved ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(sheet.state.bindings().at(1).isEnabled, !saved);
    QVERIFY(sheet.state.bindings().at(0).isEnabled);
    QCOMPARE(sheet.evaluator.usbPasses, sheet.passesBefore + (saved ? 1 : 0));
    QCOMPARE(sheet.ruleFile() != sheet.storedFile, saved);
}

// Long texts must be shortened or wrapped inside their cards. If they widened the content instead,
// the switches at the right edge would be pushed out of the visible area.
void TestEditRuleView::longNamesStayInsideTheSheet()
{
    const QString longName = QStringLiteral("Extraordinarily Long Product Name Of A USB Composite Device 3000");
    Sheet sheet(Sheet::usbRule(longName,
                               QStringLiteral("org.example.AnApplicationWithAVeryLongDesktopFileIdentifier"),
                               QStringLiteral("An Application Whose Name Goes On And On Beyond Any Card")));
    sheet.view->show();
    // Positions mean something only after the window has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    auto* scroll = sheet.view->findChild<QScrollArea*>();
    for (const QString& title : {QStringLiteral("Rule Enabled"), QStringLiteral("Allow force quit")}) {
        QAbstractButton* toggle = sheet.control(title);
        // Maps the switch's last pixel column into the viewport. In a viewport 400 wide, x = 399
        // still fits and x = 400 does not.
        const QPoint rightEdge = toggle->mapTo(scroll->viewport(), QPoint(toggle->width() - 1, 0));
        QVERIFY2(rightEdge.x() < scroll->viewport()->width(), qPrintable(title));
    }
    QVERIFY(Sheet::showsText(*sheet.view, longName));
    savePicture(*sheet.view, QStringLiteral("edit-usb-long-names"));
}

void TestEditRuleView::ruleGoneFromTheListIsNeitherSavedNorDeleted_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("Save Changes") << false;
    QTest::newRow("Delete") << true;
}

// When the rule is no longer in the list, both Save Changes and Delete close the sheet as accepted
// but write nothing. Saving must not bring the deleted rule back, and deleting must not remove a
// different one.
void TestEditRuleView::ruleGoneFromTheListIsNeitherSavedNorDeleted()
{
    QFETCH(bool, deleting);
    const DeviceAppBinding other = Sheet::usbRule(QStringLiteral("Other"));
    Sheet sheet(Sheet::usbRule(), {other});
    // Another window deleted the rule meanwhile, without saving.
    sheet.state.setBindings({other});

    if (deleting) {
        sheet.control(QStringLiteral("Delete Rule"))->click();
        Sheet::button(*sheet.alert(), QStringLiteral("Delete"))->click();
    } else {
        sheet.control(QStringLiteral("Save Changes"))->click();
    }

    QCOMPARE(sheet.view->result(), int(QDialog::Accepted));
    QCOMPARE(sheet.state.bindings().size(), 1);
    QCOMPARE(sheet.state.bindings().constFirst().id, other.id);
    // The file still holds both rules, because the list was changed without a save. Had the sheet
    // written the list, the file would now hold one rule and differ.
    QCOMPARE(sheet.ruleFile(), sheet.storedFile);
    QCOMPARE(sheet.evaluator.usbPasses, sheet.passesBefore);
}

// Launch App is a direct order from the user. It works for a rule that is disabled and whose
// device is absent, it ignores unsaved switches, and it neither closes the sheet nor starts an
// evaluation pass.
void TestEditRuleView::manualActionsUseTheStoredRuleWhateverItsState()
{
    DeviceAppBinding stored = Sheet::usbRule();
    stored.isEnabled = false;
    Sheet sheet(stored);
    // Detached, disabled, and launch on connect switched off but not saved.
    sheet.control(QStringLiteral("Launch when device connects"))->click();

    sheet.control(QStringLiteral("Launch App"))->click();
    QVERIFY2(sheet.launcher.launched.isEmpty(), "the press only starts the task");
    sheet.queue.runUntilIdle();
    // The launcher records rule ids, so this shows one launch, made for the stored rule.
    QCOMPARE(sheet.launcher.launched, QStringList{stored.id.toString()});
    QVERIFY(sheet.view->isVisible());
    QCOMPARE(sheet.evaluator.usbPasses, sheet.passesBefore);
}

void TestEditRuleView::runningStateComesFromTheWorkspace()
{
    const DeviceAppBinding stored = Sheet::usbRule();
    Sheet stopped(stored);
    QVERIFY(Sheet::showsText(*stopped.view, QStringLiteral("Stopped")));
    savePicture(*stopped.view, QStringLiteral("edit-usb-stopped"));

    Sheet running(stored);
    // The application starts after the sheet was drawn, which is why the next check still expects
    // "Stopped".
    running.workspace.run(stored.appBundleIdentifier, 4242);
    // Nothing watches applications: the sheet asks again at its next drawing.
    QVERIFY(Sheet::showsText(*running.view, QStringLiteral("Stopped")));
    // The switch has nothing to do with the running state; it is pressed because changing it
    // redraws the sheet.
    running.control(QStringLiteral("Rule Enabled"))->click();
    QVERIFY(Sheet::showsText(*running.view, QStringLiteral("Running")));
    QVERIFY(!running.control(QStringLiteral("Launch App"))->isEnabled());
    QVERIFY(running.control(QStringLiteral("Quit App"))->isEnabled());
    savePicture(*running.view, QStringLiteral("edit-usb-running"));

    running.control(QStringLiteral("Quit App"))->click();
    running.queue.runUntilIdle();
    QCOMPARE(running.launcher.terminated, QStringList{stored.id.toString()});
}

void TestEditRuleView::deviceCardFollowsAttachAndDetach()
{
    const DeviceAppBinding stored = Sheet::usbRule();
    Sheet sheet(stored);
    QVERIFY(Sheet::showsText(*sheet.view, QStringLiteral("Disconnected")));

    // Two units of the same model at different locations: the card needs one match, and a second
    // must not disturb it.
    sheet.state.setConnectedDevices({Sheet::deviceFor(stored, 0x01100000), Sheet::deviceFor(stored, 0x01200000)});
    QVERIFY(Sheet::showsText(*sheet.view, QStringLiteral("Connected")));
    // showsText() compares whole texts, so "Disconnected" cannot pass for "Connected" in the check
    // above.
    QVERIFY(!Sheet::showsText(*sheet.view, QStringLiteral("Disconnected")));

    USBDevice otherModel = Sheet::deviceFor(stored);
    // The vendor stays the same and the product moves from 0x006D to 0x006E, so the vendor alone
    // must not count as a match. The new list also replaces the two matching units.
    otherModel.productID += 1;
    sheet.state.setConnectedDevices({otherModel});
    QVERIFY(Sheet::showsText(*sheet.view, QStringLiteral("Disconnected")));
}

void TestEditRuleView::applicationIconOnlyWhenTheWorkspaceFindsIt()
{
    const DeviceAppBinding stored = Sheet::usbRule();
    // The status strip always shows the "app" symbol; the application card only without an icon.
    auto appSymbols = [](QWidget& root) {
        const auto symbols = root.findChildren<SymbolImage*>();
        return std::count_if(symbols.cbegin(), symbols.cend(), [](const SymbolImage* symbol) {
            return symbol->systemImage() == QStringLiteral("app");
        });
    };
    Sheet unknown(stored);
    // One symbol from the status strip and one from the application card, which has no icon to
    // show.
    QCOMPARE(appSymbols(*unknown.view), 2);
    QVERIFY(Sheet::showsText(*unknown.view, stored.appName));
    QVERIFY(Sheet::showsText(*unknown.view, stored.appBundleIdentifier));
    QVERIFY(Sheet::showsText(*unknown.view, QStringLiteral("Vendor: 0x0FD9 • Product: 0x006D")));

    // Built by hand because Sheet creates its view in the constructor, while here the application
    // must be installed before the view first looks for its icon.
    EditSheetFixture known;
    known.workspace.install(stored.appBundleIdentifier, stored.appPath);
    known.state.setBindings({stored});
    EditRuleView view(known.environment(), stored);
    QCOMPARE(appSymbols(view), 1);
}

void TestEditRuleView::deleteRemovesExactlyThatRuleAndActsOnNothing()
{
    const DeviceAppBinding first = Sheet::usbRule(QStringLiteral("First"));
    const DeviceAppBinding last = Sheet::usbRule(QStringLiteral("Last"));
    // Markup in the device name shows whether the alert prints it literally. The plain text format
    // is checked for the same reason, since a message box may otherwise detect and render rich
    // text.
    DeviceAppBinding edited = Sheet::usbRule(QStringLiteral("Keyboard <b>K2</b>"));
    Sheet sheet(edited, {first});
    // Puts the edited rule between two others, so the checks cover both neighbours and their
    // order. The list is saved as well, so the file starts out with the three rules.
    sheet.state.setBindings({first, edited, last});
    sheet.persistence.saveBindings(sheet.state.bindings());
    // With the device attached and the application running, a launch or quit wrongly set off by
    // the deletion would have something to act on.
    sheet.state.setConnectedDevices({Sheet::deviceFor(edited)});
    sheet.workspace.run(edited.appBundleIdentifier, 4242);

    sheet.control(QStringLiteral("Delete Rule"))->click();
    QMessageBox* alert = sheet.alert();
    QVERIFY(alert);
    QCOMPARE(alert->windowTitle(), QStringLiteral("Delete Rule?"));
    QCOMPARE(alert->text(),
             QStringLiteral("This will permanently remove the rule linking Keyboard <b>K2</b> to Deck Control."));
    QCOMPARE(alert->textFormat(), Qt::PlainText);
    savePicture(*alert, QStringLiteral("edit-usb-confirmation"));
    Sheet::button(*alert, QStringLiteral("Delete"))->click();
    sheet.queue.runUntilIdle();

    QCOMPARE(sheet.view->result(), int(QDialog::Accepted));
    QCOMPARE(sheet.state.bindings().size(), 2);
    QCOMPARE(sheet.state.bindings().at(0).id, first.id);
    QCOMPARE(sheet.state.bindings().at(1).id, last.id);
    const QByteArray file = sheet.ruleFile();
    // The file writes ids in upper case without braces, whereas QUuid gives lower case, hence the
    // conversion before searching.
    QVERIFY(!file.contains(edited.id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
    QVERIFY(file.contains(first.id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
    QCOMPARE(sheet.evaluator.usbPasses, sheet.passesBefore);
    QVERIFY(sheet.launcher.launched.isEmpty() && sheet.launcher.terminated.isEmpty());
}

void TestEditRuleView::cancelInTheAlertKeepsEverything()
{
    Sheet sheet(Sheet::usbRule());
    sheet.control(QStringLiteral("Delete Rule"))->click();
    // Cancel is the default button, so a plain Return in the alert does not delete the rule. The
    // cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(static_cast<QAbstractButton*>(sheet.alert()->defaultButton()),
             Sheet::button(*sheet.alert(), QStringLiteral("Cancel")));
    Sheet::button(*sheet.alert(), QStringLiteral("Cancel"))->click();
    // Lets events posted while the alert closes be handled before the sheet is examined.
    QCoreApplication::processEvents();

    QVERIFY(sheet.view->isVisible());
    QCOMPARE(sheet.state.bindings().size(), 1);
    QCOMPARE(sheet.ruleFile(), sheet.storedFile);
    // The sheet still saves afterwards.
    sheet.control(QStringLiteral("Save Changes"))->click();
    QCOMPARE(sheet.view->result(), int(QDialog::Accepted));
}

void TestEditRuleView::refusingApplicationLeavesTheSheetUsable()
{
    // The real engine on its fakes: the application refuses to quit, and the rule as stored
    // allows force quit after 3 s.
    EngineFixture engine;
    DeviceAppBinding stored = Sheet::usbRule();
    stored.forceQuitAllowed = true;
    stored.forceQuitTimeout = 3.0;
    engine.workspace.install(stored.appBundleIdentifier, stored.appPath);
    auto instance = engine.workspace.run(stored.appBundleIdentifier, 4242);
    // Set before the quit is requested, so the polite request goes unanswered and the force quit
    // timeout has to decide.
    instance->refuseQuit();

    // This fixture supplies the rule list and the storage, while the engine fixture supplies the
    // controller, workspace and queue. Both views of the application must come from the engine's
    // workspace, or the sheet and the controller would disagree on what is running.
    EditSheetFixture world;
    world.state.setBindings({stored});
    ViewEnvironment environment = world.environment();
    // The values are given by position, so they must follow the order in which ViewEnvironment
    // declares its members.
    ViewEnvironment withEngine{environment.appState,
                               environment.persistence,
                               environment.usbMonitor,
                               environment.shortcuts,
                               *engine.controller,
                               engine.workspace,
                               engine.queue,
                               environment.scanApplications,
                               environment.applicationAtPath,
                               environment.chooseApplicationFile,
                               environment.openUrl,
                               environment.loginItem};
    // Declared after both fixtures, so the view is destroyed before the objects it works with.
    EditRuleView view(withEngine, stored);
    view.open();
    // Switched off in the sheet and not saved: the stored rule's permission counts.
    Sheet::button(view, QStringLiteral("Allow force quit"))->click();

    Sheet::button(view, QStringLiteral("Quit App"))->click();
    engine.queue.runUntilIdle();
    // One polite request has gone out and no forced one yet. The pending delay shows that the
    // timeout is waiting in the queue.
    QCOMPARE(instance->terminateCalls, 1);
    QCOMPARE(instance->forceTerminateCalls, 0);
    QVERIFY(view.isVisible());
    QVERIFY(engine.queue.nextPendingDelay() > 0ms);

    // The window answers while the timeout runs.
    Sheet::button(view, QStringLiteral("Rule Enabled"))->click();
    QVERIFY(!view.behavior().isEnabled);
    // Moves the queue's own clock by the stored 3 s, so the timeout expires without a real wait
    // and the single forced quit follows.
    engine.queue.advance(3s);
    QCOMPARE(instance->forceTerminateCalls, 1);
    QVERIFY(view.isVisible());
}

// The test class is declared in this source file, so the moc output included below is what
// supplies its meta-object code.
DORVANQUIST_TEST_MAIN(TestEditRuleView)
#include "tst_editruleview.moc"

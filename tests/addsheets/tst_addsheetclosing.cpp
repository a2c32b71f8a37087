/*
 * Checks the ways out of both rule sheets, USB and Wi-Fi, and the application scan that runs
 * behind them. The tables carry a Kind, and the factories at the top turn it into an AddRuleSheet,
 * so one test body serves both sheets through their common base. Keys and buttons are checked by
 * three results together: the number of rules, whether the sheet is still visible, and the
 * dialog's result. The scan tests replace scanApplications in the environment before the sheet is
 * made and use the thread pool and fixture.queue to decide when a result arrives.
 */
#include "tests/addsheets/AddSheetTest.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/AddRuleView.h"
#include "ui/editors/AddWiFiRuleView.h"
#include "ui/editors/DeviceSelectionRow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>

using namespace AddSheetTest;

namespace {

enum class Kind { Usb, WiFi };

// A sheet of the kind with its trigger chosen: the one attached device, or the joined network.
std::unique_ptr<AddRuleSheet> makeSheet(Kind kind, ViewFixture& fixture)
{
    // The two kinds come back in different states. The USB sheet is already shown, because its row
    // has to be clicked; the Wi-Fi sheet is not, and takes the joined network into its field when
    // the caller shows it.
    if (kind == Kind::Usb) {
        fixture.state.setConnectedDevices({makeTestDevice(0x0FD9, 0x0060, QStringLiteral("Stream Deck"))});
        auto sheet = std::make_unique<AddRuleView>(fixture.environment());
        sheet->show();
        QTest::mouseClick(sheet->findChild<DeviceSelectionRow*>(), Qt::LeftButton);
        return sheet;
    }
    fixture.state.setCurrentWiFiNetwork(WiFiNetwork{QStringLiteral("Home"), QStringLiteral("Home"), std::nullopt});
    return std::make_unique<AddWiFiRuleView>(fixture.environment());
}

// A sheet of the kind with nothing chosen, over the environment.
std::unique_ptr<AddRuleSheet> makeEmptySheet(Kind kind, const ViewEnvironment& environment)
{
    if (kind == Kind::Usb) {
        return std::make_unique<AddRuleView>(environment);
    }
    return std::make_unique<AddWiFiRuleView>(environment);
}

// Counts the rules of this kind alone, so a rule stored under the other kind would read as 0 here.
qsizetype ruleCount(Kind kind, ViewFixture& fixture)
{
    return kind == Kind::Usb ? fixture.state.bindings().size() : fixture.state.wifiBindings().size();
}

} // namespace

class TestAddSheetClosing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysCancelOrSave_data();
    void keysCancelOrSave();
    void closeButtonAndCancelSaveNothing_data();
    void closeButtonAndCancelSaveNothing();
    void scanRunsAtEachAppearance_data();
    void scanRunsAtEachAppearance();
    void scanEndingAfterTheSheetClosedChangesNothing_data();
    void scanEndingAfterTheSheetClosedChangesNothing();
};

// "ready" means that a shortcut is chosen on top of the trigger, which is what enables saving. An
// empty "focus" sends the key to the sheet itself. Return saves when a rule is ready, does nothing
// while saving is disabled, and cancels when Cancel has the focus, ready or not.
void TestAddSheetClosing::keysCancelOrSave_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("closed");
    for (const Kind kind : {Kind::Usb, Kind::WiFi}) {
        const char* tag = kind == Kind::Usb ? "USB" : "Wi-Fi";
        QTest::addRow("%s: Escape with a rule ready", tag)
            << kind << int(Qt::Key_Escape) << true << QString() << false << true;
        QTest::addRow("%s: Return with a rule ready", tag)
            << kind << int(Qt::Key_Return) << true << QString() << true << true;
        QTest::addRow("%s: keypad Enter with a rule ready", tag)
            << kind << int(Qt::Key_Enter) << true << QString() << true << true;
        QTest::addRow("%s: Return on the focused Cancel", tag)
            << kind << int(Qt::Key_Return) << true << QStringLiteral("CancelButton") << false << true;
        QTest::addRow("%s: Return while Add Rule is disabled", tag)
            << kind << int(Qt::Key_Return) << false << QString() << false << false;
        QTest::addRow("%s: Return on the focused Cancel while disabled", tag)
            << kind << int(Qt::Key_Return) << false << QStringLiteral("CancelButton") << false << true;
    }
    // The line edit is the one place where Return reaches a text field first, so this row checks
    // that the key still saves from there.
    QTest::addRow("Wi-Fi: Return in the SSID field")
        << Kind::WiFi << int(Qt::Key_Return) << true << QStringLiteral("SSIDTextField") << true << true;
}

void TestAddSheetClosing::keysCancelOrSave()
{
    QFETCH(Kind, kind);
    QFETCH(int, key);
    QFETCH(bool, ready);
    QFETCH(QString, focus);
    QFETCH(bool, saved);
    QFETCH(bool, closed);
    ViewFixture fixture;
    std::unique_ptr<AddRuleSheet> sheet = makeSheet(kind, fixture);
    // Keyboard shortcuts and focus need an active window, so the test stops here if the sheet
    // can't get one.
    QVERIFY(present(*sheet));
    if (ready) {
        chooseShortcut(*sheet, QStringLiteral("Lights"));
    }
    QCOMPARE(saveButton(*sheet)->isEnabled(), ready);
    QWidget* target = sheet.get();
    if (!focus.isEmpty()) {
        target = sheet->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QVERIFY(target->hasFocus());
    }

    // The Enter key of a keypad arrives with the keypad modifier set, unlike Return, so the test
    // sends it that way.
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(ruleCount(kind, fixture), saved ? 1 : 0);
    QCOMPARE(!sheet->isVisible(), closed);
    // The result says something only once the dialog has finished, so it is left alone while the
    // sheet is open.
    if (closed) {
        QCOMPARE(sheet->result(), int(saved ? QDialog::Accepted : QDialog::Rejected));
    }
}

void TestAddSheetClosing::closeButtonAndCancelSaveNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("useCancel");
    QTest::addRow("USB: Cancel") << Kind::Usb << true;
    QTest::addRow("USB: close button") << Kind::Usb << false;
    QTest::addRow("Wi-Fi: Cancel") << Kind::WiFi << true;
    QTest::addRow("Wi-Fi: close button") << Kind::WiFi << false;
}

void TestAddSheetClosing::closeButtonAndCancelSaveNothing()
{
    QFETCH(Kind, kind);
    QFETCH(bool, useCancel);
    ViewFixture fixture;
    std::unique_ptr<AddRuleSheet> sheet = makeSheet(kind, fixture);
    sheet->show();
    // Makes the rule ready to save. Without this, an empty rule list would prove nothing, since
    // the sheet could not have saved anyway.
    chooseShortcut(*sheet, QStringLiteral("Lights"));
    // The branches find different button classes, and the cast gives the conditional one common
    // type. The close button is looked up by class alone, as the first QToolButton in the sheet.
    QAbstractButton* button = useCancel
        ? static_cast<QAbstractButton*>(sheet->findChild<QPushButton*>(QStringLiteral("CancelButton")))
        : sheet->findChild<QToolButton*>();
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!sheet->isVisible());
    QCOMPARE(sheet->result(), int(QDialog::Rejected));
    QCOMPARE(ruleCount(kind, fixture), 0);
    // storedRules() gives an empty array when the file does not exist, so this holds whether the
    // file was never written or holds no rules.
    QCOMPARE(
        storedRules(fixture, kind == Kind::Usb ? QStringLiteral("bindings.json") : QStringLiteral("wifi-bindings.json"))
            .size(),
        std::size_t(0));
}

void TestAddSheetClosing::scanRunsAtEachAppearance_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addRow("USB") << Kind::Usb;
    QTest::addRow("Wi-Fi") << Kind::WiFi;
}

// Counts scans across two presentations of one sheet: none from building it, one from the first
// show and a second after hiding and showing again.
void TestAddSheetClosing::scanRunsAtEachAppearance()
{
    QFETCH(Kind, kind);
    ViewFixture fixture;
    // Atomic because the scan runs on a pool thread while the test reads the count on its own.
    std::atomic<int> scans = 0;
    const auto scan = [&scans] {
        ++scans;
        return QList<ApplicationInfo>{application(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"))};
    };
    ViewEnvironment environment = fixture.environment();
    environment.scanApplications = scan;
    std::unique_ptr<AddRuleSheet> sheet = makeEmptySheet(kind, environment);
    QCOMPARE(scans.load(), 0);
    sheet->show();
    QTRY_COMPARE(scans.load(), 1);
    // Showing it again is a new presentation; a window that was only minimised is not.
    sheet->hide();
    sheet->show();
    QTRY_COMPARE(scans.load(), 2);
    // The scan holds a reference to the local counter, so no scan may still be running when the
    // test returns.
    QThreadPool::globalInstance()->waitForDone();
    fixture.queue.runUntilIdle();
}

void TestAddSheetClosing::scanEndingAfterTheSheetClosedChangesNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("deleted");
    QTest::addRow("USB, closed") << Kind::Usb << false;
    QTest::addRow("USB, closed and deleted") << Kind::Usb << true;
    QTest::addRow("Wi-Fi, closed and deleted") << Kind::WiFi << true;
}

// Holds the scan open, closes the sheet meanwhile and then lets the result arrive. Nothing may be
// stored, selected or reopened, and with "deleted" set the result must cope with a sheet that no
// longer exists.
void TestAddSheetClosing::scanEndingAfterTheSheetClosedChangesNothing()
{
    QFETCH(Kind, kind);
    QFETCH(bool, deleted);
    ViewFixture fixture;
    std::atomic<bool> started = false;
    QSemaphore finish;
    ViewEnvironment environment = fixture.environment();
    // The scan waits until the sheet is gone.
    environment.scanApplications = [&started, &finish] {
        started = true;
        // The wait is limited to ten seconds, so a pool thread is not blocked for good if the
        // release never comes.
        finish.tryAcquire(1, 10000);
        return QList<ApplicationInfo>{application(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"))};
    };
    std::unique_ptr<AddRuleSheet> sheet = makeEmptySheet(kind, environment);
    sheet->show();
    // Escape may be sent only once the scan is under way; otherwise the sheet could close before
    // there was a scan to outlive it.
    QTRY_VERIFY(started.load());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    QVERIFY(!sheet->isVisible());
    if (deleted) {
        sheet.reset();
    }
    // The order matters: release the scan, let its thread finish, then run what it queued. At that
    // point the result meets the closed or deleted sheet.
    finish.release();
    QThreadPool::globalInstance()->waitForDone();
    fixture.queue.runUntilIdle();
    QCOMPARE(ruleCount(kind, fixture), 0);
    if (!deleted) {
        QVERIFY(!sheet->isVisible());
        QVERIFY(!sheet->applicationSection()->selectedApp());
    }
}

DORVANQUIST_TEST_MAIN(TestAddSheetClosing)
#include "tst_addsheetclosing.moc"

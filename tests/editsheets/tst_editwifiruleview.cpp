/*
 * Opens the Wi-Fi rule edit sheet over a rule that is already in the state and in the rule file,
 * then works its controls and checks the labels, the stored JSON and the evaluator's pass counts.
 * Each test builds its own Sheet, which takes its baselines before the dialog exists, so later
 * comparisons measure only what the dialog did. Network changes go into the shared state once the
 * sheet is open, so the card has to follow them live. Three of the tests also write a picture of a
 * widget next to the test binary.
 */
#include "tests/editsheets/EditSheetFixture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/EditWiFiRuleView.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace {

// A Wi-Fi rule stored in the Wi-Fi rule file, and its edit sheet over it.
struct Sheet : EditSheetFixture
{
    explicit Sheet(const WiFiAppBinding& stored, QList<WiFiAppBinding> others = {}) : rule(stored)
    {
        // The edited rule goes last. With no others it is the sole entry, so a test can read it
        // back at index 0.
        others.append(stored);
        state.setWifiBindings(others);
        persistence.saveWiFiBindings(others);
        // Taken after the save and before the view exists; any earlier and an untouched file would
        // already differ from this copy.
        storedFile = wifiFile();
        usbPassesBefore = evaluator.usbPasses;
        wifiPassesBefore = evaluator.wifiPasses;
        view = std::make_unique<EditWiFiRuleView>(environment(), stored);
        // open() returns at once, unlike exec(), so the test can go on to click the controls.
        view->open();
    }

    QByteArray wifiFile() const { return ruleFile(QStringLiteral("wifi-bindings.json")); }
    QAbstractButton* control(const QString& text) { return button(*view, text); }
    // Null until a click has opened a message box under the view, so call it only after that
    // click.
    QMessageBox* alert() { return view->findChild<QMessageBox*>(); }

    static WiFiNetwork network(const QString& ssid) { return WiFiNetwork{ssid, ssid, std::nullopt}; }

    WiFiAppBinding rule;
    QByteArray storedFile;
    int usbPassesBefore = 0;
    int wifiPassesBefore = 0;
    // As a member of the derived struct, the view is destroyed before the base fixture whose state
    // it was built on.
    std::unique_ptr<EditWiFiRuleView> view;
};

void savePicture(QWidget& widget, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    // QVERIFY returns from this helper only: a failed save marks the test as failed, but the
    // calling test runs on.
    QVERIFY(widget.grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

} // namespace

class TestEditWiFiRuleView final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void networkCardShowsTheStatesNetwork_data();
    void networkCardShowsTheStatesNetwork();
    void networkCardFollowsJoiningAndLeaving();
    void saveEvaluatesOnlyWiFiRules();
    void closingWithoutSavingChangesNothing();
    void deleteConfirmsWithTheNetworkAndRemovesThatRule();
    void launchWhileTheNetworkIsNotJoined();
};

void TestEditWiFiRuleView::networkCardShowsTheStatesNetwork_data()
{
    QTest::addColumn<QString>("joined");
    QTest::addColumn<bool>("connected");
    QTest::newRow("no network") << QString() << false;
    QTest::newRow("other letter case") << QStringLiteral("office") << false;
    QTest::newRow("with a blank") << QStringLiteral("Office ") << false;
    QTest::newRow("the rule's network") << QStringLiteral("Office") << true;
    // The rule spells the accented letter as one character, this row as "e" plus a combining
    // accent. The two are canonically equivalent and must count as the same network.
    QTest::newRow("decomposed accent") << QStringLiteral("Cafe\u0301") << true;
}

void TestEditWiFiRuleView::networkCardShowsTheStatesNetwork()
{
    QFETCH(QString, joined);
    QFETCH(bool, connected);
    // Only the decomposed row starts with a plain "Cafe"; it gets the composed spelling as its
    // rule, the other rows get "Office".
    const QString ssid = joined.startsWith(u"Cafe") ? QStringLiteral("Caf\u00e9") : QStringLiteral("Office");
    Sheet sheet(Sheet::wifiRule(ssid));
    if (!joined.isEmpty()) {
        sheet.state.setCurrentWiFiNetwork(Sheet::network(joined));
    }

    // Both texts of each pair are checked, so a card showing both or neither fails.
    QCOMPARE(Sheet::showsText(*sheet.view, QStringLiteral("Connected")), connected);
    QCOMPARE(Sheet::showsText(*sheet.view, QStringLiteral("Not Connected")), !connected);
    QCOMPARE(Sheet::showsText(*sheet.view, QStringLiteral("Currently connected")), connected);
    QCOMPARE(Sheet::showsText(*sheet.view, QStringLiteral("Not connected to this network")), !connected);
    QVERIFY(Sheet::showsText(*sheet.view, ssid));
    if (QTest::currentDataTag() == QByteArray("the rule's network")) {
        savePicture(*sheet.view, QStringLiteral("edit-wifi-connected"));
    }
}

void TestEditWiFiRuleView::networkCardFollowsJoiningAndLeaving()
{
    Sheet sheet(Sheet::wifiRule());
    QVERIFY(Sheet::showsText(*sheet.view, QStringLiteral("Not Connected")));
    savePicture(*sheet.view, QStringLiteral("edit-wifi-not-connected"));
    sheet.state.setCurrentWiFiNetwork(Sheet::network(QStringLiteral("Office")));
    QVERIFY(Sheet::showsText(*sheet.view, QStringLiteral("Currently connected")));
    sheet.state.setCurrentWiFiNetwork(std::nullopt);
    QVERIFY(Sheet::showsText(*sheet.view, QStringLiteral("Not connected to this network")));
}

void TestEditWiFiRuleView::saveEvaluatesOnlyWiFiRules()
{
    WiFiAppBinding stored = Sheet::wifiRule();
    // These two values are never touched in the sheet, so reading them back below shows that
    // saving carries them through.
    stored.forceQuitTimeout = 0.2;
    stored.forceQuitAllowed = true;
    Sheet sheet(stored);
    sheet.control(QStringLiteral("Quit when leaving network"))->click();
    QTest::keyClick(sheet.view.get(), Qt::Key_Return);

    QCOMPARE(sheet.view->result(), int(QDialog::Accepted));
    QCOMPARE(sheet.evaluator.wifiPasses, sheet.wifiPassesBefore + 1);
    // Saving a Wi-Fi rule adds one Wi-Fi pass and must leave the USB count alone.
    QCOMPARE(sheet.evaluator.usbPasses, sheet.usbPassesBefore);
    const QJsonObject saved = sheet.storedRules(QStringLiteral("wifi-bindings.json")).at(0).toObject();
    QCOMPARE(saved.value(QStringLiteral("killOnDisconnect")).toBool(), false);
    QCOMPARE(saved.value(QStringLiteral("forceQuitAllowed")).toBool(), true);
    QCOMPARE(saved.value(QStringLiteral("forceQuitTimeout")).toDouble(), 0.2);
    QCOMPARE(saved.value(QStringLiteral("ssid")).toString(), stored.ssid);
}

void TestEditWiFiRuleView::closingWithoutSavingChangesNothing()
{
    Sheet sheet(Sheet::wifiRule());
    // An edit is pending when Escape arrives, so there is something to discard.
    sheet.control(QStringLiteral("Rule Enabled"))->click();
    QTest::keyClick(sheet.view.get(), Qt::Key_Escape);

    QCOMPARE(sheet.view->result(), int(QDialog::Rejected));
    QCOMPARE(sheet.wifiFile(), sheet.storedFile);
    QCOMPARE(sheet.evaluator.wifiPasses, sheet.wifiPassesBefore);
}

void TestEditWiFiRuleView::deleteConfirmsWithTheNetworkAndRemovesThatRule()
{
    // Both rules are for 'Home' and differ in application, so a deletion that went by network name
    // would remove both.
    const WiFiAppBinding other =
        Sheet::wifiRule(QStringLiteral("Home"), QStringLiteral("org.example.Music"), QStringLiteral("Music"));
    const WiFiAppBinding home = Sheet::wifiRule(QStringLiteral("Home"));
    Sheet sheet(home, {other});

    sheet.control(QStringLiteral("Delete Rule"))->click();
    QCOMPARE(sheet.alert()->text(), QStringLiteral("This will permanently remove the rule linking 'Home' to Mail."));
    savePicture(*sheet.alert(), QStringLiteral("edit-wifi-confirmation"));
    Sheet::button(*sheet.alert(), QStringLiteral("Delete"))->click();

    QCOMPARE(sheet.state.wifiBindings().size(), 1);
    QCOMPARE(sheet.state.wifiBindings().constFirst().id, other.id);
    const QJsonArray stored = sheet.storedRules(QStringLiteral("wifi-bindings.json"));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.at(0).toObject().value(QStringLiteral("appName")).toString(), QStringLiteral("Music"));
    // Unlike saving, deleting starts no pass of either kind.
    QCOMPARE(sheet.evaluator.wifiPasses, sheet.wifiPassesBefore);
    QCOMPARE(sheet.evaluator.usbPasses, sheet.usbPassesBefore);
}

void TestEditWiFiRuleView::launchWhileTheNetworkIsNotJoined()
{
    WiFiAppBinding stored = Sheet::wifiRule();
    // The rule is disabled and another network is joined, yet a launch by hand must still go
    // through.
    stored.isEnabled = false;
    Sheet sheet(stored);
    sheet.state.setCurrentWiFiNetwork(Sheet::network(QStringLiteral("Elsewhere")));
    sheet.control(QStringLiteral("Launch App"))->click();
    sheet.queue.runUntilIdle();
    QCOMPARE(sheet.launcher.launched, QStringList{stored.id.toString()});
}

DORVANQUIST_TEST_MAIN(TestEditWiFiRuleView)
#include "tst_editwifiruleview.moc"

/*
 * Checks the tray side of the menu bar: where the panel opens and how it closes, the icon with its
 * menu and shortcuts, and the fallback for a desktop without a tray. Widgets are built for real on
 * a PanelFixture and driven with simulated clicks and keys, and the results are read from counters
 * raised by the callbacks. The fallback test uses a manual queue instead, so seconds of waiting
 * pass in virtual time.
 */
#include "tests/fakes/ManualMainQueue.h"
#include "tests/menubar/PanelFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/menubar/AppCommands.h"
#include "ui/menubar/MenuBarView.h"
#include "ui/menubar/NoTrayFallback.h"
#include "ui/menubar/TrayIcon.h"
#include "ui/menubar/TrayPanel.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The program's commands, counting what they were asked to do.
struct CountedCommands
{
    int shown = 0;
    int quitted = 0;
    // Both callbacks capture this, so the counters and the commands have to stay at one address.
    // The tests keep the struct as a local and take commands by reference for that reason.
    AppCommands commands{[this] { ++shown; }, [this] { ++quitted; }};
};

} // namespace

// Each test makes its own fixture before the panel or icon that refers to it, so on leaving the
// slot the widgets are destroyed first.
class TestMenuBarTray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data();
    void placement();
    void opensAsAFramelessPopupBesideTheAnchor_data();
    void opensAsAFramelessPopupBesideTheAnchor();
    void closesOnAClickElsewhereOrEscape_data();
    void closesOnAClickElsewhereOrEscape();
    void settingsClosesThePanelFirst();
    void iconIsMadeEvenWithoutATray();
    void menuOffersSettingsAndQuitWhileNoWindowIsShown_data();
    void menuOffersSettingsAndQuitWhileNoWindowIsShown();
    void shortcutsWorkInEveryWindowOfTheProgram_data();
    void shortcutsWorkInEveryWindowOfTheProgram();
    void fallbackWaitsForALateTray_data();
    void fallbackWaitsForALateTray();
};

void TestMenuBarTray::placement_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QPoint>("expected");
    // A 1000 x 700 screen area under a 30-point top bar.
    const QSize panel(280, 300);
    // The anchor covers x 490 to 513, whose centre in QRect's whole numbers is 501, and 501 less
    // half of 280 is 361. It ends at y 27, and a gap of 4 gives 31.
    QTest::addRow("centred under an icon in the top bar") << panel << QRect(490, 3, 24, 24) << QPoint(361, 31);
    // Centring would give 991 - 140 = 851, but the last x at which 280 still fits into 1000 is
    // 720.
    QTest::addRow("kept inside at the right edge") << panel << QRect(980, 3, 24, 24) << QPoint(720, 31);
    QTest::addRow("kept inside at the left edge") << panel << QRect(0, 3, 24, 24) << QPoint(0, 31);
    // The anchor lies below the middle of the area, so the panel goes above it: 705 - 4 - 300 =
    // 401.
    QTest::addRow("over an icon in a bottom panel") << panel << QRect(900, 705, 24, 24) << QPoint(720, 401);
    // The area runs from 30 to 730 with its middle at 380. The anchor's centre is near 352, so the
    // panel still opens below, at 340 + 24 + 4 = 368.
    QTest::addRow("under an anchor above the middle") << panel << QRect(100, 340, 24, 24) << QPoint(0, 368);
    // With 800 to fit into 700 neither side works, so y becomes the top of the area, 30, and the
    // lower end runs past it.
    QTest::addRow("taller than the area: from its top") << QSize(280, 800) << QRect(490, 3, 24, 24) << QPoint(361, 30);
}

void TestMenuBarTray::placement()
{
    QFETCH(QSize, size);
    QFETCH(QRect, anchor);
    QFETCH(QPoint, expected);
    QCOMPARE(TrayPanel::placement(size, anchor, QRect(0, 30, 1000, 700)), expected);
}

void TestMenuBarTray::opensAsAFramelessPopupBesideTheAnchor_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addRow("the tray icon's place") << QRect(300, 0, 22, 22);
    // An empty rectangle is how a caller says that the icon's position is unknown.
    QTest::addRow("no place known: the pointer") << QRect();
}

void TestMenuBarTray::opensAsAFramelessPopupBesideTheAnchor()
{
    QFETCH(QRect, anchor);
    PanelFixture fixture;
    TrayPanel panel(fixture.state, fixture.services());
    panel.showNear(anchor);

    QVERIFY(panel.isVisible());
    QVERIFY(panel.windowFlags().testFlag(Qt::Popup));
    QVERIFY(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(panel.view());
    QCOMPARE(panel.view()->parentWidget(), &panel);
    // Mirrors the fallback of showNear: an empty anchor becomes a one-by-one rectangle at the
    // pointer. The pointer must not move between showing the panel and this line.
    const QRect expectedAnchor = anchor.isEmpty() ? QRect(QCursor::pos(), QSize(1, 1)) : anchor;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected place is worked out from the panel's real size and the real screen, so the test
    // does not depend on either. The arithmetic itself is covered by the placement test.
    QCOMPARE(panel.pos(), TrayPanel::placement(panel.size(), expectedAnchor, available));
    QVERIFY(available.contains(panel.geometry()));
}

void TestMenuBarTray::closesOnAClickElsewhereOrEscape_data()
{
    QTest::addColumn<bool>("escape");
    QTest::addRow("a click elsewhere") << false;
    QTest::addRow("Escape") << true;
}

void TestMenuBarTray::closesOnAClickElsewhereOrEscape()
{
    QFETCH(bool, escape);
    PanelFixture fixture;
    TrayPanel panel(fixture.state, fixture.services());
    panel.showNear(QRect(300, 0, 22, 22));
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Qt sends clicks outside a popup to the active one, so the click case below needs the panel
    // to be it.
    QCOMPARE(QApplication::activePopupWidget(), &panel);

    if (escape) {
        // The key goes to a button inside the panel, so Escape has to work from a child widget and
        // not only on the panel itself.
        QTest::keyClick(panel.view()->findChild<QToolButton*>(QStringLiteral("refreshButton")), Qt::Key_Escape);
    } else {
        // The point is relative to the panel: 30 to the left of it and 30 below its lower edge, so
        // outside.
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(-30, panel.height() + 30));
    }
    QTRY_VERIFY(!panel.isVisible());
    // Closing is not an action: nothing was refreshed, opened or quit.
    QCOMPARE(fixture.engine.usbPasses + fixture.settingsOpened + fixture.application.terminations, 0);
}

void TestMenuBarTray::settingsClosesThePanelFirst()
{
    PanelFixture fixture;
    // Starts as true so that the last check also fails if the callback never runs.
    bool panelOpenAtSettings = true;
    // The callback is needed before the panel can be constructed, so it reaches the panel through
    // this pointer, which is filled in before any click.
    TrayPanel* panel = nullptr;
    MenuBarView::Services services = fixture.services();
    services.openSettings = [&] {
        panelOpenAtSettings = panel->isVisible();
        // This callback replaces the fixture's own, so it has to keep the count itself.
        ++fixture.settingsOpened;
    };
    TrayPanel observed(fixture.state, services);
    panel = &observed;
    observed.showNear(QRect(300, 0, 22, 22));
    QVERIFY(QTest::qWaitForWindowExposed(&observed));

    QTest::mouseClick(observed.view()->findChild<QToolButton*>(QStringLiteral("settingsButton")), Qt::LeftButton);
    QCOMPARE(fixture.settingsOpened, 1);
    QVERIFY(!observed.isVisible());
    QVERIFY(!panelOpenAtSettings);
}

void TestMenuBarTray::iconIsMadeEvenWithoutATray()
{
    // A precondition on the test environment: with a real tray the rest would show nothing about
    // its absence.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    PanelFixture fixture;
    AppCommands commands({}, {});
    // Capturing starts before the icon is made, so anything printed by its constructor would be
    // seen.
    ConsoleCapture console;
    TrayIcon tray(fixture.state, fixture.services(), commands);
    // Qt shows it once a tray appears; saying there is none is left to the fallback.
    QVERIFY(tray.icon());
    QVERIFY(tray.icon()->isVisible());
    QVERIFY(console.lines().isEmpty());
    // Making the icon does not make the panel; tray.panel() stays null until the panel is first
    // wanted.
    QVERIFY(!tray.panel());
}

void TestMenuBarTray::menuOffersSettingsAndQuitWhileNoWindowIsShown_data()
{
    QTest::addColumn<int>("downPresses");
    QTest::addColumn<int>("settingsShown");
    QTest::addColumn<int>("quits");
    // The menu opens with nothing selected, so one Down press lands on the first entry and two on
    // the second. Separators are skipped by the keyboard.
    QTest::addRow("Settings...") << 1 << 1 << 0;
    QTest::addRow("Quit") << 2 << 0 << 1;
}

void TestMenuBarTray::menuOffersSettingsAndQuitWhileNoWindowIsShown()
{
    QFETCH(int, downPresses);
    QFETCH(int, settingsShown);
    QFETCH(int, quits);
    PanelFixture fixture;
    CountedCommands counted;
    AppCommands& commands = counted.commands;
    TrayIcon tray(fixture.state, fixture.services(), commands);
    QCOMPARE(tray.icon()->contextMenu(), tray.menu());

    QStringList texts;
    QList<QKeySequence> shortcuts;
    for (const QAction* action : tray.menu()->actions()) {
        // Separators are left out, so the comparison fixes the order of the commands but not how
        // they are grouped.
        if (!action->isSeparator()) {
            texts << action->text();
            shortcuts << action->shortcut();
        }
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("Settings..."), QStringLiteral("Quit")}));
    QCOMPARE(shortcuts,
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Comma), QKeySequence(Qt::CTRL | Qt::Key_Q)}));

    // A right click with no window of the program shown; the command is chosen by keyboard.
    QVERIFY(QApplication::topLevelWidgets().isEmpty()
            || std::none_of(QApplication::topLevelWidgets().cbegin(),
                            QApplication::topLevelWidgets().cend(),
                            [](const QWidget* window) { return window->isVisible(); }));
    // popup() returns at once, where exec() would block before the key presses could be sent.
    tray.menu()->popup(QPoint(40, 40));
    QVERIFY(QTest::qWaitForWindowExposed(tray.menu()));
    for (int press = 0; press < downPresses; ++press) {
        QTest::keyClick(tray.menu(), Qt::Key_Down);
    }
    QTest::keyClick(tray.menu(), Qt::Key_Return);
    QCOMPARE(counted.shown, settingsShown);
    QCOMPARE(counted.quitted, quits);
    // The command has already run by now, but the menu may take a moment longer to disappear, so
    // this check waits.
    QTRY_VERIFY(!tray.menu()->isVisible());
}

void TestMenuBarTray::shortcutsWorkInEveryWindowOfTheProgram_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("settingsShown");
    QTest::addColumn<int>("quits");
    const QKeySequence settings(Qt::CTRL | Qt::Key_Comma);
    const QKeySequence quit(Qt::CTRL | Qt::Key_Q);
    QTest::addRow("Ctrl+comma in the panel") << QStringLiteral("panel") << settings << 1 << 0;
    QTest::addRow("Ctrl+Q in the panel") << QStringLiteral("panel") << quit << 0 << 1;
    QTest::addRow("Ctrl+comma in another window") << QStringLiteral("window") << settings << 1 << 0;
    QTest::addRow("Ctrl+Q in another window") << QStringLiteral("window") << quit << 0 << 1;
}

void TestMenuBarTray::shortcutsWorkInEveryWindowOfTheProgram()
{
    QFETCH(QString, window);
    QFETCH(QKeySequence, keys);
    QFETCH(int, settingsShown);
    QFETCH(int, quits);
    PanelFixture fixture;
    CountedCommands counted;
    AppCommands& commands = counted.commands;
    TrayIcon tray(fixture.state, fixture.services(), commands);
    // Stands for the settings window, which carries the commands the same way.
    QWidget other;
    // The same commands are now on this window as well as in the tray menu. Each key press must
    // still count once, since Qt triggers no action when a shortcut is ambiguous.
    commands.attachTo(&other);

    QWidget* target = nullptr;
    if (window == QStringLiteral("panel")) {
        // showPanel has to come first, because it is what makes the panel that tray.panel()
        // returns.
        tray.showPanel();
        target = tray.panel();
    } else {
        other.show();
        other.activateWindow();
        // Shortcuts are matched against the active window, so being visible is not enough.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        target = &other;
    }
    QVERIFY(QTest::qWaitForWindowExposed(target));
    QTest::keySequence(target, keys);
    QCOMPARE(counted.shown, settingsShown);
    QCOMPARE(counted.quitted, quits);
}

void TestMenuBarTray::fallbackWaitsForALateTray_data()
{
    // When the tray appears, in virtual milliseconds after start-up (-1: never), and what the
    // fallback has done by 20 s.
    QTest::addColumn<int>("trayAtMs");
    QTest::addColumn<bool>("said");
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("closed");
    QTest::addRow("tray from the start") << 0 << false << 0 << 0;
    QTest::addRow("tray within the grace period") << 3000 << false << 0 << 0;
    QTest::addRow("no tray") << -1 << true << 1 << 0;
    // The fallback opens after 5 s, the tray comes at 8 s, and a later check closes the fallback
    // again. The line printed in between stays printed, so said is still true.
    QTest::addRow("tray after the fallback opened") << 8000 << true << 1 << 1;
}

void TestMenuBarTray::fallbackWaitsForALateTray()
{
    QFETCH(int, trayAtMs);
    QFETCH(bool, said);
    QFETCH(int, opened);
    QFETCH(int, closed);
    ManualMainQueue queue;
    int opens = 0;
    int closes = 0;
    // The first hook answers whether there is a tray now: never for -1, and for 8000 from virtual
    // time 8000 on. The hooks refer to locals declared earlier, which therefore outlive the
    // fallback.
    NoTrayFallback fallback(queue,
                            NoTrayFallback::Hooks{
                                [&] { return trayAtMs >= 0 && queue.now().count() >= trayAtMs; },
                                [&] { ++opens; },
                                [&] { ++closes; },
                            });
    ConsoleCapture console;
    fallback.start();

    // One millisecond short of the grace period nothing may have happened yet, even on the row
    // without a tray.
    queue.advance(NoTrayFallback::gracePeriod - 1ms);
    QVERIFY(console.lines().isEmpty());
    QCOMPARE(opens, 0);
    queue.advance(1ms);
    // The literal 5000 is the grace period in milliseconds and has to change together with
    // gracePeriod.
    QCOMPARE(opens, trayAtMs < 0 || trayAtMs > 5000 ? 1 : 0);

    queue.advance(15s);
    // Comparing whole lists also shows that the line is printed once, not again at each later
    // check.
    QCOMPARE(console.lines(), said ? QStringList{NoTrayFallback::noTrayLine} : QStringList{});
    QCOMPARE(opens, opened);
    QCOMPARE(closes, closed);
    // Open without a close means fallen back: 1 > 0 with no tray, but 1 > 1 is false once a late
    // tray has closed it.
    QCOMPARE(fallback.isFallenBack(), opened > closed);
    // Once the tray is there nothing more is checked.
    QCOMPARE(queue.pendingCount(), trayAtMs >= 0 ? std::size_t(0) : std::size_t(1));
}

DORVANQUIST_TEST_MAIN(TestMenuBarTray)
#include "tst_menubartray.moc"

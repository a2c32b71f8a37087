#include "tests/menubar/PanelFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/menubar/MenuBarView.h"
#include "ui/menubar/TrayIcon.h"
#include "ui/menubar/TrayPanel.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>
#include <QToolButton>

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
    void withoutATrayPrintsOneLineAndShowsNothing();
};

void TestMenuBarTray::placement_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QPoint>("expected");
    // A 1000 x 700 screen area under a 30-point top bar.
    const QSize panel(280, 300);
    QTest::addRow("centred under an icon in the top bar") << panel << QRect(490, 3, 24, 24) << QPoint(361, 31);
    QTest::addRow("kept inside at the right edge") << panel << QRect(980, 3, 24, 24) << QPoint(720, 31);
    QTest::addRow("kept inside at the left edge") << panel << QRect(0, 3, 24, 24) << QPoint(0, 31);
    QTest::addRow("over an icon in a bottom panel") << panel << QRect(900, 705, 24, 24) << QPoint(720, 401);
    QTest::addRow("under an anchor above the middle") << panel << QRect(100, 340, 24, 24) << QPoint(0, 368);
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
    const QRect expectedAnchor = anchor.isEmpty() ? QRect(QCursor::pos(), QSize(1, 1)) : anchor;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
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
    QCOMPARE(QApplication::activePopupWidget(), &panel);

    if (escape) {
        QTest::keyClick(panel.view()->findChild<QToolButton*>(QStringLiteral("refreshButton")), Qt::Key_Escape);
    } else {
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(-30, panel.height() + 30));
    }
    QTRY_VERIFY(!panel.isVisible());
    // Closing is not an action: nothing was refreshed, opened or quit.
    QCOMPARE(fixture.engine.usbPasses + fixture.settingsOpened + fixture.application.terminations, 0);
}

void TestMenuBarTray::settingsClosesThePanelFirst()
{
    PanelFixture fixture;
    bool panelOpenAtSettings = true;
    TrayPanel* panel = nullptr;
    MenuBarView::Services services = fixture.services();
    services.openSettings = [&] {
        panelOpenAtSettings = panel->isVisible();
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

void TestMenuBarTray::withoutATrayPrintsOneLineAndShowsNothing()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        QSKIP("This desktop has a tray");
    }
    PanelFixture fixture;
    ConsoleCapture console;
    TrayIcon tray(fixture.state, fixture.services());
    QCOMPARE(console.lines(), QStringList{TrayIcon::noTrayLine});
    QVERIFY(!tray.icon());
    QVERIFY(!tray.panel());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

DORVANQUIST_TEST_MAIN(TestMenuBarTray)
#include "tst_menubartray.moc"

/*
 * Checks the settings window from outside: its four tabs, its first tab, its size limits, and how
 * SettingsScene shows and reuses it. Most tests build a SettingsWindow directly on a ViewFixture,
 * while the scene test lets SettingsScene create the window and finds it among the application's
 * top-level widgets. That search covers the whole process, so it relies on the windows of the
 * other tests being locals that are gone by then. The last test saves a picture of the General tab
 * to look at.
 */
#include "app/SettingsScene.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewFixture.h"
#include "ui/menubar/AppCommands.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QTest>

namespace {

// Hidden windows are found too, since topLevelWidgets() does not filter by visibility. A second
// window that was created but not shown would therefore be counted.
QList<SettingsWindow*> settingsWindows()
{
    QList<SettingsWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<SettingsWindow*>(widget)) {
            windows.append(window);
        }
    }
    return windows;
}

} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offersTheFourTabsInOrder_data();
    void offersTheFourTabsInOrder();
    void opensOnTheFirstTab();
    void cannotBeMadeSmallerThanTheTabView();
    void sceneShowsTheOneWindowWithTheView();
    void writesAPictureOfTheWindow();
};

void TestSettingsWindow::offersTheFourTabsInOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("labelIdentifier");
    QTest::addColumn<QString>("contentIdentifier");
    // The index is the tab's position from the left, starting at 0, so the four rows together fix
    // the order.
    QTest::addRow("USB rules") << 0 << "USB Rules"
                               << "RulesTabItem"
                               << "RulesTab";
    QTest::addRow("Wi-Fi rules") << 1 << "WiFi Rules"
                                 << "WiFiRulesTabItem"
                                 << "WiFiRulesTab";
    QTest::addRow("devices") << 2 << "Devices"
                             << "DevicesTabItem"
                             << "DevicesTab";
    QTest::addRow("general") << 3 << "General"
                             << "GeneralTabItem"
                             << "GeneralTab";
}

void TestSettingsWindow::offersTheFourTabsInOrder()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QString, labelIdentifier);
    QFETCH(QString, contentIdentifier);
    ViewFixture fixture;
    SettingsWindow window(fixture.environment());
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SettingsTabView"));
    QVERIFY(tabs);
    QCOMPARE(tabs, window.view());
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(index), title);
    QVERIFY(!tabs->tabIcon(index).isNull());
    // A tab in a QTabBar is not a widget and has no object name, so its identifier is kept as tab
    // data.
    QCOMPARE(tabs->tabBar()->tabData(index).toString(), labelIdentifier);
    QCOMPARE(tabs->widget(index)->objectName(), contentIdentifier);
    // Exactly one widget answers to each content identifier, inside the tab view.
    const QList<QWidget*> named = window.findChildren<QWidget*>(contentIdentifier);
    QCOMPARE(named.size(), 1);
    QCOMPARE(named.first(), tabs->widget(index));
}

void TestSettingsWindow::opensOnTheFirstTab()
{
    ViewFixture fixture;
    SettingsWindow window(fixture.environment());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.view()->currentIndex(), 0);
    QCOMPARE(window.view()->currentWidget()->objectName(), QStringLiteral("RulesTab"));
}

void TestSettingsWindow::cannotBeMadeSmallerThanTheTabView()
{
    ViewFixture fixture;
    SettingsWindow window(fixture.environment());
    // The minimum is set on the tab view and not on the window; the checks below show that it
    // holds for the window as well.
    QCOMPARE(window.view()->minimumSize(), QSize(600, 450));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(650, 500));
    // Asks for less than the minimum in both directions. The next line waits because the window
    // system and the layout may settle the size later.
    window.resize(300, 200);
    QTRY_VERIFY(window.view()->width() >= 600 && window.view()->height() >= 450);
    QVERIFY(window.width() >= 600);
    QVERIFY(window.height() >= 450);
}

// The scene and the test mode's window are both a SettingsWindow (the delegate's own test checks
// the test mode's); here the scene's: one window, reused, with the view under "SettingsView".
void TestSettingsWindow::sceneShowsTheOneWindowWithTheView()
{
    ViewFixture fixture;
    AppCommands commands({}, {});
    SettingsScene scene(fixture.environment(), commands);
    scene.showSettingsWindow();
    QList<SettingsWindow*> windows = settingsWindows();
    QCOMPARE(windows.size(), 1);
    SettingsWindow* window = windows.first();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(window->size(), QSize(650, 500));
    auto* content = window->findChild<QWidget*>(QStringLiteral("SettingsView"));
    QVERIFY(content);
    // The name "SettingsView" belongs to the widget around the tabs, while the tab widget itself
    // is "SettingsTabView".
    QCOMPARE(window->view()->parentWidget(), content);
    QVERIFY(content->findChild<QWidget*>(QStringLiteral("GeneralTab")));

    // Closing must leave the window alive. The same pointer has to come back in the list, and that
    // comparison comes before the window is used again.
    window->close();
    scene.showSettingsWindow();
    QCOMPARE(settingsWindows(), windows);
    QVERIFY(window->isVisible());
}

void TestSettingsWindow::writesAPictureOfTheWindow()
{
    ViewFixture fixture;
    SettingsWindow window(fixture.environment());
    // Index 3 is the General tab.
    window.view()->setCurrentIndex(3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage picture = window.grab().toImage();
    // A grab has the screen's pixel density: at a ratio of 2 it is 1300 by 1000 pixels, which is
    // 650 by 500 once the ratio is divided out.
    QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(650, 500));
    const QString path =
        QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("pictures/settings-window.png"));
    // Saving an image does not create folders, so the pictures folder has to exist first.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY2(picture.save(path), qPrintable(path));
    qInfo("Settings window picture: %s", qPrintable(path));
}

DORVANQUIST_TEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"

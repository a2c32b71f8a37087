#include "tests/menubar/PanelFixture.h"
#include "tests/support/DbusMockSession.h"
#include "tests/support/TestEnvironment.h"
#include "ui/menubar/TrayIcon.h"
#include "ui/menubar/TrayPanel.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

namespace {

constexpr int limitMs = 20000;
const auto watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const auto watcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

// The tray icon on a desktop whose tray speaks the StatusNotifierItem protocol, here a mocked
// watcher on a private session bus: the icon registers itself, and the tray's Activate opens
// the panel.
class TestMenuBarStatusNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void activatingTheRegisteredIconOpensThePanel();

private:
    std::unique_ptr<DbusMockSession> m_session;
};

void TestMenuBarStatusNotifier::initTestCase()
{
    m_session = std::make_unique<DbusMockSession>();
    QVERIFY(m_session->isRunning());
    QVERIFY(m_session->startMock(watcherName, watcherPath, watcherName));
    const auto added = [this](const QString& method, const QVariantList& arguments) {
        return m_session->callMock(watcherName, watcherPath, method, arguments).type() != QDBusMessage::ErrorMessage;
    };
    QVERIFY(added(
        QStringLiteral("AddProperty"),
        {watcherName, QStringLiteral("IsStatusNotifierHostRegistered"), QVariant::fromValue(QDBusVariant(true))}));
    QVERIFY(added(QStringLiteral("AddProperty"),
                  {watcherName, QStringLiteral("ProtocolVersion"), QVariant::fromValue(QDBusVariant(0))}));
    QVERIFY(added(QStringLiteral("AddProperty"),
                  {watcherName,
                   QStringLiteral("RegisteredStatusNotifierItems"),
                   QVariant::fromValue(QDBusVariant(QStringList{QString()}))}));
    QVERIFY(
        added(QStringLiteral("AddMethod"),
              {watcherName, QStringLiteral("RegisterStatusNotifierItem"), QStringLiteral("s"), QString(), QString()}));
    QVERIFY(
        added(QStringLiteral("AddMethod"),
              {watcherName, QStringLiteral("RegisterStatusNotifierHost"), QStringLiteral("s"), QString(), QString()}));
    // Qt's tray finds the session bus the first time it looks, which is after this.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_session->address().toUtf8());
}

void TestMenuBarStatusNotifier::activatingTheRegisteredIconOpensThePanel()
{
    PanelFixture fixture;
    TrayIcon tray(fixture.state, fixture.services());
    QVERIFY2(tray.icon(), "the mocked tray was not found");
    QVERIFY(tray.icon()->isVisible());

    QList<QVariantList> registrations;
    QTRY_VERIFY_WITH_TIMEOUT(!(registrations = m_session->methodCalls(
                                   watcherName, watcherPath, QStringLiteral("RegisterStatusNotifierItem")))
                                  .isEmpty(),
                             limitMs);
    const QString item = registrations.constFirst().value(0).toString();
    QVERIFY(!item.isEmpty());

    // The tray calls Activate on the item when the user clicks the icon.
    QDBusConnection traySide = m_session->connection(QStringLiteral("tray"));
    const QString service = item.startsWith(u'/') ? QDBusConnection::sessionBus().baseService() : item;
    const QString path = item.startsWith(u'/') ? item : QStringLiteral("/StatusNotifierItem");
    QDBusMessage activate = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 10 << 10;
    traySide.asyncCall(activate);
    QTRY_VERIFY_WITH_TIMEOUT(tray.panel() && tray.panel()->isVisible(), limitMs);
    QVERIFY(tray.panel()->findChild<QWidget*>(QStringLiteral("MenuBarView")));
}

DORVANQUIST_TEST_MAIN(TestMenuBarStatusNotifier)
#include "tst_menubarstatusnotifier.moc"

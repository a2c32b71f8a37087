/*
 * Plays both ends of the tray protocol in one process: the main thread serves the icon's bus
 * object while the test calls it over a second connection. Every wait for the icon must therefore
 * keep the event loop turning. Each test first builds its icon, then learns from the watcher's
 * recorded calls where the icon can be reached, and addresses it there. The bus session is shared
 * by the tests; the fixture and the icon are new in each.
 */
#include "tests/menubar/PanelFixture.h"
#include "tests/support/DbusMockSession.h"
#include "tests/support/StatusNotifierWatcherMock.h"
#include "tests/support/TestEnvironment.h"
#include "ui/menubar/AppCommands.h"
#include "ui/menubar/TrayIcon.h"
#include "ui/menubar/TrayPanel.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

namespace {

// An upper bound in milliseconds. The waits end as soon as their condition holds, so a passing run
// seldom comes near it.
constexpr int limitMs = 20000;
const QString& watcherName = StatusNotifierWatcherMock::busName;
const QString& watcherPath = StatusNotifierWatcherMock::objectPath;

// The icon answers from this process's main thread, so the call must not block it.
QDBusMessage callAndWait(QDBusConnection& connection, const QDBusMessage& call)
{
    // On a timeout the caller gets an empty message, whose type is not ReplyMessage, so the type
    // check after each call fails there.
    QDBusPendingCall pending = connection.asyncCall(call, limitMs);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, limitMs)) {
        return {};
    }
    return pending.reply();
}

} // namespace

// The tray icon on a desktop whose tray speaks the StatusNotifierItem protocol, here a mocked
// watcher on a private session bus: the icon registers itself, and the tray's Activate opens
// the panel.
class TestMenuBarStatusNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the tests, and skips them if a check in it fails.
    void initTestCase();
    void activatingTheRegisteredIconOpensThePanel();
    void theTraysMenuOffersSettingsAndQuit();

private:
    // The bus name and object path the icon registered with the watcher.
    std::pair<QString, QString> registeredItem();

    std::unique_ptr<DbusMockSession> m_session;
};

void TestMenuBarStatusNotifier::initTestCase()
{
    m_session = std::make_unique<DbusMockSession>();
    QVERIFY(m_session->isRunning());
    QVERIFY(StatusNotifierWatcherMock::start(*m_session));
    // Qt's tray finds the session bus the first time it looks, which is after this.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_session->address().toUtf8());
}

std::pair<QString, QString> TestMenuBarStatusNotifier::registeredItem()
{
    QList<QVariantList> registrations;
    const bool registered = QTest::qWaitFor(
        [&] {
            registrations =
                m_session->methodCalls(watcherName, watcherPath, QStringLiteral("RegisterStatusNotifierItem"));
            return !registrations.isEmpty();
        },
        limitMs);
    if (!registered) {
        return {};
    }
    // The icon may register with an object path or with a bus name. "/Item" gives this process's
    // own unique bus name and "/Item"; "org.example.Item" gives that name and the protocol's
    // default path.
    const QString item = registrations.constLast().value(0).toString();
    const QString service = item.startsWith(u'/') ? QDBusConnection::sessionBus().baseService() : item;
    const QString path = item.startsWith(u'/') ? item : QStringLiteral("/StatusNotifierItem");
    return {service, path};
}

void TestMenuBarStatusNotifier::activatingTheRegisteredIconOpensThePanel()
{
    PanelFixture fixture;
    AppCommands commands({}, {});
    TrayIcon tray(fixture.state, fixture.services(), commands);
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(tray.icon()->isVisible());
    const auto [service, path] = registeredItem();
    QVERIFY2(!service.isEmpty(), "the icon never registered with the tray");

    // The tray calls Activate on the item when the user clicks the icon.
    QDBusConnection traySide = m_session->connection(QStringLiteral("tray"));
    QDBusMessage activate = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    // Activate takes the x and y of the click on the screen, as two integers.
    activate << 10 << 10;
    // The reply is not awaited. The call is served while the next line processes events.
    traySide.asyncCall(activate);
    // The pointer is tested first on each try, so a panel that does not exist yet counts as not
    // visible.
    QTRY_VERIFY_WITH_TIMEOUT(tray.panel() && tray.panel()->isVisible(), limitMs);
    QVERIFY(tray.panel()->findChild<QWidget*>(QStringLiteral("MenuBarView")));
}

void TestMenuBarStatusNotifier::theTraysMenuOffersSettingsAndQuit()
{
    PanelFixture fixture;
    int settingsShown = 0;
    int quits = 0;
    AppCommands commands([&] { ++settingsShown; }, [&] { ++quits; });
    TrayIcon tray(fixture.state, fixture.services(), commands);
    const auto [service, path] = registeredItem();
    QVERIFY2(!service.isEmpty(), "the icon never registered with the tray");

    // The tray reads the item's menu over the bus and draws it itself.
    QDBusConnection traySide = m_session->connection(QStringLiteral("tray"));
    QDBusMessage menuProperty = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    menuProperty << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
    const QDBusMessage menuReply = callAndWait(traySide, menuProperty);
    QCOMPARE(menuReply.type(), QDBusMessage::ReplyMessage);
    // Get wraps its result in a variant, so the object path is unwrapped in two steps. A value of
    // another type converts to an empty path, which the next check catches.
    const QString menuPath =
        menuReply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    QVERIFY(!menuPath.isEmpty() && menuPath != QStringLiteral("/"));

    QDBusMessage getLayout = QDBusMessage::createMethodCall(
        service, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    // Starts at the root entry 0, goes down without a depth limit (-1), and asks for all
    // properties (an empty list of names).
    getLayout << 0 << -1 << QStringList{};
    const QDBusMessage layoutReply = callAndWait(traySide, getLayout);
    QCOMPARE(layoutReply.type(), QDBusMessage::ReplyMessage);
    // (u revision, (i id, a{sv} properties, av children))
    const auto root = layoutReply.arguments().value(1).value<QDBusArgument>();
    int rootId = 0;
    QVariantMap rootProperties;
    QVariantList children;
    // The fields must be read in the order of the signature, between the begin and end calls.
    root.beginStructure();
    root >> rootId >> rootProperties >> children;
    root.endStructure();
    QMap<QString, int> idOfLabel;
    QMap<QString, QString> shortcutOfLabel;
    for (const QVariant& child : std::as_const(children)) {
        // An element of a variant array may still be wrapped or already be plain; both forms lead
        // to the same node.
        const QVariant unwrapped = child.canConvert<QDBusVariant>() ? child.value<QDBusVariant>().variant() : child;
        const auto node = unwrapped.value<QDBusArgument>();
        int id = 0;
        QVariantMap properties;
        QVariantList grandChildren;
        node.beginStructure();
        node >> id >> properties >> grandChildren;
        node.endStructure();
        const QString label = properties.value(QStringLiteral("label")).toString();
        // Separators carry no label. Skipping them leaves only the entries a user can read for the
        // comparison below.
        if (label.isEmpty()) {
            continue;
        }
        idOfLabel.insert(label, id);
        QList<QStringList> keys;
        const auto shortcut = properties.value(QStringLiteral("shortcut")).value<QDBusArgument>();
        // A shortcut is a list of key combinations, each a list of keys: [["Control", "Q"]]
        // becomes "Control+Q". An entry without one leaves the list empty and yields an empty
        // string, so the comparison fails instead of reading past the end.
        shortcut >> keys;
        shortcutOfLabel.insert(label, keys.value(0).join(u'+'));
    }
    // The map sorts its keys, so Quit comes first here whatever the order in the menu. An extra
    // labelled entry fails the check too.
    QCOMPARE(idOfLabel.keys(), (QStringList{QStringLiteral("Quit"), QStringLiteral("Settings...")}));
    QCOMPARE(shortcutOfLabel.value(QStringLiteral("Settings...")), QStringLiteral("Control+,"));
    QCOMPARE(shortcutOfLabel.value(QStringLiteral("Quit")), QStringLiteral("Control+Q"));

    // A click on the entry.
    QDBusMessage clicked = QDBusMessage::createMethodCall(
        service, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    // The arguments are the entry's id, the event name, a data variant and a timestamp. The last
    // must be unsigned to match the method's signature, hence 0u.
    clicked << idOfLabel.value(QStringLiteral("Settings...")) << QStringLiteral("clicked")
            << QVariant::fromValue(QDBusVariant(0)) << 0u;
    traySide.asyncCall(clicked);
    QTRY_COMPARE_WITH_TIMEOUT(settingsShown, 1, limitMs);
    // Checked once the settings callback has run, to show that the click reached its own entry and
    // not the other.
    QCOMPARE(quits, 0);
}

DORVANQUIST_TEST_MAIN(TestMenuBarStatusNotifier)
#include "tst_menubarstatusnotifier.moc"

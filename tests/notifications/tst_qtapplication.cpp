/*
 * Checks how far a settings request travels along the responders and the delegate of
 * QtApplication, and which windows activate() brings forward. Each chain member gives a fixed
 * answer and counts its calls, so a row of true and false values describes a whole chain and the
 * counters show where the request stopped. The tests own the members and hand the application
 * plain pointers.
 */
#include "platform/linux/QtApplication.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

// A member of the chain that answers or declines, and counts how often it was asked.
class ChainMember : public QObject, public SettingsResponder
{
    Q_OBJECT

public:
    explicit ChainMember(bool answering) : answers(answering) { }

    bool showSettingsWindow() override
    {
        ++asked;
        return answers;
    }

    const bool answers;
    int asked = 0;
};

class TestQtApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstAnswererInTheChainHandlesTheAction_data();
    void firstAnswererInTheChainHandlesTheAction();
    void destroyedResponderIsSkipped();
    void activateBringsVisibleWindowsForward();
};

void TestQtApplication::firstAnswererInTheChainHandlesTheAction_data()
{
    // true answers, false declines. The delegate comes last; no delegate when it is empty.
    QTest::addColumn<QList<bool>>("responders");
    // A list rather than a single bool, so that a row can also say that there is no delegate.
    QTest::addColumn<QList<bool>>("delegate");
    QTest::addColumn<int>("answerer"); // index in the chain, the delegate last; -1 for nobody

    QTest::addRow("responder before the delegate") << QList<bool>{true} << QList<bool>{true} << 0;
    QTest::addRow("first answering responder") << QList<bool>{false, true, true} << QList<bool>{true} << 1;
    QTest::addRow("delegate when no responder answers") << QList<bool>{false, false} << QList<bool>{true} << 2;
    QTest::addRow("nobody answers") << QList<bool>{false} << QList<bool>{false} << -1;
    QTest::addRow("empty chain, no delegate") << QList<bool>{} << QList<bool>{} << -1;
}

void TestQtApplication::firstAnswererInTheChainHandlesTheAction()
{
    QFETCH(QList<bool>, responders);
    QFETCH(QList<bool>, delegate);
    QFETCH(int, answerer);
    QtApplication application;
    // The vector may move its pointers as it grows, but the members stay where they are, so the
    // addresses given to the application remain valid.
    std::vector<std::unique_ptr<ChainMember>> chain;
    for (const bool answers : responders) {
        chain.push_back(std::make_unique<ChainMember>(answers));
        application.addResponder(chain.back().get());
    }
    for (const bool answers : delegate) {
        chain.push_back(std::make_unique<ChainMember>(answers));
        application.setDelegate(chain.back().get());
    }

    QCOMPARE(application.showSettingsWindow(), answerer >= 0);

    // Everyone up to the answerer was asked, in order, and nobody after it.
    const int lastAsked = answerer >= 0 ? answerer : int(chain.size()) - 1;
    // For the row {false, true, true} with a delegate, the answerer is 1 and the counts must be 1,
    // 1, 0, 0. When nobody answers, every member must have been asked once. An empty chain gives a
    // last index of -1, and the loop has nothing to check.
    for (int index = 0; index < int(chain.size()); ++index) {
        QCOMPARE(chain[index]->asked, index <= lastAsked ? 1 : 0);
    }
}

void TestQtApplication::destroyedResponderIsSkipped()
{
    QtApplication application;
    auto gone = std::make_unique<ChainMember>(true);
    ChainMember delegate(true);
    application.addResponder(gone.get());
    application.setDelegate(&delegate);
    // This responder would have answered true. If it still took part, the delegate would not be
    // asked and its count would stay 0.
    gone.reset();

    QVERIFY(application.showSettingsWindow());
    QCOMPARE(delegate.asked, 1);
}

// Another window takes the focus and is then hidden, so the settings window does not simply stay
// active from its own show().
void TestQtApplication::activateBringsVisibleWindowsForward()
{
    QtApplication application;
    QWidget settings;
    QWidget hidden;
    QWidget other;
    settings.show();
    // Showing a window is asynchronous; the focus steps below need it to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    other.hide();
    QTRY_VERIFY(QApplication::activeWindow() != &other);

    application.activate();

    QTRY_COMPARE(QApplication::activeWindow(), &settings);
    // A window that was never shown must stay hidden, so activate() may not show every window it
    // finds.
    QVERIFY(!hidden.isVisible());
}

DORVANQUIST_TEST_MAIN(TestQtApplication)
#include "tst_qtapplication.moc"

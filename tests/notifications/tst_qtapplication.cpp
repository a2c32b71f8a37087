#include "platform/linux/QtApplication.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

// An object of the chain that records whether it answered.
class ChainMember : public QObject
{
    Q_OBJECT

public:
    int answered = 0;
    bool senderWasNull = false;
};

// Answers with a slot.
class SlotAnswerer : public ChainMember
{
    Q_OBJECT

public Q_SLOTS:
    void showSettingsWindow() { ++answered; }
};

// Answers with an invokable method that takes the sender.
class SenderAnswerer : public ChainMember
{
    Q_OBJECT

public:
    Q_INVOKABLE void showSettingsWindow(QObject* sender)
    {
        ++answered;
        senderWasNull = sender == nullptr;
    }
};

// Has a method of the name that cannot take the action, and a signal of the name.
class WrongAnswerer : public ChainMember
{
    Q_OBJECT

public Q_SLOTS:
    void showSettingsWindow(int times) { answered += times; }

Q_SIGNALS:
    void showSettingsWindow(QObject* sender);
};

namespace {

std::unique_ptr<ChainMember> make(const QString& kind)
{
    if (kind == QStringLiteral("slot")) {
        return std::make_unique<SlotAnswerer>();
    }
    if (kind == QStringLiteral("sender")) {
        return std::make_unique<SenderAnswerer>();
    }
    if (kind == QStringLiteral("wrong")) {
        return std::make_unique<WrongAnswerer>();
    }
    return std::make_unique<ChainMember>();
}

} // namespace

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
    // Kinds: "slot" and "sender" answer, "wrong" and "none" do not. The delegate comes last;
    // an empty kind means no delegate.
    QTest::addColumn<QStringList>("responders");
    QTest::addColumn<QString>("delegate");
    QTest::addColumn<int>("answerer"); // index in the chain, the delegate last; -1 for nobody

    QTest::addRow("responder before the delegate")
        << QStringList{QStringLiteral("slot")} << QStringLiteral("slot") << 0;
    QTest::addRow("first answering responder")
        << QStringList{QStringLiteral("none"), QStringLiteral("sender"), QStringLiteral("slot")}
        << QStringLiteral("slot") << 1;
    QTest::addRow("delegate when no responder answers")
        << QStringList{QStringLiteral("none"), QStringLiteral("wrong")} << QStringLiteral("sender") << 2;
    QTest::addRow("nobody answers") << QStringList{QStringLiteral("wrong")} << QStringLiteral("none") << -1;
    QTest::addRow("empty chain, no delegate") << QStringList{} << QString() << -1;
}

void TestQtApplication::firstAnswererInTheChainHandlesTheAction()
{
    QFETCH(QStringList, responders);
    QFETCH(QString, delegate);
    QFETCH(int, answerer);
    QtApplication application;
    std::vector<std::unique_ptr<ChainMember>> chain;
    for (const QString& kind : responders) {
        chain.push_back(make(kind));
        application.addResponder(chain.back().get());
    }
    if (!delegate.isEmpty()) {
        chain.push_back(make(delegate));
        application.setDelegate(chain.back().get());
    }

    QCOMPARE(application.sendAction(QStringLiteral("showSettingsWindow:")), answerer >= 0);

    for (int index = 0; index < int(chain.size()); ++index) {
        QCOMPARE(chain[index]->answered, index == answerer ? 1 : 0);
    }
    if (answerer >= 0 && qobject_cast<SenderAnswerer*>(chain[answerer].get())) {
        QVERIFY(chain[answerer]->senderWasNull);
    }
}

void TestQtApplication::destroyedResponderIsSkipped()
{
    QtApplication application;
    auto gone = std::make_unique<SlotAnswerer>();
    SlotAnswerer delegate;
    application.addResponder(gone.get());
    application.setDelegate(&delegate);
    gone.reset();

    QVERIFY(application.sendAction(QStringLiteral("showSettingsWindow:")));
    QCOMPARE(delegate.answered, 1);
    QCOMPARE(application.delegate(), &delegate);
}

void TestQtApplication::activateBringsVisibleWindowsForward()
{
    QtApplication application;
    QWidget settings;
    QWidget hidden;
    QWidget other;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    other.hide();
    QTRY_VERIFY(QApplication::activeWindow() != &other);

    application.activate();

    QTRY_COMPARE(QApplication::activeWindow(), &settings);
    QVERIFY(!hidden.isVisible());
}

DORVANQUIST_TEST_MAIN(TestQtApplication)
#include "tst_qtapplication.moc"

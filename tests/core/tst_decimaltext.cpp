/*
 * Pins the text DecimalText::shortest() gives for a double, including where it changes from plain
 * to exponent notation. Each row pairs a value with its exact text, and finite texts are also
 * parsed back into a number.
 */
#include "core/support/DecimalText.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestDecimalText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortestReadsBackWithADigitAfterThePoint_data();
    void shortestReadsBackWithADigitAfterThePoint();
};

void TestDecimalText::shortestReadsBackWithADigitAfterThePoint_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::addRow("whole number") << 1.0 << QStringLiteral("1.0");
    QTest::addRow("half") << 2.5 << QStringLiteral("2.5");
    QTest::addRow("zero") << 0.0 << QStringLiteral("0.0");
    // Zero and negative zero compare equal as numbers, so only the text shows that the sign is
    // kept.
    QTest::addRow("negative zero") << -0.0 << QStringLiteral("-0.0");
    QTest::addRow("negative") << -0.5 << QStringLiteral("-0.5");
    QTest::addRow("not exact in binary") << 0.1 << QStringLiteral("0.1");
    // The sum is not the double nearest to 0.3, so it takes 17 significant digits to tell the two
    // apart.
    QTest::addRow("sum off by one bit") << 0.1 + 0.2 << QStringLiteral("0.30000000000000004");
    QTest::addRow("time with quarter second") << 1766082600.25 << QStringLiteral("1766082600.25");
    QTest::addRow("time with microseconds") << 1766082600.123456 << QStringLiteral("1766082600.123456");
    QTest::addRow("whole time") << 1766082600.0 << QStringLiteral("1766082600.0");
    QTest::addRow("smallest plain") << 1e-4 << QStringLiteral("0.0001");
    QTest::addRow("below plain") << 1e-5 << QStringLiteral("1e-05");
    // This is 2 to the power of 53; it stays plain, while 1e16 in the next row takes an exponent.
    QTest::addRow("largest plain") << 9007199254740992.0 << QStringLiteral("9007199254740992.0");
    QTest::addRow("above plain") << 1e16 << QStringLiteral("1e+16");
    QTest::addRow("largest double") << std::numeric_limits<double>::max() << QStringLiteral("1.7976931348623157e+308");
    QTest::addRow("infinity") << std::numeric_limits<double>::infinity() << QStringLiteral("inf");
    QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("nan");
}

void TestDecimalText::shortestReadsBackWithADigitAfterThePoint()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(DecimalText::shortest(value), text);
    if (std::isfinite(value)) {
        bool isNumber = false;
        QCOMPARE(text.toDouble(&isNumber), value);
        // A failed parse returns 0.0, which would match the zero rows, so the flag is checked as
        // well.
        QVERIFY(isNumber);
    }
}

DORVANQUIST_TEST_GUILESS_MAIN(TestDecimalText)
#include "tst_decimaltext.moc"

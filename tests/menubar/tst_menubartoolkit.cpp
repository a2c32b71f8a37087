/*
 * Checks symbol icons, text styles, number insertion, titled buttons and a label that shortens its
 * text. A slot ending in _data fills a table, and the slot of the same name then runs once per row
 * and reads the columns by name through QFETCH. Icons are judged by rendering them to images and
 * reading pixels, fonts and labels by the sizes they report. The class holds no fields, so each
 * slot builds what it needs.
 */
#include "tests/support/TestEnvironment.h"
#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/LocalizedText.h"
#include "ui/toolkit/MakeLabel.h"
#include "ui/toolkit/SystemSymbols.h"
#include "ui/toolkit/TextStyle.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QToolButton>

namespace {

// Counts the pixels that are not fully transparent, adding each comparison as 0 or 1. Colour plays
// no part, and a null image has no rows, so it gives 0.
int paintedPixels(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            painted += qAlpha(image.pixel(x, y)) > 0;
        }
    }
    return painted;
}

} // namespace

class TestMenuBarToolkit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySymbolHasADrawing();
    void unknownSymbolsGiveNoIcon();
    void tintPaintsTheGlyphInOneColour_data();
    void tintPaintsTheGlyphInOneColour();
    void textStylesScaleFromTheDesktopFont_data();
    void textStylesScaleFromTheDesktopFont();
    void numberedTextPutsTheNumberIn_data();
    void numberedTextPutsTheNumberIn();
    void makeLabelGivesTitleAndSymbolAtTheFontsSize();
    void elidedLabelNeverWidensItsWindow();
};

void TestMenuBarToolkit::everySymbolHasADrawing()
{
    const QStringList names = SystemSymbols::names();
    // The loop over names further down would pass on an empty list, so these nine symbols are
    // first required by name.
    for (const QString& symbol : {QStringLiteral("figure.run"),
                                  QStringLiteral("arrow.clockwise"),
                                  QStringLiteral("gear"),
                                  QStringLiteral("power"),
                                  QStringLiteral("cable.connector"),
                                  QStringLiteral("cable.connector.horizontal"),
                                  QStringLiteral("link"),
                                  QStringLiteral("checkmark.circle.fill"),
                                  QStringLiteral("circle")}) {
        QVERIFY2(names.contains(symbol), qPrintable(symbol));
    }
    for (const QString& symbol : names) {
        const QString path = SystemSymbols::drawnIconPath(symbol);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const QImage drawn = QIcon(path).pixmap(32, 32).toImage();
        // At a scale of one, 32 by 32 is 1024 pixels, so a drawing must cover a little over 3
        // percent. A file that exists but renders as nothing fails here.
        QVERIFY2(paintedPixels(drawn) > 32, qPrintable(symbol));
        QVERIFY2(!SystemSymbols::icon(symbol).isNull(), qPrintable(symbol));
    }
    // The tray shows the program's own icon whatever the theme has.
    QVERIFY(SystemSymbols::themeName(QStringLiteral("figure.run")).isEmpty());
}

void TestMenuBarToolkit::unknownSymbolsGiveNoIcon()
{
    QVERIFY(SystemSymbols::icon(QStringLiteral("no.such.symbol")).isNull());
    // The tinted form must also give a null icon, not a blank one painted in the colour.
    QVERIFY(SystemSymbols::icon(QStringLiteral("no.such.symbol"), Qt::red).isNull());
    // The plain name gear is a known symbol, but with a path in front it is not: the lookup goes
    // by the whole name and does not resolve it as a file.
    QVERIFY(SystemSymbols::drawnIconPath(QStringLiteral("../gear")).isEmpty());
}

void TestMenuBarToolkit::tintPaintsTheGlyphInOneColour_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QColor>("color");
    QTest::addRow("a filled glyph") << QStringLiteral("checkmark.circle.fill") << QColor(0x26, 0xa2, 0x69);
    QTest::addRow("an outline glyph") << QStringLiteral("circle") << QColor(Qt::red);
    // Its motion lines are drawn lighter, and must stay lighter in any colour.
    QTest::addRow("a shaded glyph") << QStringLiteral("figure.run") << QColor(Qt::white);
}

void TestMenuBarToolkit::tintPaintsTheGlyphInOneColour()
{
    QFETCH(QString, symbol);
    QFETCH(QColor, color);
    // These symbols come from no theme, so the drawing is what gets tinted.
    const QImage plain =
        QIcon(SystemSymbols::drawnIconPath(symbol)).pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage tinted =
        SystemSymbols::icon(symbol, color).pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    // The loops below use the tinted image's coordinates to read the plain one, so a difference in
    // size has to end the test first.
    QCOMPARE(tinted.size(), plain.size());
    for (int y = 0; y < tinted.height(); ++y) {
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb pixel = tinted.pixel(x, y);
            // One step of alpha is allowed for rounding. Anything more would mean that the tint
            // had flattened the shading or the soft edges.
            QVERIFY2(qAbs(qAlpha(pixel) - qAlpha(plain.pixel(x, y))) <= 1, "the opacity is the drawing's");
            // Half-covered pixels lose a little precision to premultiplied alpha.
            if (qAlpha(pixel) > 64) {
                // At alpha 65, the lowest that gets here, one step of a premultiplied channel is
                // worth 255 / 65, about 3.9, hence the tolerance of 4.
                QVERIFY(qAbs(qRed(pixel) - color.red()) <= 4);
                QVERIFY(qAbs(qGreen(pixel) - color.green()) <= 4);
                QVERIFY(qAbs(qBlue(pixel) - color.blue()) <= 4);
            }
        }
    }

    const QImage disabled = SystemSymbols::icon(symbol, color).pixmap(QSize(48, 48), QIcon::Disabled).toImage();
    int strongest = 0;
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x) {
            // The highest alpha is what counts, because soft edges are faint in an enabled icon
            // too.
            strongest = std::max(strongest, qAlpha(disabled.pixel(x, y)));
        }
    }
    QVERIFY2(strongest > 0 && strongest < 128, "a disabled symbol is painted fainter");
}

void TestMenuBarToolkit::textStylesScaleFromTheDesktopFont_data()
{
    QTest::addColumn<QFont>("base");
    QFont points;
    points.setPointSizeF(10);
    QFont largePoints;
    largePoints.setPointSizeF(20);
    // A QFont holds its size in points or in pixels, and the getter for the other unit returns -1.
    // The rows cover both kinds.
    QFont pixels;
    pixels.setPixelSize(20);
    QTest::addRow("10 points") << points;
    QTest::addRow("20 points") << largePoints;
    QTest::addRow("20 pixels") << pixels;
}

void TestMenuBarToolkit::textStylesScaleFromTheDesktopFont()
{
    QFETCH(QFont, base);
    // Reads the styled font in the unit of the base font. If textStyleFont changed the unit, the
    // getter would return -1 and the comparison with body would fail.
    const auto size = [&base](TextStyle style) {
        const QFont font = textStyleFont(style, base);
        return base.pointSizeF() > 0 ? font.pointSizeF() : qreal(font.pixelSize());
    };
    const qreal body = base.pointSizeF() > 0 ? base.pointSizeF() : qreal(base.pixelSize());
    QCOMPARE(size(TextStyle::Body), body);
    QCOMPARE(size(TextStyle::Headline), body);
    QCOMPARE(textStyleFont(TextStyle::Headline, base).weight(), QFont::DemiBold);
    QCOMPARE(textStyleFont(TextStyle::Body, base).weight(), QFont::Normal);
    // Each style must be strictly larger than the next. Pixel sizes are whole numbers, so two
    // neighbours that round to the same size fail on the 20-pixel row. Headline is left out
    // because it has the size of Body and differs by weight.
    const QList<TextStyle> descending{TextStyle::LargeTitle,
                                      TextStyle::Title,
                                      TextStyle::Title2,
                                      TextStyle::Title3,
                                      TextStyle::Body,
                                      TextStyle::Callout,
                                      TextStyle::Subheadline,
                                      TextStyle::Caption,
                                      TextStyle::Caption2};
    for (qsizetype i = 1; i < descending.size(); ++i) {
        // The message is the index of the smaller style of the failing pair: 1 means LargeTitle
        // against Title.
        QVERIFY2(size(descending.at(i - 1)) > size(descending.at(i)), qPrintable(QString::number(i)));
    }
    // Footnote is only held to be smaller than Body; its place among the other small styles is
    // left open.
    QVERIFY(size(TextStyle::Footnote) < body);
    // Everything else of the desktop's font is kept.
    QCOMPARE(textStyleFont(TextStyle::Caption, base).family(), base.family());
}

void TestMenuBarToolkit::numberedTextPutsTheNumberIn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("expected");
    QTest::addRow("one") << QStringLiteral("+%lld more...") << qint64(1) << QStringLiteral("+1 more...");
    // Six digits show that the number goes in without group separators.
    QTest::addRow("many") << QStringLiteral("+%lld more...") << qint64(123456) << QStringLiteral("+123456 more...");
    QTest::addRow("a translation with the number first")
        << QStringLiteral("%lld weitere...") << qint64(3) << QStringLiteral("3 weitere...");
    // A text without the placeholder comes back unchanged, and the number is dropped.
    QTest::addRow("no number in the text") << QStringLiteral("More") << qint64(3) << QStringLiteral("More");
}

void TestMenuBarToolkit::numberedTextPutsTheNumberIn()
{
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QFETCH(QString, expected);
    QCOMPARE(LocalizedText::withNumber(text, number), expected);
}

void TestMenuBarToolkit::makeLabelGivesTitleAndSymbolAtTheFontsSize()
{
    QToolButton small;
    QFont smallFont = small.font();
    smallFont.setPixelSize(10);
    // The font has to be in place before makeLabel runs, since the icon size is expected to follow
    // it.
    small.setFont(smallFont);
    makeLabel(small, QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"));
    QCOMPARE(small.text(), QStringLiteral("Refresh"));
    QVERIFY(!small.icon().isNull());
    QCOMPARE(small.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    QToolButton large;
    QFont largeFont = large.font();
    largeFont.setPixelSize(30);
    large.setFont(largeFont);
    makeLabel(large, QStringLiteral("Quit"), QStringLiteral("power"));
    // The fonts differ by a factor of three, and asking for more than double leaves room for
    // rounding.
    QVERIFY(large.iconSize().height() > 2 * small.iconSize().height());
    // Without this floor a small icon of height 0 would let the comparison above pass. With it,
    // the large icon has to be over 16.
    QVERIFY(small.iconSize().height() >= 8);

    QToolButton unknown;
    // An unknown symbol costs the button only its icon; the title is still set.
    makeLabel(unknown, QStringLiteral("Later"), QStringLiteral("no.such.symbol"));
    QCOMPARE(unknown.text(), QStringLiteral("Later"));
    QVERIFY(unknown.icon().isNull());
}

void TestMenuBarToolkit::elidedLabelNeverWidensItsWindow()
{
    const QString longText = QStringLiteral("A device name much longer than any panel is wide, and then some more");
    QWidget window;
    // Layout and label are children of the window, which deletes them when it goes out of scope.
    auto* layout = new QHBoxLayout(&window);
    auto* label = new ElidedLabel(longText, &window);
    layout->addWidget(label);
    window.setFixedWidth(120);
    window.show();
    // The layout has to have run before the widths below mean anything.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.width(), 120);
    QVERIFY(label->width() <= 120);
    // Shortening affects only what is painted; text() still gives the full string.
    QCOMPARE(label->text(), longText);
    // Exactly one line high, so the long text was not wrapped to fit.
    QCOMPARE(label->height(), label->fontMetrics().height());
    // The label still asks for its full width, so it fits because it lets the layout make it
    // narrower than its hint.
    QVERIFY(label->sizeHint().width() > 120);
}

DORVANQUIST_TEST_MAIN(TestMenuBarToolkit)
#include "tst_menubartoolkit.moc"

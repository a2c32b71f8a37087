/*
 * Checks the small parts that editor sheets are built from: the two-line toggle label, the close
 * button and dismissSheet(). The label is laid out in a plain host widget and judged by geometry,
 * fonts and colours. The other cases use Sheet, a window-modal dialog over a parent window, and
 * follow a dismissal through the dialog's signals, result and visibility. A dismissal must always
 * count as a rejection, whether it comes from the button or from a direct call.
 */
#include "tests/editorpieces/PiecePictures.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/SheetPieces.h"
#include "ui/toolkit/NamedColors.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A sheet with a header like the rule sheets' and something to edit.
struct Sheet
{
    // The window is declared before the dialog, its child, so the dialog is destroyed first and
    // the window never tries to delete a member.
    QWidget window;
    QDialog dialog{&window};
    // Field and button are built from the dialog, so they have to be declared after it; members
    // are initialised in the order of declaration.
    QLineEdit* field = new QLineEdit(&dialog);
    QToolButton* close = makeCloseButton(dialog);

    Sheet()
    {
        auto* header = new QHBoxLayout;
        header->addWidget(new QLabel(QStringLiteral("Add USB Rule"), &dialog));
        header->addStretch();
        header->addWidget(close);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addLayout(header);
        layout->addWidget(field);
        dialog.setWindowModality(Qt::WindowModal);
        window.resize(400, 300);
        window.show();
        // open() returns at once, unlike exec(), so the test can go on and press buttons while the
        // dialog is up.
        dialog.open();
    }
};

} // namespace

class TestSheetPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toggleLabelStacksTitleOverCaption();
    void closeButtonShowsTheSymbolAndHasAName();
    void closeButtonDismissesWithoutAccepting();
    void dismissSheetRejects();
};

void TestSheetPieces::toggleLabelStacksTitleOverCaption()
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // The title carries tags on purpose: the plain text format checked below keeps them visible as
    // typed.
    QWidget* label = makeToggleLabel(QStringLiteral("Launch when <b>device</b> connects"),
                                     QStringLiteral("Automatically start the app when this USB device is detected"),
                                     &host);
    layout->addWidget(label);
    host.resize(420, host.sizeHint().height());
    host.show();
    // Positions and sizes are settled once the layout has run for the shown window; before that
    // the geometry checks would compare defaults.
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    auto* title = label->findChild<QLabel*>(QStringLiteral("toggleTitle"));
    auto* caption = label->findChild<QLabel*>(QStringLiteral("toggleCaption"));
    QVERIFY(title && caption);
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QCOMPARE(caption->text(), QStringLiteral("Automatically start the app when this USB device is detected"));
    // Strictly less, so the two lines may not share even one row of pixels.
    QVERIFY(title->geometry().bottom() < caption->geometry().top());
    QCOMPARE(title->geometry().left(), caption->geometry().left());
    QVERIFY(caption->font().pointSizeF() < title->font().pointSizeF());
    // The caption takes the secondary colour worked out from the host's palette, while the title
    // keeps the ordinary text colour.
    QCOMPARE(caption->palette().color(QPalette::WindowText), NamedColors::secondary(host.palette()));
    QCOMPARE(title->palette().color(QPalette::WindowText), host.palette().color(QPalette::WindowText));
    PiecePictures::save(host, QStringLiteral("toggle-label"));
}

void TestSheetPieces::closeButtonShowsTheSymbolAndHasAName()
{
    Sheet sheet;
    QVERIFY(QTest::qWaitForWindowExposed(&sheet.dialog));
    QCOMPARE(sheet.dialog.findChild<QToolButton*>(QStringLiteral("closeButtonLabel")), sheet.close);
    // The button has an icon and no text, so this name is all a screen reader has to announce.
    QCOMPARE(sheet.close->accessibleName(), QStringLiteral("Close"));
    QVERIFY(sheet.close->autoRaise());
    QVERIFY(sheet.close->text().isEmpty());
    QVERIFY(!sheet.close->icon().isNull());
    // The symbol is a title2 glyph: larger than the text of the sheet.
    QVERIFY(sheet.close->iconSize().height() > sheet.field->fontMetrics().height());
    PiecePictures::save(sheet.dialog, QStringLiteral("sheet-header"));
}

void TestSheetPieces::closeButtonDismissesWithoutAccepting()
{
    Sheet sheet;
    QSignalSpy accepted(&sheet.dialog, &QDialog::accepted);
    QSignalSpy rejected(&sheet.dialog, &QDialog::rejected);
    // Text typed before closing must neither turn the dismissal into an acceptance nor stop it.
    sheet.field->setText(QStringLiteral("typed"));
    QTest::mouseClick(sheet.close, Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(!sheet.dialog.isVisible());
    QCOMPARE(sheet.dialog.result(), int(QDialog::Rejected));
    // The window behind takes input again.
    QVERIFY(sheet.window.isEnabled());
}

void TestSheetPieces::dismissSheetRejects()
{
    Sheet sheet;
    QSignalSpy finished(&sheet.dialog, &QDialog::finished);
    dismissSheet(sheet.dialog);
    QCOMPARE(finished.count(), 1);
    // finished carries the result code as its single argument, hence the first argument of the
    // first emission.
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    QVERIFY(!sheet.dialog.isVisible());
}

// As the class is declared in a source file, its moc output is included right below.
DORVANQUIST_TEST_MAIN(TestSheetPieces)
#include "tst_sheetpieces.moc"

/*
 * Builds the two-line label of a switch and the close button of a sheet. Qt's parent links own
 * both: the label belongs to the parent it is given, the button to the sheet. A click on the
 * button runs dismissSheet, which rejects the dialog, so code that runs the sheet gets
 * QDialog::Rejected as its result.
 */
#include "ui/editors/SheetPieces.h"

#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/SystemSymbols.h"
#include "ui/toolkit/TextStyle.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

QWidget* makeToggleLabel(const QString& title, const QString& caption, QWidget* parent)
{
    auto* label = new QWidget(parent);
    label->setObjectName(QStringLiteral("toggleLabel"));
    auto* layout = new QVBoxLayout(label);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(standardSpacing(*label, Qt::Vertical));

    auto* titleText = new QLabel(title, label);
    titleText->setObjectName(QStringLiteral("toggleTitle"));
    titleText->setTextFormat(Qt::PlainText);
    auto* captionText = new QLabel(caption, label);
    captionText->setObjectName(QStringLiteral("toggleCaption"));
    captionText->setTextFormat(Qt::PlainText);
    // Wrapping lets a long caption grow downwards instead of forcing the sheet wider.
    captionText->setWordWrap(true);
    captionText->setFont(textStyleFont(TextStyle::Caption));
    NamedColors::applyForeground(*captionText, NamedColors::secondary(label->palette()));

    layout->addWidget(titleText);
    layout->addWidget(captionText);
    return label;
}

QToolButton* makeCloseButton(QDialog& sheet)
{
    auto* button = new QToolButton(&sheet);
    button->setObjectName(QStringLiteral("closeButtonLabel"));
    button->setAutoRaise(true);
    button->setAccessibleName(QCoreApplication::translate("SheetPieces", "Close"));
    const QFont font = textStyleFont(TextStyle::Title2, button->font());
    // The Title2 font serves only as a measure: its height becomes the icon's side, and the button
    // keeps its own font.
    const int extent = QFontMetrics(font).height();
    button->setIcon(
        SystemSymbols::icon(QStringLiteral("xmark.circle.fill"), NamedColors::secondary(button->palette())));
    button->setIconSize({extent, extent});
    // The sheet owns the button and is also the connection's context, so the captured reference is
    // not used once the sheet is gone.
    QObject::connect(button, &QToolButton::clicked, &sheet, [&sheet] { dismissSheet(sheet); });
    return button;
}

void dismissSheet(QDialog& sheet)
{
    sheet.reject();
}

/*
 * Makes the text labels and the dividing line that sheets are filled with. Both label makers take
 * their font from the text style and then lay weight and colour over it; heading() is make() with
 * a fixed style. The widgets come back without a layout, owned by the parent passed in.
 */
#include "ui/editors/SheetText.h"

#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/NamedColors.h"

#include <QFrame>
#include <QLabel>

QLabel* SheetText::make(const QString& text, TextStyle style, QWidget* parent, QFont::Weight weight, bool secondary)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = textStyleFont(style);
    // Normal means that no weight was asked for: the style's own weight stays, so heading() shows
    // the headline weight as textStyleFont gives it.
    if (weight != QFont::Normal) {
        font.setWeight(weight);
    }
    label->setFont(font);
    if (secondary) {
        NamedColors::applyForeground(*label, NamedColors::secondary(label->palette()));
    }
    return label;
}

ElidedLabel*
SheetText::line(const QString& text, TextStyle style, QWidget* parent, QFont::Weight weight, bool secondary)
{
    auto* label = new ElidedLabel(text, parent);
    QFont font = textStyleFont(style);
    if (weight != QFont::Normal) {
        font.setWeight(weight);
    }
    label->setFont(font);
    label->setToolTip(text);
    label->setAccessibleName(text);
    if (secondary) {
        NamedColors::applyForeground(*label, NamedColors::secondary(label->palette()));
    }
    return label;
}

QLabel* SheetText::heading(const QString& text, QWidget* parent)
{
    return make(text, TextStyle::Headline, parent);
}

QFrame* SheetText::divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in the foreground role, so this role decides its colour.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

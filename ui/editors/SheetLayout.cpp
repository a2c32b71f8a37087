#include "ui/editors/SheetLayout.h"

#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolLabel.h"
#include "ui/toolkit/TextStyle.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

QFrame* SheetLayout::makeDivider(QWidget* parent)
{
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    return divider;
}

QLabel* SheetLayout::makeCaption(const QString& text, QWidget* parent)
{
    auto* caption = new QLabel(text, parent);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(textStyleFont(TextStyle::Caption));
    NamedColors::applyForeground(*caption, NamedColors::secondary(parent->palette()));
    return caption;
}

SymbolLabel* SheetLayout::makeSectionTitle(const QString& title, const QString& systemImage, QWidget* parent)
{
    auto* label = new SymbolLabel(title, systemImage, parent);
    label->setFont(textStyleFont(TextStyle::Headline));
    return label;
}

QVBoxLayout* SheetLayout::makeSection(SymbolLabel* title)
{
    auto* section = new QVBoxLayout;
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(sectionContentSpacing);
    section->addWidget(title);
    return section;
}

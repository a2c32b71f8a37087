/*
 * Supplies the titles, sections and notes from which sheets are assembled, with shared fonts and
 * spacing.
 */
#include "ui/editors/SheetLayout.h"

#include "ui/editors/SheetText.h"
#include "ui/toolkit/RoundedPanel.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/SymbolLabel.h"
#include "ui/toolkit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SymbolLabel* SheetLayout::makeSectionTitle(const QString& title, const QString& systemImage, QWidget* parent)
{
    auto* label = new SymbolLabel(title, systemImage, parent);
    label->setFont(textStyleFont(TextStyle::Headline));
    return label;
}

// The layout is returned without a parent; the caller must add it to another layout or a widget,
// which then takes ownership.
QVBoxLayout* SheetLayout::makeSection(SymbolLabel* title)
{
    auto* section = new QVBoxLayout;
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(sectionContentSpacing);
    section->addWidget(title);
    return section;
}

RoundedPanel*
SheetLayout::makeNote(const QString& systemImage, const QColor& color, const QString& text, QWidget* parent)
{
    QColor tint = color;
    // Replaces the alpha of the copy, so a translucent colour also ends at 0.1, while the symbol
    // below keeps the colour as passed.
    tint.setAlphaF(0.1);
    auto* box = new RoundedPanel(8, tint, parent);
    // Names the box itself after the note, so accessibility tools can announce it as one piece.
    box->setAccessibleName(text);

    auto* symbol = new SymbolImage(systemImage, box);
    symbol->setObjectName(QStringLiteral("noteSymbol"));
    symbol->setFont(textStyleFont(TextStyle::Caption));
    symbol->setColor(color);
    QLabel* caption = SheetText::make(text, TextStyle::Caption, box, QFont::Normal, true);
    caption->setObjectName(QStringLiteral("noteText"));

    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    layout->setSpacing(standardSpacing(*box, Qt::Horizontal));
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    return box;
}

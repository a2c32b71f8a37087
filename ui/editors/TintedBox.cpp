/*
 * Paints a plain rounded background behind whatever the box's layout holds, and builds the
 * ready-made note from such a box, a symbol and a caption. The note's children are owned by the
 * box, and the box by the parent passed in.
 */
#include "ui/editors/TintedBox.h"

#include "ui/editors/SheetLayout.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

TintedBox::TintedBox(QColor background, QWidget* parent) : QWidget(parent), m_background(background) { }

TintedBox* TintedBox::makeNote(const QString& systemImage, const QColor& color, const QString& text, QWidget* parent)
{
    QColor tint = color;
    // Sets the alpha on a copy, so the symbol below keeps the colour as it was passed.
    tint.setAlphaF(0.1);
    auto* box = new TintedBox(tint, parent);

    auto* symbol = new SymbolImage(systemImage, box);
    symbol->setObjectName(QStringLiteral("noteSymbol"));
    symbol->setFont(textStyleFont(TextStyle::Caption));
    symbol->setColor(color);
    auto* caption = SheetLayout::makeCaption(text, box);
    caption->setObjectName(QStringLiteral("noteText"));

    auto* layout = new QHBoxLayout(box);
    const int padding = SheetLayout::defaultPadding;
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(standardSpacing(*box, Qt::Horizontal));
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    box->setAccessibleName(text);
    return box;
}

void TintedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the painter's default pen would draw an outline round the box.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

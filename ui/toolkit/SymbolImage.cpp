/*
 * Paints a named symbol at a size taken from the font. The icon is fetched on each paint with the
 * current colour, so a palette change shows without stored pixmaps to renew.
 */
#include "ui/toolkit/SymbolImage.h"

#include "ui/toolkit/SystemSymbols.h"

#include <QEvent>
#include <QPainter>

SymbolImage::SymbolImage(const QString& systemImage, QWidget* parent) : QWidget(parent), m_systemImage(systemImage)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor SymbolImage::color() const
{
    return m_color.value_or(palette().color(QPalette::WindowText));
}

void SymbolImage::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize SymbolImage::sizeHint() const
{
    // A little under the line's height, as a glyph set in the text would be.
    const int extent = qRound(fontMetrics().height() * 0.9);
    return {extent, extent};
}

void SymbolImage::paintEvent(QPaintEvent*)
{
    // The symbol keeps its hinted size and is centred, even when the widget is given more room.
    const QSize extent = sizeHint();
    QRect target(QPoint(0, 0), extent);
    target.moveCenter(rect().center());
    QPainter painter(this);
    SystemSymbols::icon(m_systemImage, color()).paint(&painter, target);
}

void SymbolImage::changeEvent(QEvent* event)
{
    // The hint follows the font, so the layout must be told to measure again.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

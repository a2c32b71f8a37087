/*
 * Recolours a wrapped glyph whenever a pixmap is requested. Both paint() and pixmap() go through
 * scaledPixmap(), so tinting and the disabled look are the same on either path.
 */
#include "ui/toolkit/SymbolIconEngine.h"

#include <QPainter>
#include <QPixmap>

#include <utility>

SymbolIconEngine::SymbolIconEngine(QIcon glyph, QColor color) : m_glyph(std::move(glyph)), m_color(std::move(color)) { }

void SymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // Using the device's pixel ratio keeps the glyph sharp on high-density screens.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
}

QPixmap SymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap SymbolIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // The glyph's own disabled look would be tinted away, so the fainter colour stands for it.
    QPixmap result = m_glyph.pixmap(size, scale, QIcon::Normal, state);
    // A painter cannot draw on a null pixmap.
    if (result.isNull()) {
        return result;
    }
    QColor color = m_color;
    if (mode == QIcon::Disabled) {
        // The factor applies to the colour's own opacity: 0.5 becomes 0.2.
        color.setAlphaF(color.alphaF() * 0.4);
    }
    QPainter painter(&result);
    // SourceIn multiplies the fill's opacity by that of the glyph, so transparent pixels stay
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter works in logical units: 32 pixels at a ratio of 2 are filled as 16.
    painter.fillRect(QRectF(QPointF(0, 0), result.deviceIndependentSize()), color);
    return result;
}

QSize SymbolIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return m_glyph.actualSize(size, mode, state);
}

QIconEngine* SymbolIconEngine::clone() const
{
    return new SymbolIconEngine(m_glyph, m_color);
}

QString SymbolIconEngine::key() const
{
    return QStringLiteral("SymbolIconEngine");
}

bool SymbolIconEngine::isNull()
{
    return m_glyph.isNull();
}

#pragma once

#include <QColor>
#include <QIcon>
#include <QIconEngine>

// Paints a glyph icon in one colour: every pixel takes the colour and keeps its own opacity, so
// a glyph drawn with lighter parts keeps them lighter. Disabled icons are painted fainter.
class SymbolIconEngine final : public QIconEngine
{
public:
    SymbolIconEngine(QIcon glyph, QColor color);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    QIcon m_glyph;
    QColor m_color;
};

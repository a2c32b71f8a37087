/*
 * Paints an antialiased dot in a replaceable colour. The fixed, equal width and height keep the
 * widget's rectangle square, so the ellipse drawn into it is a circle; without a pen, no outline
 * is added.
 */
#include "ui/toolkit/FilledCircle.h"

#include <QPainter>

#include <utility>

FilledCircle::FilledCircle(int diameter, QColor color, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_color(std::move(color))
{
    setFixedSize(diameter, diameter);
}

void FilledCircle::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize FilledCircle::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void FilledCircle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

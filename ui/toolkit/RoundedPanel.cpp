/*
 * Fills the widget's whole rectangle with one colour, leaving the corners outside the curve
 * unpainted. Changing the colour only needs a repaint, as the size does not depend on it.
 */
#include "ui/toolkit/RoundedPanel.h"

#include <QPainter>

RoundedPanel::RoundedPanel(qreal cornerRadius, QColor background, QWidget* parent)
    : QWidget(parent), m_cornerRadius(cornerRadius), m_background(background)
{ }

void RoundedPanel::setBackground(const QColor& color)
{
    m_background = color;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
}

/*
 * Paints one line of text, shortened to the widget's current width on each paint. The full text
 * stays stored, so widening the widget brings the hidden part back.
 */
#include "ui/toolkit/ElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    m_text = text;
    // The size hint depends on the text, so layouts must ask for it again.
    updateGeometry();
    update();
}

QSize ElidedLabel::sizeHint() const
{
    // Rounded up: a text a fraction of a pixel wider than its room is cut short when painted.
    const QFontMetricsF metrics(font());
    // A width of 80.3 asks for 81 pixels.
    return {qCeil(metrics.horizontalAdvance(m_text)), fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The narrowest useful width is that of the ellipsis alone.
    return {metrics.horizontalAdvance(QStringLiteral("\u2026")), metrics.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

/*
 * Paints a two-state switch over QAbstractButton, which keeps the checked state and handles clicks
 * and keys. The constructor makes the button checkable, and without that the knob would never
 * move. Each paint derives colours and knob position afresh from the checked, enabled and focus
 * states and the palette, so nothing is stored here.
 */
#include "ui/toolkit/ToggleSwitch.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int trackWidth = 38;
constexpr int trackHeight = 22;
constexpr int knobMargin = 2;
} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return {trackWidth, trackHeight};
}

bool ToggleSwitch::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the fixed-size track when a layout gives the widget more room than its size hint.
    const QRectF track =
        QRectF(0, 0, trackWidth, trackHeight).translated((width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0);
    const QPalette& colors = palette();
    QColor trackColor = isChecked() ? colors.color(QPalette::Highlight) : colors.color(QPalette::Mid);
    if (!isEnabled()) {
        trackColor.setAlphaF(0.4);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);

    const qreal knob = trackHeight - 2 * knobMargin;
    // The knob is 22 - 2 * 2 = 18 wide, so in a 38-wide widget its left edge is at 2 when off and
    // 38 - 2 - 18 = 18 when on.
    const qreal x = isChecked() ? track.right() - knobMargin - knob : track.left() + knobMargin;
    QColor knobColor = colors.color(QPalette::Base);
    if (!isEnabled()) {
        knobColor.setAlphaF(0.7);
    }
    painter.setBrush(knobColor);
    painter.drawEllipse(QRectF(x, track.top() + knobMargin, knob, knob));

    if (hasFocus()) {
        QPen focus(colors.color(QPalette::Highlight));
        focus.setWidthF(1.5);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), trackHeight / 2.0 + 1, trackHeight / 2.0 + 1);
    }
}

/*
 * Supplies fixed hues and colours derived from a palette, and applies a colour to a widget.
 */
#include "ui/toolkit/NamedColors.h"

#include <QWidget>

namespace {

QColor textWithOpacity(const QPalette& palette, qreal opacity)
{
    // The active group is named so that the colour stays the same when the window loses focus.
    QColor color = palette.color(QPalette::Active, QPalette::WindowText);
    color.setAlphaF(opacity);
    return color;
}

} // namespace

QColor NamedColors::green()
{
    return QColor(0x26, 0xa2, 0x69);
}

QColor NamedColors::orange()
{
    return QColor(0xe6, 0x61, 0x00);
}

QColor NamedColors::red()
{
    return QColor(0xe0, 0x1b, 0x24);
}

QColor NamedColors::accent(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor NamedColors::secondary(const QPalette& palette)
{
    return textWithOpacity(palette, 0.6);
}

QColor NamedColors::tertiary(const QPalette& palette)
{
    return textWithOpacity(palette, 0.4);
}

void NamedColors::applyForeground(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    // Different widgets draw text with different roles. Setting a role without a group covers the
    // disabled state too.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, color);
    }
    widget.setPalette(palette);
}

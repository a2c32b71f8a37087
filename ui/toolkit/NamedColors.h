#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

class QWidget;

// The colours the views name. The fixed hues read on light and dark backgrounds alike; the
// others follow the desktop's palette.
namespace NamedColors {

QColor green();
QColor orange();
QColor red();

// The desktop's accent colour (the palette's highlight).
QColor accent(const QPalette& palette = QApplication::palette());
// Text that matters less: the text colour, fainter.
QColor secondary(const QPalette& palette = QApplication::palette());
// Text that matters least, such as a note that a list is empty.
QColor tertiary(const QPalette& palette = QApplication::palette());

// Makes the widget and its children draw text, and symbols that have no colour of their own, in
// the colour.
void applyForeground(QWidget& widget, const QColor& color);

} // namespace NamedColors

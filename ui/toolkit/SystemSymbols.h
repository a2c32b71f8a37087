#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

// The symbols the views name ("gear", "arrow.clockwise", ...) as icons. Each is looked up in the
// desktop's icon theme under its freedesktop name, and otherwise drawn from this program's own
// icons. The symbols are glyphs of one colour that the view chooses.
namespace SystemSymbols {

// Every symbol the views use.
QStringList names();

// The freedesktop icon-theme name of the symbol; empty for the symbols only this program draws
// (figure.run among them, so the tray always shows the program's own icon).
QString themeName(const QString& symbol);

// The resource path of this program's drawing of the symbol; empty for an unknown symbol.
QString drawnIconPath(const QString& symbol);

// The theme's icon, or the program's drawing, in its own colours. Null for an unknown symbol.
QIcon icon(const QString& symbol);

// The same glyph painted in one colour, its shading kept as opacity.
QIcon icon(const QString& symbol, const QColor& color);

} // namespace SystemSymbols

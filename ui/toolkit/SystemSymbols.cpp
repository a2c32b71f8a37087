/*
 * Maps symbol names to icons through a fixed table. A lookup finds the entry, then prefers the
 * desktop theme's icon and falls back to the drawn one in the resources. The coloured overload
 * wraps that result in a SymbolIconEngine. Names outside the table yield null icons and empty
 * strings.
 */
#include "ui/toolkit/SystemSymbols.h"

#include "ui/toolkit/SymbolIconEngine.h"

#include <QHash>

namespace {

// Both pointers refer to string literals, so entries stay valid for the whole run.
struct Symbol
{
    const char16_t* name;
    const char16_t* themeName;
};

// Symbolic theme icons are one-colour glyphs, so they take a view's colour as ours do.
constexpr Symbol symbols[] = {
    {u"figure.run", u""},
    {u"arrow.clockwise", u"view-refresh-symbolic"},
    {u"gear", u"emblem-system-symbolic"},
    {u"power", u"system-shutdown-symbolic"},
    {u"cable.connector", u""},
    {u"cable.connector.horizontal", u""},
    {u"link", u"insert-link-symbolic"},
    {u"checkmark.circle.fill", u""},
    {u"circle", u""},
    {u"plus", u"list-add-symbolic"},
    {u"envelope", u"mail-unread-symbolic"},
    {u"play.fill", u"media-playback-start-symbolic"},
    {u"stop.fill", u"media-playback-stop-symbolic"},
    {u"trash", u"user-trash-symbolic"},
    {u"1.circle.fill", u""},
    {u"2.circle.fill", u""},
    {u"3.circle.fill", u""},
    {u"4.circle.fill", u""},
    {u"app", u"application-x-executable-symbolic"},
    {u"apple.logo", u""},
    {u"arrow.right", u"go-next-symbolic"},
    {u"arrow.up.forward.app", u""},
    {u"chevron.down", u"pan-down-symbolic"},
    {u"chevron.up", u"pan-up-symbolic"},
    {u"computermouse", u"input-mouse-symbolic"},
    {u"exclamationmark.triangle", u"dialog-warning-symbolic"},
    {u"folder", u"folder-symbolic"},
    {u"key.fill", u""},
    {u"keyboard", u"input-keyboard-symbolic"},
    {u"link.badge.plus", u""},
    {u"magnifyingglass", u"edit-find-symbolic"},
    {u"play.circle", u""},
    {u"plus.circle.fill", u""},
    {u"wifi", u"network-wireless-symbolic"},
    {u"wifi.slash", u"network-wireless-offline-symbolic"},
    {u"xmark.circle.fill", u""},
};

// Scans the table for an exact, case-sensitive match and returns null when there is none. The
// result points into the static table, so callers do not own it.
const Symbol* find(const QString& name)
{
    for (const Symbol& symbol : symbols) {
        if (name == QStringView(symbol.name)) {
            return &symbol;
        }
    }
    return nullptr;
}

} // namespace

QStringList SystemSymbols::names()
{
    QStringList result;
    for (const Symbol& symbol : symbols) {
        result.append(QString::fromUtf16(symbol.name));
    }
    return result;
}

QString SystemSymbols::themeName(const QString& symbol)
{
    const Symbol* found = find(symbol);
    // An empty result can mean an unknown symbol or an entry with an empty theme name.
    return found ? QString::fromUtf16(found->themeName) : QString();
}

QString SystemSymbols::drawnIconPath(const QString& symbol)
{
    // "gear" gives ":/symbols/gear.svg". The lookup keeps unknown names from producing a path.
    return find(symbol) ? QStringLiteral(":/symbols/%1.svg").arg(symbol) : QString();
}

QIcon SystemSymbols::icon(const QString& symbol)
{
    const Symbol* found = find(symbol);
    if (!found) {
        return {};
    }
    const QIcon drawn(drawnIconPath(symbol));
    const QString theme = QString::fromUtf16(found->themeName);
    // The drawn icon is passed as the fallback for themes that lack the named one. For "gear" that
    // means "emblem-system-symbolic" first, then the resource.
    return theme.isEmpty() ? drawn : QIcon::fromTheme(theme, drawn);
}

QIcon SystemSymbols::icon(const QString& symbol, const QColor& color)
{
    const QIcon glyph = icon(symbol);
    if (glyph.isNull()) {
        return {};
    }
    // The icon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(glyph, color));
}

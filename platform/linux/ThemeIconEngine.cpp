/*
 * Passes each drawing or size request to the theme's icon of the stored name. The icon is resolved
 * anew for every request and not kept here, so making or cloning an engine needs no theme lookup.
 */
#include "platform/linux/ThemeIconEngine.h"

#include <QPainter>

const QString ThemeIconEngine::genericApplicationIcon = QStringLiteral("application-x-executable");

ThemeIconEngine::ThemeIconEngine(QString iconName) : m_iconName(std::move(iconName)) { }

QIcon ThemeIconEngine::resolved() const
{
    // Qt caches theme icons by name, so looking up again on each use costs little.
    QIcon icon = QIcon::fromTheme(m_iconName);
    // The theme may lack the generic icon too; the result is then null and paints nothing.
    return icon.isNull() ? QIcon::fromTheme(genericApplicationIcon) : icon;
}

void ThemeIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // Centred, as the icon may be smaller than the rectangle.
    resolved().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize ThemeIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return resolved().actualSize(size, mode, state);
}

QPixmap ThemeIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return resolved().pixmap(size, mode, state);
}

QPixmap ThemeIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    return resolved().pixmap(size, scale, mode, state);
}

QList<QSize> ThemeIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return resolved().availableSizes(mode, state);
}

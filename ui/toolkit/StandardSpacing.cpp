/*
 * Asks the style for a general spacing, then for one by widget kind, and settles on 6 when both
 * answers are negative.
 */
#include "ui/toolkit/StandardSpacing.h"

#include <QStyle>
#include <QWidget>

int standardSpacing(const QWidget& widget, Qt::Orientation orientation)
{
    QStyle* style = widget.style();
    const int spacing = style->pixelMetric(orientation == Qt::Horizontal ? QStyle::PM_LayoutHorizontalSpacing
                                                                         : QStyle::PM_LayoutVerticalSpacing,
                                           nullptr,
                                           &widget);
    // Zero is a valid spacing; only a negative value means the style has no single answer.
    if (spacing >= 0) {
        return spacing;
    }
    // Styles that space by the kinds of widgets (Fusion among them) answer per pair.
    const int byKind =
        style->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, orientation, nullptr, &widget);
    return byKind >= 0 ? byKind : 6;
}

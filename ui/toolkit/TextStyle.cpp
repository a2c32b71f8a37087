/*
 * Looks up a size factor and weight for a style and applies both to a copy of a base font. The
 * one-argument overload passes the application's font to the other, which does the work. Family
 * and italics carry over from the base.
 */
#include "ui/toolkit/TextStyle.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace {

struct Scale
{
    qreal factor;
    QFont::Weight weight;
};

// The small styles shrink less than a desktop's font ladder would suggest: desktop fonts are
// already small, and text much below 8 points is hard to read.
Scale scaleOf(TextStyle style)
{
    switch (style) {
    case TextStyle::LargeTitle:
        return {2.0, QFont::Normal};
    case TextStyle::Title:
        return {1.7, QFont::Normal};
    case TextStyle::Title2:
        return {1.3, QFont::Normal};
    case TextStyle::Title3:
        return {1.15, QFont::Normal};
    case TextStyle::Headline:
        return {1.0, QFont::DemiBold};
    case TextStyle::Body:
        return {1.0, QFont::Normal};
    case TextStyle::Callout:
        return {0.93, QFont::Normal};
    case TextStyle::Subheadline:
        return {0.9, QFont::Normal};
    case TextStyle::Footnote:
        return {0.85, QFont::Normal};
    case TextStyle::Caption:
        return {0.85, QFont::Normal};
    case TextStyle::Caption2:
        return {0.8, QFont::Normal};
    }
    return {1.0, QFont::Normal};
}

} // namespace

QFont textStyleFont(TextStyle style)
{
    return textStyleFont(style, QApplication::font());
}

QFont textStyleFont(TextStyle style, const QFont& base)
{
    const Scale scale = scaleOf(style);
    QFont font = base;
    // A QFont sized in pixels reports a point size of -1, so scaling stays in the unit the base
    // uses.
    if (base.pointSizeF() > 0) {
        font.setPointSizeF(base.pointSizeF() * scale.factor);
    } else if (base.pixelSize() > 0) {
        // Whole pixels, at least 1: 13 px as Callout gives 12.09, so 12.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(base.pixelSize() * scale.factor))));
    }
    // Replaces the base's weight: a bold base still gives a normal Body.
    font.setWeight(scale.weight);
    return font;
}

#pragma once

#include <QFont>

// The named sizes of text. Their fonts are scaled from the desktop's font, so the views follow
// the size the user picked.
enum class TextStyle {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2,
};

// The style's font made from the application's font.
QFont textStyleFont(TextStyle style);
// The style's font made from the given base font, which stands for Body.
QFont textStyleFont(TextStyle style, const QFont& base);

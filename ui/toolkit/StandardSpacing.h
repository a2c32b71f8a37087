#pragma once

#include <Qt>

class QWidget;

// The desktop style's usual space between two neighbouring widgets: what a stack without a
// spacing of its own uses. A nested layout would otherwise take its parent's spacing.
int standardSpacing(const QWidget& widget, Qt::Orientation orientation);

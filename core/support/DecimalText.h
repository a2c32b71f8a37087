#pragma once

#include <QString>

// Decimal text of numbers as the program's console lines and identifiers write them.
namespace DecimalText {

// The shortest text that reads back as the same double, with at least one digit after the
// point: 1.0 gives "1.0", 2.5 gives "2.5". Magnitudes from 1e-4 up to 1e16 and zero are written
// in plain notation; anything else, infinities and NaN included, the way std::to_chars writes it
// in general notation ("1e+16", "inf").
QString shortest(double value);

} // namespace DecimalText

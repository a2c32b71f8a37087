/*
 * Leaves finding the shortest digits to std::to_chars, called without a precision, and picks only
 * the notation from the magnitude.
 */
#include "core/support/DecimalText.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace DecimalText {

QString shortest(double value)
{
    // The longest plain result, just under 1e-4, needs 4 + 17 + 2 characters.
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool plain = value == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16);
    const auto format = plain ? std::chars_format::fixed : std::chars_format::general;
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    Q_ASSERT(error == std::errc());
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    QString result = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // Fixed notation writes whole numbers without a point: 100.0 comes out as "100" and becomes
    // "100.0", while 1e16 is not plain and stays "1e+16".
    if (plain && text.find('.') == std::string_view::npos) {
        result += QStringLiteral(".0");
    }
    return result;
}

} // namespace DecimalText

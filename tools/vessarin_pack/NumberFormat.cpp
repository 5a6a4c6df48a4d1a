/*
 * Turns doubles into text through std::to_chars, with special values handled before the
 * conversion, and rounds values to a number of decimals.
 */
#include "NumberFormat.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vessarin::pack
{
namespace
{
template <typename... Args>
std::string toChars (double value, Args... args)
{
    char buffer[64];
    auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, args...);
    // A text that does not fit the 64-byte buffer becomes "0" instead of a truncated number.
    return result.ec == std::errc() ? std::string (buffer, result.ptr) : std::string ("0");
}
} // namespace

std::string formatG (double value)
{
    if (std::isinf (value))
        return value > 0 ? "inf" : "-inf";
    if (std::isnan (value))
        return "nan";
    // Negative zero compares equal too, so it gives "0" and not "-0".
    if (value == 0.0)
        return "0";
    return toChars (value, std::chars_format::general, 6);
}

std::string formatShortest (double value)
{
    // JSON has no notation for infinity or NaN, so both are written as 0.
    if (! std::isfinite (value))
        return "0";
    if (value == 0.0)
        return "0";
    return toChars (value);
}

std::string formatFixed (double value, int decimals)
{
    return toChars (value, std::chars_format::fixed, decimals);
}

double roundTo (double value, int decimals)
{
    const double scale = std::pow (10.0, decimals);
    const double rounded = std::round (value * scale) / scale;
    // Rounding -0.004 to two decimals gives -0.0; this turns it into plain 0.
    return rounded == 0.0 ? 0.0 : rounded;
}
} // namespace vessarin::pack

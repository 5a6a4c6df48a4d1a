#pragma once

#include <string>

// Locale-free number texts: the pack must come out byte-identical under any locale, so nothing
// here goes through printf or iostreams.
namespace vessarin::pack
{
/** The "%g" form: six significant digits, trailing zeros dropped ("2.4", "88.4", "1e+09"). */
std::string formatG (double value);

/** The shortest text that reads back to the same double; used for JSON numbers. */
std::string formatShortest (double value);

/** Fixed form with the given number of decimals ("%.2f" for two). */
std::string formatFixed (double value, int decimals);

/** Rounds to the given number of decimals (half away from zero), so stored values read tidily. */
double roundTo (double value, int decimals);
} // namespace vessarin::pack

#pragma once

#include <initializer_list>

#include <juce_core/juce_core.h>

/** Readers that turn typed value text into numbers and switch states. Products' text-to-value
    functions are built on them. */
namespace qmfx
{
/** Minus sign (U+2212) and en dash (U+2013) become "-", then the text is trimmed and lower-cased. */
juce::String normaliseValueText (const juce::String& text);

/** normaliseValueText, then every trailing "." removed: the text word readers compare ("max.",
    "Manual." read as "max", "manual"). */
juce::String normaliseTypedText (const juce::String& text);

/** Reads a leading decimal number ("," counts as the decimal point); whatever follows is ignored.
    Writes `out` and returns true only when at least one digit was read. */
bool parseNumber (const juce::String& text, double& out);

/** normaliseValueText, then parseNumber; `unit` receives what follows the leading run of number
    characters ("+-0123456789., "), blanks trimmed ("1.5 kHz" gives 1.5 and "khz"). False, leaving
    both alone, when the text holds no number. */
bool parseNumberAndUnit (const juce::String& text, double& number, juce::String& unit);

/** 1 for on-words ("on", "in", "1", "true", "yes", "enabled", "enable"), 0 for off-words ("off",
    "out", "0", "false", "no", "bypass", "bypassed", "disabled", "disable"), compared with the whole
    normalised text after trailing dots are dropped; else fallback. */
int parseSwitchText (const juce::String& text, int fallback);

/** parseSwitchText with no fallback: 1, 0, or -1 for any other text. */
inline int tryParseSwitchText (const juce::String& text) { return parseSwitchText (text, -1); }

/** True when the text, after signs and white space, begins with a digit or a decimal point that is
    followed by a digit. Decides whether a typed text is meant as a number. */
bool startsWithNumber (const juce::String& text);

/** Whether the text begins with one of the words (the products' keyword readers, on normalised text). */
bool startsWithAny (const juce::String& text, std::initializer_list<const char*> words);
} // namespace qmfx

/*
 * Names the strip's colour choices, converts parameter values to text and typed text back to
 * values, and builds the parameter layout from those converters. Numbers are rounded to tenths in
 * both directions, so a shown value reads back as itself. Text that makes no sense gives a neutral
 * value or the caller's fallback, not an error. The colour names also serve as the values in
 * preset files, so renaming one affects how stored presets are read.
 */
#include "effects/zendrak/Parameters.h"

#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace zendrak
{
namespace
{
// Halves go away from zero: 0.25 becomes 0.3. A small negative such as -0.04 becomes negative
// zero, which the text functions below catch.
float roundToTenth (double v)
{
    return (float) (std::round (v * 10.0) / 10.0);
}

juce::String signedNumber (float v)
{
    return (v > 0.0f ? "+" : "") + juce::String (v, 1);
}

// Unreadable and non-finite input becomes 0 before the clamp. With a limit of 10, 12.34 rounds to
// 12.3 and ends at 10.
float readOrZero (const juce::String& text, float limit)
{
    double v = 0.0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v) || ! std::isfinite (v))
        v = 0.0;
    return juce::jlimit (-limit, limit, roundToTenth (v));
}
} // namespace

// The lists are built on the first call and live until the program ends, so callers may keep the
// reference. Their order must match colourIndices, and entry 0 is "Off" in each.
const juce::StringArray& colourChoices (int listIndex)
{
    static const std::array<juce::StringArray, 6> lists { juce::StringArray { "Off", "Deep", "Low", "Body" },
                                                          juce::StringArray { "Off", "Mid", "Bite", "Edge" },
                                                          juce::StringArray { "Off", "Smooth", "Punch", "Limit" },
                                                          juce::StringArray { "Off", "On" },
                                                          juce::StringArray { "Off", "Warm", "Drive", "Fuzz" },
                                                          juce::StringArray { "Off", "Ensemble", "Broad", "Spread" } };
    return lists[(size_t) juce::jlimit (0, 5, listIndex)];
}

juce::String amountToText (float value)
{
    const float v = roundToTenth (value);
    // After rounding, the smallest non-zero size is 0.1, so this catches just the zeros and keeps
    // "-0.0" from showing.
    return std::abs (v) < 0.05f ? juce::String ("0.0") : signedNumber (v);
}

juce::String decibelsToText (float value)
{
    const float v = roundToTenth (value);
    return std::abs (v) < 0.05f ? juce::String ("0.0 dB") : signedNumber (v) + " dB";
}

juce::String balanceToText (float value)
{
    const float v = roundToTenth (value);
    if (std::abs (v) < 0.05f)
        return "C";
    return (v < 0.0f ? "L " : "R ") + juce::String (std::abs (v), 1);
}

float textToAmount (const juce::String& text) { return readOrZero (text, 10.0f); }
float textToDecibels (const juce::String& text) { return readOrZero (text, 10.0f); }

float textToBalance (const juce::String& text)
{
    auto t = qmfx::normaliseValueText (text);
    if (t.startsWith ("c") || t.startsWith ("mid"))
        return 0.0f;
    int side = 0;
    // Long prefixes come before their first letters: if "l" were tried first, "left 3" would leave
    // "eft 3", which is no number.
    for (const auto& [prefix, sign] : { std::pair { "left", -1 }, std::pair { "l", -1 }, std::pair { "right", 1 }, std::pair { "r", 1 } })
        if (t.startsWith (prefix))
        {
            t = t.substring ((int) std::strlen (prefix)).trim();
            side = sign;
            break;
        }
    double v = 0.0;
    if (! qmfx::parseNumber (t, v) || ! std::isfinite (v))
        return 0.0f;
    // A named side overrides the number's sign: "R -3" gives 3 and "L 3" gives -3. Without a side,
    // the sign decides.
    if (side != 0)
        v = side * std::abs (v);
    return juce::jlimit (-6.0f, 6.0f, roundToTenth (v));
}

// Goes from strict to loose matching, and the first hit wins, so an exact name can't be taken by
// an abbreviation of another entry.
int textToChoiceIndex (int listIndex, const juce::String& text, int fallback)
{
    const auto& list = colourChoices (listIndex);
    const auto t = qmfx::normaliseTypedText (text);
    for (int i = 0; i < list.size(); ++i)
        if (list[i].toLowerCase() == t)
            return i;
    for (const char* word : { "bypass", "clear", "mute", "none", "off" })
        if (t == word)
            return 0;
    // List 3 holds just "Off" and "On", so a switch result is also its index. A negative result
    // falls through to the later tests.
    if (juce::jlimit (0, 5, listIndex) == 3)
    {
        const int s = qmfx::tryParseSwitchText (t);
        if (s >= 0)
            return s;
    }
    // More than six digits go straight to the last entry, which keeps getIntValue from
    // overflowing. In a four-entry list "7" gives 3.
    if (t.isNotEmpty() && t.containsOnly ("0123456789"))
        return juce::jlimit (0, list.size() - 1, t.length() > 6 ? list.size() - 1 : t.getIntValue());
    // Entry 0 is skipped because "off" was handled above. In the last list "ens" finds "Ensemble",
    // while "en" is too short and goes to the fallback.
    for (int i = 1; i < list.size(); ++i)
    {
        const auto name = list[i].toLowerCase();
        if (t.startsWith (name) || (t.length() >= 3 && name.startsWith (t)))
            return i;
    }
    return fallback;
}

// The lambda captures the argument, not listIndex, because the base class is constructed before
// that member is set.
ChoiceParameter::ChoiceParameter (const qmfx::ParameterRow& row, int list)
    : qmfx::ChoiceParameter (qmfx::rowId (row), row.name, colourChoices (list), (int) row.defaultValue,
                             [list] (const juce::String& text, int fallback) { return textToChoiceIndex (list, text, fallback); }),
      listIndex (list)
{
}

// The calls must follow parameterTable's order, each amount followed by its colour. Balance comes
// last, so the other parameters keep the same positions in both builds.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode)
{
    const auto& t = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto amount = [&layout] (const qmfx::ParameterRow& row) { layout.add (qmfx::rowFloat (row, amountToText, textToAmount)); };
    const auto colour = [&layout] (size_t list)
    { layout.add (std::make_unique<ChoiceParameter> (parameterTable[colourIndices[list]], (int) list)); };
    layout.add (qmfx::rowFloat (t[inputSensIndex], decibelsToText, textToDecibels));
    amount (t[bassIndex]);
    colour (0);
    amount (t[trebleIndex]);
    colour (1);
    amount (t[compressIndex]);
    colour (2);
    amount (t[subIndex]);
    colour (3);
    amount (t[distortionIndex]);
    colour (4);
    amount (t[pitchIndex]);
    colour (5);
    layout.add (qmfx::rowFloat (t[outputIndex], decibelsToText, textToDecibels));
    layout.add (qmfx::rowSwitch (t[powerIndex]));
    if (channelMode == 2)
        layout.add (qmfx::rowFloat (t[balanceIndex], balanceToText, textToBalance));
    return layout;
}
} // namespace zendrak

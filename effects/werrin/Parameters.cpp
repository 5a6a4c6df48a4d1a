/*
 * Connects the rows of the parameter table with the functions that print and read their values,
 * and builds the layout from them. Numbers go through one clamping reader; choices go through
 * shared readers with a fixed fallback, wrapped by `readChoice` to fit the expected signature.
 * Unrecognised choice text therefore selects the fallback instead of keeping the current choice.
 */
#include "effects/werrin/Parameters.h"

#include "framework/DynamicsTexts.h"
#include "framework/FetTexts.h"
#include "framework/ParameterKinds.h"
#include "framework/ParameterText.h"
#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace werrin
{
namespace
{
double clampedNumber (const juce::String& text, double lowest, double highest)
{
    const double n = qmfx::fet::parseNumberOr (qmfx::normaliseValueText (text), 0.0);
    // A NaN compares false with both limits and would pass through jlimit unchanged. The
    // replacement, 0, lies inside each range used here; a typed gain of 30 becomes 24.
    return std::isnan (n) ? 0.0 : juce::jlimit (lowest, highest, n);
}

// The family readers take no current value.
template <int (*read) (const juce::String&)>
int readChoice (const juce::String& text, int) { return read (text); }
} // namespace

juce::String peakText (float value) { return qmfx::roundedText (value, 1, {}); }
juce::String gainText (float db) { return qmfx::fet::trimToText (db); }
juce::String modeText (int index) { return index == 1 ? "Limit" : "Compress"; }
juce::String emphasisText (float percent) { return qmfx::roundedText (percent, 0, "%"); }
juce::String humText (int index) { return qmfx::fet::humToText (index); }
juce::String meterText (int index) { return qmfx::fet::meterToText (index); }

float parsePeakText (const juce::String& text) { return (float) clampedNumber (text, 0.0, 100.0); }
float parseGainText (const juce::String& text) { return (float) clampedNumber (text, -12.0, 24.0); }

float parseEmphasisText (const juce::String& text)
{
    // Tested before the number is read, so digits after the word do not count: "flat 20" gives 0.
    if (qmfx::normaliseValueText (text).startsWith ("flat"))
        return 0.0f;
    return (float) clampedNumber (text, 0.0, 100.0);
}

// Anything that is not Limit is Compress: the family's reader with fallback 0.
int parseModeText (const juce::String& text) { return qmfx::dynamics::parseCompressLimitText (text, 0); }
int parseHumText (const juce::String& text) { return qmfx::fet::parseHumText (text, 0); }
// The fallback 1 is GR, which is also the table's default for this parameter.
int parseMeterText (const juce::String& text) { return qmfx::fet::parseMeterText (text, 1); }

int parsePowerText (const juce::String& text)
{
    const auto t = qmfx::normaliseValueText (text);
    // The condition covers both tests before the ?: applies. The words match as beginnings, but
    // "0" has to be the whole text, so "0.5" means on.
    return qmfx::startsWithAny (t, { "off", "false", "bypass", "no" }) || t == "0" ? 0 : 1;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& t = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (qmfx::rowFloat (t[peakIndex], peakText, parsePeakText));
    layout.add (qmfx::rowFloat (t[gainIndex], gainText, parseGainText));
    // The order of the names is the index that modeText prints and parseModeText returns, and
    // their count has to fit the row's range: 0..1 here, 0..2 for the three names of hum and of
    // meter. Reordering a list means changing its text function and reader too.
    layout.add (qmfx::rowChoice (t[modeIndex], { "Compress", "Limit" }, modeText, readChoice<parseModeText>));
    layout.add (qmfx::rowFloat (t[emphasisIndex], emphasisText, parseEmphasisText));
    layout.add (qmfx::rowChoice (t[humIndex], { "Off", "50 Hz", "60 Hz" }, humText, readChoice<parseHumText>));
    layout.add (qmfx::rowChoice (t[meterIndex], { "Input", "GR", "Output" }, meterText, readChoice<parseMeterText>));
    layout.add (qmfx::rowOnOff (t[powerIndex], readChoice<parsePowerText>));
    return layout;
}
} // namespace werrin

/*
 * Builds the parameter tree's layout from the constant table and turns typed text into parameter
 * values. Each layout row joins a table entry to a text writer and a reader. The number readers
 * share one path: parse or take the fallback, round to the step, then clamp to the range.
 */
#include "effects/hollimar/Parameters.h"

#include "framework/DynamicsTexts.h"
#include "framework/FetParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace hollimar
{
namespace
{
// Works in whole steps: 4.087 at a step of 0.01 is 408.7 steps, rounded to 409, so 4.09.
double roundTo (double v, double step) { return std::round (v / step) * step; }

float readKnob (const juce::String& text, double fallback)
{
    const auto n = qmfx::fet::parseNumberOr (text, fallback);
    return (float) juce::jlimit (0.0, 10.0, roundTo (n, 0.01));
}
} // namespace

juce::String modeText (int index) { return index == 1 ? "Limit" : "Compress"; }

float parsePeakText (const juce::String& text) { return readKnob (text, 0.0); }

// The engine's make-up is (gain - 4.08) * 5 dB, so the fallback gives 0 dB and 5.08 would give 5
// dB.
float parseGainText (const juce::String& text) { return readKnob (text, 4.08); }

int parseModeText (const juce::String& text, int fallback) { return qmfx::dynamics::parseCompressLimitText (text, fallback); }

float parseEmphasisText (const juce::String& text)
{
    const auto t = qmfx::normaliseValueText (text);
    // The word wins over any digits after it: "flat 20" gives 0, while "33.26" goes on to give
    // 33.3.
    if (t.startsWith ("flat"))
        return 0.0f;
    const auto n = qmfx::fet::parseNumberOr (t, 0.0);
    return (float) juce::jlimit (0.0, 100.0, roundTo (n, 0.1));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& t = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Rows are added in ParameterIndex order; a new parameter needs its place in the enum, the
    // table and here.
    layout.add (qmfx::rowFloat (t[peakIndex], qmfx::dynamics::percentText, parsePeakText));
    layout.add (qmfx::rowFloat (t[gainIndex], qmfx::dynamics::percentText, parseGainText));
    layout.add (qmfx::rowChoice (t[modeIndex], { "Compress", "Limit" }, modeText, parseModeText));
    layout.add (qmfx::rowFloat (t[emphasisIndex], qmfx::fet::mixToText, parseEmphasisText));
    layout.add (qmfx::fet::humParameter (t[humIndex]));
    layout.add (qmfx::fet::meterParameter (t[meterIndex]));
    layout.add (qmfx::fet::mixParameter (t[mixIndex]));
    layout.add (qmfx::fet::trimParameter (t[trimIndex]));
    layout.add (qmfx::rowSwitch (t[powerIndex]));
    return layout;
}
} // namespace hollimar

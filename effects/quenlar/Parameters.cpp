/*
 * Builds the host's parameter layout from the table and supplies the conversions between values
 * and text. Writers round to the shown precision before adding a unit; readers normalise the text,
 * extract a number and snap it to the parameter's range, falling back when it cannot be read. The
 * tapered helper ties these to a range and a knob curve, and createParameterLayout picks the pair
 * for each row.
 */
#include "effects/quenlar/Parameters.h"

#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace quenlar
{
namespace
{
// Rounds v / step to a whole number with a 1e-6 bias away from zero (display rounding).
double biasedSteps (double v, double step)
{
    // The bias lets a value meant as a tie round outward although its binary form lies just below:
    // 1.005 / 0.01 comes out slightly under 100.5, yet gives 101 steps and so 1.01.
    const double q = v / step;
    return std::round (q >= 0.0 ? q + 1e-6 : q - 1e-6);
}

juce::String signedText (double x, int decimals)
{
    return (x > 0.0 ? "+" : "") + juce::String (x, decimals) + " dB";
}

// Infinity and NaN count as unreadable, and callers use the number only when this returns true.
bool readNumber (const juce::String& text, double& out)
{
    return qmfx::parseNumber (qmfx::normaliseValueText (text), out) && std::isfinite (out);
}
} // namespace

juce::String gainText (float db)
{
    const double x = biasedSteps (db, 0.01) * 0.01;
    // A result that rounds to zero gets fixed text, so -0.004 reads "0.00 dB" without a minus
    // sign.
    return std::abs (x) < 0.005 ? juce::String ("0.00 dB") : signedText (x, 2);
}

juce::String outputText (float db)
{
    const double x = biasedSteps (db, 0.1) * 0.1;
    return std::abs (x) < 0.05 ? juce::String ("0.0 dB") : signedText (x, 1);
}

juce::String qText (float q) { return juce::String (biasedSteps (q, 0.01) * 0.01, 2); }

juce::String frequencyText (float hz)
{
    // From 999.5 on, whole hertz would round to 1000, so the text changes unit there: 999.4 reads
    // "999 Hz" and 999.5 reads "1.00 kHz".
    if (hz < 999.5f)
        return juce::String ((int) std::round ((double) hz)) + " Hz";
    return juce::String (biasedSteps ((double) hz / 1000.0, 0.01) * 0.01, 2) + " kHz";
}

juce::String phaseText (int index) { return index == 1 ? "Inverted" : "Normal"; }

float parseFrequencyText (const juce::String& text, const Range& range)
{
    double c = 0.0;
    if (! readNumber (text, c))
        return (float) range.defaultValue;
    const auto t = qmfx::normaliseValueText (text);
    const auto inRange = [&range] (double f) { return f >= range.minimum && f <= range.maximum; };
    // A bare number is taken as kilohertz only if it is out of range as hertz and in range when
    // multiplied by 1000. For a range of 1500 to 16000, "8" becomes 8000; with "hz" written after
    // it, it stays 8.
    double f = c;
    if (t.contains ("k"))
        f = c * 1000.0;
    else if (! t.contains ("hz") && ! inRange (c) && inRange (c * 1000.0))
        f = c * 1000.0;
    return snapToStep (f, range);
}

float parseSteppedText (const juce::String& text, const Range& range)
{
    double v = 0.0;
    return snapToStep (readNumber (text, v) ? v : range.defaultValue, range);
}

float parseOutputText (const juce::String& text)
{
    double v = 0.0;
    return snapToStep (readNumber (text, v) ? v : 0.0, ranges::output);
}

int parsePhaseText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    // Words match by their beginning, but "180", "1" and "on" must match whole, so "10" reaches
    // the fallback. A leading minus means inverted whatever follows it.
    if (qmfx::startsWithAny (t, { "inv", "flip", "rev", "-", "neg" }) || t == "180" || t == "1" || t == "on")
        return 1;
    if (qmfx::startsWithAny (t, { "norm", "+", "pos" }) || t == "0" || t == "off")
        return 0;
    return fallback;
}

std::unique_ptr<qmfx::ValueParameter> tapered (const ParameterRow& row, qmfx::ValueParameter::ToText toText,
                                               std::function<float (const juce::String&, const Range&)> fromText)
{
    // The row's id must be known to both lookups, since their results are dereferenced at once.
    // The lambdas keep references to the range and taper, which therefore have to outlive the
    // parameter.
    const auto& range = *rangeOf (row.id);
    const auto& taper = *taperOf (row.id);
    // The three functions are, in order, position to value, value to position and snapping. They
    // ignore the limits passed in because the captured range and taper supply them.
    juce::NormalisableRange<float> mapping (row.minimum, row.maximum,
                                            [&range, &taper] (float, float, float p) { return taper.toValue (p, range); },
                                            [&taper] (float, float, float v) { return (float) taper.toPosition (v); },
                                            [&range] (float, float, float v) { return snapToStep (v, range); });
    auto reader = [fromText = std::move (fromText), &range] (const juce::String& text, float) { return fromText (text, range); };
    return qmfx::rowValue (row, mapping, std::move (toText), std::move (reader));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // The order of the add calls sets the parameter order the host sees and follows
    // ParameterIndex.
    const auto& t = parameterTable;
    const auto gain = [] (const ParameterRow& row) { return tapered (row, gainText, parseSteppedText); };
    const auto frequency = [] (const ParameterRow& row) { return tapered (row, frequencyText, parseFrequencyText); };
    const auto q = [] (const ParameterRow& row) { return tapered (row, qText, parseSteppedText); };
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (qmfx::rowSwitch (t[filterInIndex]));
    layout.add (frequency (t[filterFreqIndex]));
    layout.add (gain (t[lowGainIndex]));
    layout.add (frequency (t[lowFreqIndex]));
    layout.add (gain (t[lowmidGainIndex]));
    layout.add (frequency (t[lowmidFreqIndex]));
    layout.add (q (t[lowmidQIndex]));
    layout.add (qmfx::rowSwitch (t[lowmidDiv3Index]));
    layout.add (gain (t[highmidGainIndex]));
    layout.add (frequency (t[highmidFreqIndex]));
    layout.add (q (t[highmidQIndex]));
    layout.add (qmfx::rowSwitch (t[highmidTimes3Index]));
    layout.add (gain (t[highGainIndex]));
    layout.add (frequency (t[highFreqIndex]));
    layout.add (qmfx::rowSwitch (t[eqInIndex]));
    // The list order must agree with phaseText and parsePhaseText, where index 1 is inverted.
    layout.add (qmfx::rowChoice (t[phaseIndex], { "Normal", "Inverted" }, phaseText, parsePhaseText));
    layout.add (tapered (t[outputIndex], outputText, [] (const juce::String& text, const Range&) { return parseOutputText (text); }));
    layout.add (qmfx::rowSwitch (t[analogIndex]));
    layout.add (qmfx::rowSwitch (t[powerIndex]));
    return layout;
}
} // namespace quenlar

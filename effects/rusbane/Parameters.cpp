/*
 * Converts the click remover's parameters between values and text and builds the layout that hosts
 * see. Typed text is normalised, matched against keywords and then read as a number, which passes
 * through the same snapping functions that preset files use, so both routes end on the same steps.
 * Text that means nothing leaves the caller's value in place.
 */
#include "effects/rusbane/Parameters.h"

#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>
#include <initializer_list>

namespace rusbane
{
using qmfx::startsWithAny;

namespace
{
// Halves away from zero, as the texts show them.
double roundTo (double value, double step) { return std::round (value / step) * step; }
} // namespace

float snapThreshold (double value)
{
    // NaN would pass through the limits below, so non-finite input takes the default instead.
    if (! std::isfinite (value))
        return 0.0f;
    // Rounds to a tenth before limiting: 12.34 becomes 12.3 and 150 becomes 100.
    return (float) juce::jlimit (0.0, 100.0, roundTo (value, 0.1));
}

float snapShape (double value)
{
    if (! std::isfinite (value))
        return 50.0f;
    return (float) juce::jlimit (0.0, 100.0, roundTo (value, 1.0));
}

juce::String thresholdToText (float value) { return qmfx::roundedText (value, 1, "%"); }
juce::String shapeToText (float value) { return qmfx::roundedText (value, 0, "%"); }

namespace
{
// A percentage typed in: a leading keyword of `full` gives 100, one of `none` gives 0, a number is
// snapped as the parameter snaps it, anything else keeps `current`.
float percentFromText (const juce::String& text, float current, std::initializer_list<const char*> full,
                       std::initializer_list<const char*> none, float (*snap) (double))
{
    const auto t = qmfx::normaliseValueText (text);
    // Keywords are tried before numbers, and the `full` list before the `none` list.
    if (startsWithAny (t, full))
        return 100.0f;
    if (startsWithAny (t, none))
        return 0.0f;
    double v = 0.0;
    // The finite test matters although `snap` has its own: without it a non-finite entry would
    // give the snap's default instead of keeping `current`.
    if (qmfx::parseNumber (t, v) && std::isfinite (v))
        return snap (v);
    return current;
}
} // namespace

float thresholdFromText (const juce::String& text, float current)
{
    return percentFromText (text, current, { "max", "full" }, { "off", "none" }, snapThreshold);
}

float shapeFromText (const juce::String& text, float current)
{
    return percentFromText (text, current, { "max" }, { "min" }, snapShape);
}

int monitorFromText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    // Words match as prefixes but the digit must be the whole text, so "10" is not taken for 1.
    if (startsWithAny (t, { "diff", "delta", "removed", "click" }) || t == "1")
        return 1;
    if (startsWithAny (t, { "audio", "out", "normal", "clean" }) || t == "0")
        return 0;
    return fallback;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& rows = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (qmfx::rowValue (rows[thresholdIndex], thresholdToText, thresholdFromText));
    layout.add (qmfx::rowValue (rows[shapeIndex], shapeToText, shapeFromText));
    // The order of the choices fixes their indices and must agree with the 0 and 1 that
    // `monitorFromText` returns.
    layout.add (qmfx::rowChoice (rows[monitorIndex], { "Audio", "Difference" }, monitorModeText, monitorFromText));
    layout.add (qmfx::rowSwitch (rows[powerIndex]));
    return layout;
}
} // namespace rusbane

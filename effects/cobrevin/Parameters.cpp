/*
 * Defines the imager's parameters for the host: ranges, displayed text and the parsing of typed
 * text. createParameterLayout ties table rows to their text functions. The numeric parsers clamp
 * what they accept and return the caller's fallback when they find neither a finite number nor a
 * known word. Width also has a curve of its own, with forward and inverse functions that must stay
 * matched.
 */
#include "effects/cobrevin/Parameters.h"

#include "framework/ParameterText.h"
#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <algorithm>
#include <cmath>

namespace cobrevin
{
namespace
{
    /** The number in the text, clamped; the fallback when there is none. */
    float clampedNumber (const juce::String& text, float fallback, float low, float high)
    {
        double v = 0.0;
        // The finite test is needed because std::clamp passes NaN through; an infinite number also
        // gives the fallback, not a limit.
        if (! qmfx::parseNumber (text, v) || ! std::isfinite (v))
            return fallback;
        return (float) std::clamp (v, (double) low, (double) high);
    }
} // namespace

juce::String parameterIdAt (int index)
{
    return index >= 0 && index < (int) numParameters ? juce::String (parameterTable[(size_t) index].id) : juce::String();
}

float proportionToWidth (float proportion) noexcept
{
    const float x = std::clamp (proportion, 0.0f, 1.0f);
    // The curve puts width 1 at half travel: 0.5 gives 0.5 + 0.5 = 1, and 1 gives 3.
    return 2.0f * x * x + x;
}

float widthToProportion (float width) noexcept
{
    const float w = std::clamp (width, 0.0f, 3.0f);
    // The positive root of 2x^2 + x = width: width 1 gives (3 - 1) / 4 = 0.5. A change to the
    // curve above needs the matching change here.
    return std::clamp ((std::sqrt (8.0f * w + 1.0f) - 1.0f) / 4.0f, 0.0f, 1.0f);
}

float snapWidth (float width) noexcept
{
    return std::clamp (width, 0.0f, 3.0f);
}

juce::NormalisableRange<float> widthRange()
{
    // The three functions ignore the limits passed to them, so 0 and 3 here must match the clamps
    // inside them.
    return { 0.0f, 3.0f, [] (float, float, float x) { return proportionToWidth (x); },
             [] (float, float, float w) { return widthToProportion (w); }, [] (float, float, float w) { return snapWidth (w); } };
}

juce::String formatNumber (float value, int decimals)
{
    return qmfx::roundedText (value, decimals, {});
}

juce::String gainToText (float db) { return formatNumber (db, 1) + " dB"; }
juce::String widthToText (float width) { return formatNumber (width, 2); }
juce::String degreesToText (float degrees) { return formatNumber (degrees, 1) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")); }
juce::String inputModeToText (int index) { return index == 1 ? "M-S" : "L-R"; }

float parseGainText (const juce::String& text, float fallback)
{
    return clampedNumber (qmfx::normaliseValueText (text), fallback, -24.0f, 0.0f);
}

float parseWidthText (const juce::String& text, float fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    if (t.startsWith ("mono"))
        return 0.0f;
    double v = 0.0;
    if (! qmfx::parseNumber (t, v) || ! std::isfinite (v))
        return fallback;
    // Scaled before the clamp, so 150% becomes 1.5 rather than stopping at 3.
    if (t.containsChar ('%'))
        v /= 100.0;
    return (float) std::clamp (v, 0.0, 3.0);
}

float parseAsymmetryText (const juce::String& text, float fallback)
{
    return clampedNumber (qmfx::normaliseValueText (text), fallback, -90.0f, 90.0f);
}

float parseRotationText (const juce::String& text, float fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    if (t.startsWith ("cent") || t.startsWith ("mid") || t == "c")
        return 0.0f;

    double v = 0.0;
    if (t.startsWith ("l"))
    {
        // The argument is a set of characters, not a word, so l, left and lefty all strip down to
        // the number.
        if (! qmfx::parseNumber (t.trimCharactersAtStart ("lefty "), v) || ! std::isfinite (v))
            return fallback;
        // Left is negative whatever sign was typed: left 20 and left -20 both give -20.
        v = -std::abs (v);
    }
    else if (t.startsWith ("r"))
    {
        if (! qmfx::parseNumber (t.trimCharactersAtStart ("right "), v) || ! std::isfinite (v))
            return fallback;
    }
    else if (! qmfx::parseNumber (t, v) || ! std::isfinite (v))
    {
        return fallback;
    }
    return (float) std::clamp (v, -45.0, 45.0);
}

int parseInputModeText (const juce::String& text, int fallback)
{
    // Separators go first, so m-s, m/s and m s all compare as ms.
    const auto t = qmfx::normaliseTypedText (text).removeCharacters (" -_/.");
    if (t.startsWith ("ms") || t.startsWith ("mid") || t == "1")
        return 1;
    if (t.startsWith ("lr") || t.startsWith ("left") || t.startsWith ("stereo") || t == "0")
        return 0;
    return fallback;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& t = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (qmfx::rowValue (t[gainIndex], gainToText, parseGainText));
    layout.add (qmfx::rowValue (t[widthIndex], widthRange(), widthToText, parseWidthText));
    layout.add (qmfx::rowValue (t[rotationIndex], degreesToText, parseRotationText));
    layout.add (qmfx::rowValue (t[asymmetryIndex], degreesToText, parseAsymmetryText));
    layout.add (qmfx::rowSwitch (t[swapIndex]));
    layout.add (qmfx::rowSwitch (t[invertLeftIndex]));
    layout.add (qmfx::rowSwitch (t[invertRightIndex]));
    // The order of the choices fixes the indices that the text functions and the processor's 0.5
    // test rely on.
    layout.add (qmfx::rowChoice (t[inputModeIndex], { "L-R", "M-S" }, inputModeToText, parseInputModeText));
    layout.add (qmfx::rowSwitch (t[powerIndex]));
    return layout;
}
} // namespace cobrevin

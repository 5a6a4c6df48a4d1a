#include "effects/cobrevin/Parameters.h"

#include "framework/ParameterText.h"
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
        if (! qmfx::parseNumber (text, v) || ! std::isfinite (v))
            return fallback;
        return (float) std::clamp (v, (double) low, (double) high);
    }
} // namespace

ChoiceParameter::ChoiceParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, int defaultIndex)
    : qmfx::TextChoiceParameter (parameterId, parameterName, { "L-R", "M-S" }, defaultIndex, inputModeToText,
                                 parseInputModeText)
{
}

ChoiceParameter::~ChoiceParameter() = default;

juce::String parameterIdAt (int index)
{
    return index >= 0 && index < numParameters ? juce::String (parameterIds[(size_t) index]) : juce::String();
}

float proportionToWidth (float proportion) noexcept
{
    const float x = std::clamp (proportion, 0.0f, 1.0f);
    return 2.0f * x * x + x;
}

float widthToProportion (float width) noexcept
{
    const float w = std::clamp (width, 0.0f, 3.0f);
    return std::clamp ((std::sqrt (8.0f * w + 1.0f) - 1.0f) / 4.0f, 0.0f, 1.0f);
}

float snapWidth (float width) noexcept
{
    return std::clamp (width, 0.0f, 3.0f);
}

juce::NormalisableRange<float> widthRange()
{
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
        if (! qmfx::parseNumber (t.trimCharactersAtStart ("lefty "), v) || ! std::isfinite (v))
            return fallback;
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
    const auto t = qmfx::normaliseTypedText (text).removeCharacters (" -_/.");
    if (t.startsWith ("ms") || t.startsWith ("mid") || t == "1")
        return 1;
    if (t.startsWith ("lr") || t.startsWith ("left") || t.startsWith ("stereo") || t == "0")
        return 0;
    return fallback;
}

void addValueParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                        const juce::String& name, juce::NormalisableRange<float> range, float defaultValue,
                        const juce::String& label, ValueParameter::ValueToText toText, ValueParameter::TextToValue toValue)
{
    layout.add (std::make_unique<ValueParameter> (juce::ParameterID { id, 1 }, name, range, defaultValue, label,
                                                  std::move (toText), std::move (toValue)));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    addValueParameter (layout, ids::gain, "Gain", { -24.0f, 0.0f }, 0.0f, "dB", gainToText, parseGainText);
    addValueParameter (layout, ids::width, "Width", widthRange(), 1.0f, {}, widthToText, parseWidthText);
    addValueParameter (layout, ids::rotation, "Rotation", { -45.0f, 45.0f }, 0.0f, "deg", degreesToText, parseRotationText);
    addValueParameter (layout, ids::asymmetry, "Asymmetry", { -90.0f, 90.0f }, 0.0f, "deg", degreesToText, parseAsymmetryText);
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::swap, 1 }, "Swap", false));
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::invertLeft, 1 }, "Invert Left", false));
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::invertRight, 1 }, "Invert Right", false));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::inputMode, 1 }, "Input Mode", 0));
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::power, 1 }, "Power", true));
    return layout;
}
} // namespace cobrevin

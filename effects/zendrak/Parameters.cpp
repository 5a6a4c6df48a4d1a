#include "effects/zendrak/Parameters.h"

#include "framework/ValueText.h"

#include <cmath>

namespace zendrak
{
const std::array<const char*, numParameters> parameterIds { ids::inputSens, ids::bass, ids::bassColour, ids::treble,
                                                            ids::trebleColour, ids::compress, ids::compressColour,
                                                            ids::sub, ids::subColour, ids::distortion,
                                                            ids::distortionColour, ids::pitch, ids::pitchColour,
                                                            ids::output, ids::power, ids::balance };

const std::array<const char*, 6> colourIds { ids::bassColour, ids::trebleColour,
                                             ids::compressColour, ids::subColour, ids::distortionColour,
                                             ids::pitchColour };

namespace
{
float roundToTenth (double v)
{
    return (float) (std::round (v * 10.0) / 10.0);
}

juce::String signedNumber (float v)
{
    return (v > 0.0f ? "+" : "") + juce::String (v, 1);
}

float readOrZero (const juce::String& text, float limit)
{
    double v = 0.0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v) || ! std::isfinite (v))
        v = 0.0;
    return juce::jlimit (-limit, limit, roundToTenth (v));
}
} // namespace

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
    if (side != 0)
        v = side * std::abs (v);
    return juce::jlimit (-6.0f, 6.0f, roundToTenth (v));
}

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
    if (juce::jlimit (0, 5, listIndex) == 3)
    {
        const int s = qmfx::tryParseSwitchText (t);
        if (s >= 0)
            return s;
    }
    if (t.isNotEmpty() && t.containsOnly ("0123456789"))
        return juce::jlimit (0, list.size() - 1, t.length() > 6 ? list.size() - 1 : t.getIntValue());
    for (int i = 1; i < list.size(); ++i)
    {
        const auto name = list[i].toLowerCase();
        if (t.startsWith (name) || (t.length() >= 3 && name.startsWith (t)))
            return i;
    }
    return fallback;
}

ChoiceParameter::ChoiceParameter (const juce::String& id, const juce::String& parameterName, int list)
    : qmfx::ChoiceParameter (juce::ParameterID { id, 1 }, parameterName, colourChoices (list), 1,
                             [list] (const juce::String& text, int fallback) { return textToChoiceIndex (list, text, fallback); }),
      listIndex (list)
{
}

std::unique_ptr<juce::AudioParameterFloat> floatParam (const juce::String& id, const juce::String& name, float minimum,
                                                       float maximum, const juce::String& label,
                                                       std::function<juce::String (float)> toText,
                                                       std::function<float (const juce::String&)> toValue)
{
    return qmfx::floatParam (id, name, juce::NormalisableRange<float> (minimum, maximum, 0.1f), 0.0f, label,
                             std::move (toText), std::move (toValue));
}

std::unique_ptr<juce::AudioParameterFloat> amountParam (const juce::String& id, const juce::String& name)
{
    return floatParam (id, name, -10.0f, 10.0f, {}, amountToText, textToAmount);
}

std::unique_ptr<ChoiceParameter> colourParam (const juce::String& id, const juce::String& name, int listIndex)
{
    return std::make_unique<ChoiceParameter> (id, name, listIndex);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (floatParam (ids::inputSens, "Input Sens", -10.0f, 10.0f, "dB", decibelsToText, textToDecibels));
    layout.add (amountParam (ids::bass, "Bass"));
    layout.add (colourParam (ids::bassColour, "Bass Color", 0));
    layout.add (amountParam (ids::treble, "Treble"));
    layout.add (colourParam (ids::trebleColour, "Treble Color", 1));
    layout.add (amountParam (ids::compress, "Compress"));
    layout.add (colourParam (ids::compressColour, "Compress Color", 2));
    layout.add (amountParam (ids::sub, "Sub"));
    layout.add (colourParam (ids::subColour, "Sub Color", 3));
    layout.add (amountParam (ids::distortion, "Distortion"));
    layout.add (colourParam (ids::distortionColour, "Distortion Color", 4));
    layout.add (amountParam (ids::pitch, "Pitch"));
    layout.add (colourParam (ids::pitchColour, "Pitch Color", 5));
    layout.add (floatParam (ids::output, "Output", -10.0f, 10.0f, "dB", decibelsToText, textToDecibels));
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::power, 1 }, "Power", true));
    if (channelMode == 2)
        layout.add (floatParam (ids::balance, "Balance", -6.0f, 6.0f, "dB", balanceToText, textToBalance));
    return layout;
}

} // namespace zendrak

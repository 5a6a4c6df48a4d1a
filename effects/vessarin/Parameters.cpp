#include "effects/vessarin/Parameters.h"

#include "framework/ChoiceParameter.h"
#include "framework/ParameterText.h"
#include "framework/RawValueTable.h"
#include "framework/SwitchParameter.h"
#include "framework/ValueParameter.h"
#include "framework/ValueText.h"

#include <cmath>

namespace vessarin
{
using qmfx::ChoiceParameter;
using qmfx::SwitchParameter;
using qmfx::ValueParameter;
using qmfx::frequencyText;
using qmfx::levelText;
using qmfx::logRange;
using qmfx::millisecondsText;
using qmfx::numberText;
using qmfx::readFrequency;
using qmfx::readLevel;
using qmfx::readMilliseconds;
using qmfx::readNumber;
using qmfx::readSeconds;
using qmfx::secondsText;

namespace
{
constexpr int versionHint = 1;
constexpr float levelFloorDb = -40.0f;
constexpr float linearDecay = (float) parameterTable[decayIndex].end;
// Shown as "Linear" a little below the top so a knob parked at the end still reads as its end.
constexpr float linearDecayShownFrom = 3.4999f;

juce::ParameterID parameterId (ParameterIndex index) { return { idOf (index), versionHint }; }

float startOf (ParameterIndex index) { return (float) parameterTable[index].start; }
float endOf (ParameterIndex index) { return (float) parameterTable[index].end; }
float defaultValueOf (ParameterIndex index) { return (float) defaultOf (index); }

std::unique_ptr<ValueParameter> makeFloat (ParameterIndex index,
                                           juce::NormalisableRange<float> range,
                                           ValueParameter::ToText toText,
                                           std::function<float (const juce::String&)> reader)
{
    return std::make_unique<ValueParameter> (parameterId (index), parameterTable[index].name, range,
                                             defaultValueOf (index), std::move (toText),
                                             qmfx::withoutFallback (std::move (reader)));
}

std::unique_ptr<ValueParameter>
    makeFloat (ParameterIndex index, ValueParameter::ToText toText, std::function<float (const juce::String&)> reader)
{
    return makeFloat (index, { startOf (index), endOf (index) }, std::move (toText), std::move (reader));
}

std::unique_ptr<ValueParameter> linear (ParameterIndex index, int decimals, const juce::String& suffix)
{
    return makeFloat (
        index, [decimals, suffix] (float v) { return numberText (v, decimals, suffix); }, readNumber);
}

std::unique_ptr<ValueParameter> level (ParameterIndex index)
{
    jassert (startOf (index) == levelFloorDb);
    return makeFloat (
        index, [] (float v) { return levelText (v, levelFloorDb); },
        [] (const juce::String& text) { return readLevel (text, levelFloorDb); });
}

std::unique_ptr<ValueParameter> freq (ParameterIndex index)
{
    return makeFloat (index, logRange (startOf (index), endOf (index)), frequencyText, readFrequency);
}

std::unique_ptr<ChoiceParameter> choice (ParameterIndex index, const juce::StringArray& entries,
                                         ChoiceParameter::IndexReader reader)
{
    jassert (entries.size() == (int) endOf (index) + 1);
    return std::make_unique<ChoiceParameter> (parameterId (index), parameterTable[index].name, entries,
                                              (int) defaultOf (index), std::move (reader));
}
} // namespace

const juce::StringArray& parameterIds()
{
    static const juce::StringArray list = qmfx::tableIds (parameterTable);
    return list;
}

bool hasDecorrelation (qmfx::ChannelLayout layout) noexcept
{
    return qmfx::numOutputChannels (layout) == 2;
}

const juce::StringArray& typeNames()
{
    static const juce::StringArray names { "Hall 1",  "Hall 2", "Room",  "Chamber",    "Church", "Plate 1",
                                           "Plate 2", "Reverse", "Gated", "Non-Linear", "Echo",   "Resonant" };
    return names;
}

juce::String decayText (float value)
{
    if (value >= linearDecayShownFrom)
        return "Linear";
    return numberText (value, 2, {});
}

float readDecay (const juce::String& text)
{
    if (qmfx::normaliseValueText (text).startsWith ("lin"))
        return linearDecay;
    return readNumber (text);
}

int readType (const juce::String& text, int fallback)
{
    struct Alias
    {
        const char* text;
        int index;
    };
    // Order matters: longer names before their prefixes ("hall1" before "hall", "resonant" before "reso").
    static constexpr Alias aliases[] = {
        { "hall1", 0 },    { "hall2", 1 },    { "nonlinear", 9 }, { "plate1", 5 },  { "plate2", 6 },
        { "echoverb", 10 }, { "resoverb", 11 }, { "resonant", 11 }, { "reso", 11 },   { "echo", 10 },
        { "reverse", 7 },  { "gated", 8 },    { "gate", 8 },      { "chamber", 3 }, { "church", 4 },
        { "room", 2 },     { "hall", 0 },     { "plate", 5 },
    };

    const auto t = qmfx::normaliseValueText (text).removeCharacters (" \t-_:'.");
    for (const auto& alias : aliases)
        if (t.startsWith (alias.text))
            return alias.index;
    return fallback;
}

int readDecorrelation (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseValueText (text).removeCharacters (" \t:").replace ("var", "");
    double value = 0.0;
    if (! qmfx::parseNumber (t, value))
        return fallback;
    return (int) juce::jlimit (0.0, (double) maxDecorrelation, std::round (value));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (qmfx::ChannelLayout layout)
{
    juce::AudioProcessorValueTreeState::ParameterLayout parameters;

    parameters.add (choice (typeIndex, typeNames(), readType));
    parameters.add (makeFloat (predelayIndex, millisecondsText, readMilliseconds));
    parameters.add (makeFloat (timeIndex, logRange (startOf (timeIndex), endOf (timeIndex)), secondsText, readSeconds));
    parameters.add (linear (sizeIndex, 1, "%"));
    parameters.add (linear (diffusionIndex, 1, "%"));
    parameters.add (level (earlyIndex));
    parameters.add (level (tailIndex));
    parameters.add (linear (wetdryIndex, 0, "%"));
    parameters.add (freq (bassFreqIndex));
    parameters.add (linear (bassDecayIndex, 2, "x"));
    parameters.add (freq (trebleFreqIndex));
    parameters.add (linear (trebleDecayIndex, 2, "x"));
    parameters.add (freq (lowEqFreqIndex));
    parameters.add (linear (lowEqGainIndex, 1, "dB"));
    parameters.add (freq (highEqFreqIndex));
    parameters.add (linear (highEqGainIndex, 1, "dB"));
    parameters.add (linear (outputIndex, 1, "dB"));
    parameters.add (std::make_unique<SwitchParameter> (parameterId (powerIndex), parameterTable[powerIndex].name,
                                                       defaultOf (powerIndex) >= 0.5));
    parameters.add (makeFloat (decayIndex, decayText, readDecay));

    if (hasDecorrelation (layout))
        parameters.add (choice (decorrelationIndex, { "0", "1", "2", "3", "4", "5", "6" }, readDecorrelation));

    return parameters;
}
} // namespace vessarin

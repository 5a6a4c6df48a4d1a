#include "effects/vessarin/Parameters.h"

#include "framework/ChoiceParameter.h"
#include "framework/ParameterText.h"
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
constexpr float linearDecay = 3.5f;
// Shown as "Linear" a little below the top so a knob parked at the end still reads as its end.
constexpr float linearDecayShownFrom = 3.4999f;

juce::ParameterID parameterId (const char* id) { return { id, versionHint }; }

std::unique_ptr<ValueParameter> makeFloat (const char* id,
                                           const juce::String& name,
                                           juce::NormalisableRange<float> range,
                                           float defaultValue,
                                           ValueParameter::ToText toText,
                                           std::function<float (const juce::String&)> reader)
{
    return std::make_unique<ValueParameter> (parameterId (id), name, range, defaultValue, std::move (toText),
                                             qmfx::withoutFallback (std::move (reader)));
}

std::unique_ptr<ValueParameter>
    linear (const char* id, const juce::String& name, float start, float end, float defaultValue, int decimals,
            const juce::String& suffix)
{
    return makeFloat (
        id, name, { start, end }, defaultValue, [decimals, suffix] (float v) { return numberText (v, decimals, suffix); },
        readNumber);
}

std::unique_ptr<ValueParameter> level (const char* id, const juce::String& name, float defaultValue)
{
    return makeFloat (
        id, name, { levelFloorDb, 0.0f }, defaultValue, [] (float v) { return levelText (v, levelFloorDb); },
        [] (const juce::String& text) { return readLevel (text, levelFloorDb); });
}

std::unique_ptr<ValueParameter> freq (const char* id, const juce::String& name, float start, float end, float defaultValue)
{
    return makeFloat (id, name, logRange (start, end), defaultValue, frequencyText, readFrequency);
}
} // namespace

const juce::StringArray& parameterIds()
{
    static const juce::StringArray list { ids::type,       ids::predelay,   ids::time,        ids::size,
                                          ids::diffusion,  ids::early,      ids::tail,        ids::wetdry,
                                          ids::bassFreq,   ids::bassDecay,  ids::trebleFreq,  ids::trebleDecay,
                                          ids::lowEqFreq,  ids::lowEqGain,  ids::highEqFreq,  ids::highEqGain,
                                          ids::output,     ids::power,      ids::decay,       ids::decorrelation };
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

    parameters.add (std::make_unique<ChoiceParameter> (parameterId (ids::type), "Type", typeNames(), 0, readType));
    parameters.add (makeFloat (ids::predelay, "Predelay", { -160.0f, 160.0f }, 0.0f, millisecondsText, readMilliseconds));
    parameters.add (makeFloat (ids::time, "Time", logRange (0.1f, 20.0f), 2.4f, secondsText, readSeconds));
    parameters.add (linear (ids::size, "Size", 1.0f, 100.0f, 100.0f, 1, "%"));
    parameters.add (linear (ids::diffusion, "Diffusion", 0.0f, 100.0f, 0.0f, 1, "%"));
    parameters.add (level (ids::early, "Early Reflections", -2.0f));
    parameters.add (level (ids::tail, "Tail", 0.0f));
    parameters.add (linear (ids::wetdry, "Wet-Dry", 0.0f, 100.0f, 100.0f, 0, "%"));
    parameters.add (freq (ids::bassFreq, "Bass Freq", 16.0f, 1600.0f, 492.0f));
    parameters.add (linear (ids::bassDecay, "Bass Decay", 0.1f, 2.0f, 1.0f, 2, "x"));
    parameters.add (freq (ids::trebleFreq, "Treble Freq", 1000.0f, 21000.0f, 2008.0f));
    parameters.add (linear (ids::trebleDecay, "Treble Decay", 0.1f, 2.0f, 0.6f, 2, "x"));
    parameters.add (freq (ids::lowEqFreq, "Low EQ Freq", 16.0f, 1600.0f, 156.0f));
    parameters.add (linear (ids::lowEqGain, "Low EQ Gain", -24.0f, 12.0f, 0.0f, 1, "dB"));
    parameters.add (freq (ids::highEqFreq, "High EQ Freq", 1000.0f, 21000.0f, 5723.1f));
    parameters.add (linear (ids::highEqGain, "High EQ Gain", -24.0f, 12.0f, -10.7f, 1, "dB"));
    parameters.add (linear (ids::output, "Output", -24.0f, 0.0f, 0.0f, 1, "dB"));
    parameters.add (std::make_unique<SwitchParameter> (parameterId (ids::power), "Power", true));
    parameters.add (makeFloat (ids::decay, "Decay", { 0.04f, linearDecay }, linearDecay, decayText, readDecay));

    if (hasDecorrelation (layout))
    {
        const juce::StringArray steps { "0", "1", "2", "3", "4", "5", "6" };
        parameters.add (std::make_unique<ChoiceParameter> (parameterId (ids::decorrelation), "Decorrelation", steps, 0,
                                                           readDecorrelation));
    }

    return parameters;
}
} // namespace vessarin

#include "effects/kolvane/Parameters.h"

#include "framework/ValueText.h"

#include <array>
#include <cmath>

namespace kolvane
{
namespace
{
double roundTo (double v, double step)
{
    return std::round (v / step) * step;
}

/** First matching row decides: a key starting with one of `prefixes` or equal to one of `words`. */
struct ChoiceRow
{
    int index;
    std::initializer_list<const char*> prefixes;
    std::initializer_list<const char*> words;
};

int parseChoice (const juce::String& text, int fallback, std::initializer_list<ChoiceRow> rows)
{
    const auto key = choiceKey (text);
    for (const auto& row : rows)
    {
        for (const auto* p : row.prefixes)
            if (key.startsWith (p))
                return row.index;
        for (const auto* w : row.words)
            if (key == w)
                return row.index;
    }
    return fallback;
}

const juce::StringArray slopeChoices { "6 dB/Oct", "12 dB/Oct", "18 dB/Oct", "24 dB/Oct" };
const juce::StringArray typeChoices { "Low Shelf", "Bell", "High Shelf" };
const juce::StringArray sourceChoices { "Internal", "External" };
const juce::StringArray scModeChoices { "Split", "Wide" };
const juce::StringArray releaseChoices { "Auto", "Manual" };
const juce::StringArray channelChoices { "Stereo", "Mid", "Side" };

juce::NormalisableRange<float> frequencyRange()
{
    return qmfx::logRange (16.0f, 21000.0f, snapFrequency);
}

juce::NormalisableRange<float> hundredthsRange (float start, float end)
{
    return qmfx::logRange (start, end, [] (double v) { return roundTo (v, 0.01); });
}

qmfx::TextReader decibelReader (float min, float max)
{
    return [min, max] (const juce::String& text, float fallback) { return parseDecibels (text, fallback, min, max); };
}

qmfx::TextReader timeReader (float min, float max)
{
    return [min, max] (const juce::String& text, float fallback) { return parseTimeText (text, fallback, min, max); };
}

void addChannelMode (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int index)
{
    addChoiceParameter (layout, paramIdForIndex (index), paramNameForIndex (index), channelChoices, 0, parseChannelModeText,
                        channelModeText);
}
} // namespace

double snapFrequency (double x)
{
    const double v = juce::jlimit (16.0, 21000.0, x);
    const double step = v < 99.95 ? 0.1 : (v < 9999.5 ? 1.0 : 10.0);
    return juce::jlimit (16.0, 21000.0, roundTo (v, step));
}

double snapQ (double x)
{
    const double v = juce::jlimit (0.4, 60.0, x);
    return juce::jlimit (0.4, 60.0, roundTo (v, v < 9.995 ? 0.01 : 0.1));
}

juce::String frequencyText (float hz)
{
    const double v = snapFrequency (hz);
    if (v < 99.95)
        return juce::String (v, 1) + " Hz";
    if (v < 9999.5)
        return juce::String (juce::roundToInt (v)) + " Hz";
    return juce::String (v / 1000.0, 2) + " kHz";
}

juce::String qText (float q)
{
    const double v = snapQ (q);
    return juce::String (v, v < 9.995 ? 2 : 1);
}

juce::String percentText (float v)
{
    return qmfx::roundedText (v, 0, "%");
}

juce::String slopeText (int index)
{
    return juce::String (6 * (juce::jlimit (0, 3, index) + 1)) + " dB/Oct";
}

juce::String bandTypeText (int index)
{
    return index == 0 ? "Low Shelf" : (index == 2 ? "High Shelf" : "Bell");
}

juce::String sidechainSourceText (int index)
{
    return index == 1 ? "External" : "Internal";
}

juce::String sidechainModeText (int index)
{
    return index == 1 ? "Wide" : "Split";
}

juce::String channelModeText (int index)
{
    return index == 1 ? "Mid" : (index == 2 ? "Side" : "Stereo");
}

float parseFrequencyText (const juce::String& text, float fallback)
{
    double v = 0;
    juce::String unit;
    if (! qmfx::parseNumberAndUnit (text, v, unit))
        return fallback;
    if (unit.startsWith ("k"))
        v *= 1000.0;
    return (float) snapFrequency (std::abs (v));
}

float parseQText (const juce::String& text, float fallback)
{
    double v = 0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v))
        return fallback;
    return (float) snapQ (std::abs (v));
}

float parsePercent (const juce::String& text, float fallback)
{
    double v = 0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v))
        return fallback;
    return (float) juce::jlimit (0.0, 100.0, std::round (v));
}

int parseSlopeText (const juce::String& text, int fallback)
{
    double v = 0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v))
        return fallback;
    int best = fallback;
    double bestDistance = 1.0e9;
    for (int i = 0; i < 4; ++i)
    {
        const double d = std::abs (v - 6.0 * (i + 1));
        if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

juce::String choiceKey (const juce::String& text)
{
    return qmfx::normaliseValueText (text).removeCharacters (" -_.").trim();
}

int parseBandTypeText (const juce::String& text, int fallback)
{
    return parseChoice (text, fallback,
                        { { 0, { "low" }, { "ls", "lowshelf", "0" } }, { 1, { "bell", "peak" }, { "1" } }, { 2, { "high" }, { "hs", "2" } } });
}

int parseSidechainSourceText (const juce::String& text, int fallback)
{
    return parseChoice (text, fallback, { { 0, { "int" }, { "0" } }, { 1, { "ext" }, { "1" } } });
}

int parseSidechainModeText (const juce::String& text, int fallback)
{
    return parseChoice (text, fallback, { { 0, { "split", "band" }, { "0" } }, { 1, { "wide", "full" }, { "1" } } });
}

int parseReleaseModeText (const juce::String& text, int fallback)
{
    return parseChoice (text, fallback, { { 1, { "man", "fix" }, { "1" } }, { 0, { "auto", "adapt" }, { "0" } } });
}

int parseChannelModeText (const juce::String& text, int fallback)
{
    return parseChoice (text, fallback,
                        { { 0, { "st" }, { "lr", "0" } }, { 1, { "mid" }, { "m", "1" } }, { 2, { "side" }, { "s", "2" } } });
}

void addSwitchParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                         const juce::String& name, bool defaultOn)
{
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { id, 1 }, name, defaultOn));
}

void addChoiceParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                         const juce::String& name, const juce::StringArray& choices, int defaultIndex,
                         ChoiceParameter::IndexReader reader, ChoiceParameter::IndexToText toText)
{
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { id, 1 }, name, choices, defaultIndex, std::move (reader),
                                                   std::move (toText)));
}

void addValueParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                        const juce::String& name, juce::NormalisableRange<float> range, float defaultValue,
                        const juce::String& unit, ValueParameter::ToText toText, qmfx::TextReader reader)
{
    layout.add (std::make_unique<ValueParameter> (juce::ParameterID { id, 1 }, name, std::move (range), defaultValue,
                                                  std::move (toText), std::move (reader), unit));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto id = [] (int index) { return paramIdForIndex (index); };
    const auto name = [] (int index) { return paramNameForIndex (index); };
    const auto def = [] (int index) { return defaultValueForIndex (index); };

    for (const int base : { hpfBaseIndex, lpfBaseIndex })
    {
        addSwitchParameter (layout, id (base + filterOn), name (base + filterOn), false);
        addChoiceParameter (layout, id (base + filterSlope), name (base + filterSlope), slopeChoices, 1, parseSlopeText, slopeText);
        addValueParameter (layout, id (base + filterFreq), name (base + filterFreq), frequencyRange(), def (base + filterFreq), "Hz",
                           frequencyText, parseFrequencyText);
        addSwitchParameter (layout, id (base + filterSolo), name (base + filterSolo), false);
    }

    for (int b = 1; b <= numBands; ++b)
    {
        const auto i = [b] (int field) { return bandIndex (b, field); };
        addSwitchParameter (layout, id (i (bandOn)), name (i (bandOn)), true);
        addChoiceParameter (layout, id (i (bandType)), name (i (bandType)), typeChoices, 1, parseBandTypeText, bandTypeText);
        addValueParameter (layout, id (i (bandFreq)), name (i (bandFreq)), frequencyRange(), def (i (bandFreq)), "Hz", frequencyText,
                           parseFrequencyText);
        addValueParameter (layout, id (i (bandQ)), name (i (bandQ)), qmfx::logRange (0.4f, 60.0f, snapQ), 1.0f, "", qText, parseQText);
        addValueParameter (layout, id (i (bandGain)), name (i (bandGain)), qmfx::steppedRange (-18.0f, 18.0f, 0.1), 0.0f, "dB",
                           decibelText, decibelReader (-18.0f, 18.0f));
        addValueParameter (layout, id (i (bandRange)), name (i (bandRange)), qmfx::steppedRange (-18.0f, 18.0f, 0.1), 0.0f, "dB",
                           decibelText, decibelReader (-18.0f, 18.0f));
        addValueParameter (layout, id (i (bandThreshold)), name (i (bandThreshold)), qmfx::steppedRange (-60.0f, 0.0f, 0.1), 0.0f,
                           "dB", decibelText, decibelReader (-60.0f, 0.0f));
        addValueParameter (layout, id (i (bandAttack)), name (i (bandAttack)), hundredthsRange (0.5f, 500.0f), 16.0f, "ms", msText,
                           timeReader (0.5f, 500.0f));
        addValueParameter (layout, id (i (bandRelease)), name (i (bandRelease)), hundredthsRange (5.0f, 5000.0f), 160.0f, "ms",
                           msText, timeReader (5.0f, 5000.0f));
        addChoiceParameter (layout, id (i (bandScSource)), name (i (bandScSource)), sourceChoices, 0, parseSidechainSourceText,
                            sidechainSourceText);
        addChoiceParameter (layout, id (i (bandScMode)), name (i (bandScMode)), scModeChoices, 0, parseSidechainModeText,
                            sidechainModeText);
        addSwitchParameter (layout, id (i (bandSolo)), name (i (bandSolo)), false);
    }

    addChoiceParameter (layout, id (releaseModeIndex), name (releaseModeIndex), releaseChoices, 0, parseReleaseModeText,
                        releaseModeText);
    addValueParameter (layout, id (outputGainIndex), name (outputGainIndex), qmfx::steppedRange (-18.0f, 18.0f, 0.1), 0.0f, "dB",
                       decibelText, decibelReader (-18.0f, 18.0f));
    addValueParameter (layout, id (mixIndex), name (mixIndex), qmfx::steppedRange (0.0f, 100.0f, 1.0), 100.0f, "%", percentText,
                       parsePercent);
    addSwitchParameter (layout, id (powerIndex), name (powerIndex), true);

    if (channelMode != 1)
        for (int index = hpfModeIndex; index < numParameters; ++index)
            addChannelMode (layout, index);
    return layout;
}
} // namespace kolvane

/*
 * Turns the parameter table into the plugin's layout and converts parameter values to text and
 * back. createParameterLayout goes through the table by index and passes each row it uses, with
 * its converters, to an add helper that constructs the parameter and appends it. Frequency and Q
 * each have one snapping function shared by range, writer and reader, so dragged, shown and typed
 * values land on the same grid. Readers of word choices go through parseChoice, which compares a
 * cleaned key with ordered rows; the slope is read as a number instead.
 */
#include "effects/kolvane/Parameters.h"

#include "framework/ValueText.h"

#include <array>
#include <cmath>

namespace kolvane
{
namespace
{
// The step divides, so it must not be 0; halves round away from zero.
double roundTo (double v, double step)
{
    return std::round (v / step) * step;
}

/** First matching row decides: a key starting with one of `prefixes` or equal to one of `words`. */
struct ChoiceRow
{
    int index;
    // These are compared with a cleaned key, so they must be written as choiceKey leaves text: no
    // blanks, dashes, underscores or dots.
    std::initializer_list<const char*> prefixes;
    // Short forms belong here, since as prefixes they would catch too much: "1" would also accept
    // "12".
    std::initializer_list<const char*> words;
};

// Within a row the prefixes are tried before the words, and an earlier row wins over a later one.
// An empty key matches no entry used here and gives the fallback.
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

// The position in each of these lists is the parameter's value, so the order must agree with the
// indices in the text functions and readers below, and the length with the row's maximum: four
// slopes for 0..3.
const juce::StringArray slopeChoices { "6 dB/Oct", "12 dB/Oct", "18 dB/Oct", "24 dB/Oct" };
const juce::StringArray typeChoices { "Low Shelf", "Bell", "High Shelf" };
const juce::StringArray sourceChoices { "Internal", "External" };
const juce::StringArray scModeChoices { "Split", "Wide" };
const juce::StringArray releaseChoices { "Auto", "Manual" };
const juce::StringArray channelChoices { "Stereo", "Mid", "Side" };

// The limits also stand in snapFrequency and in the table's frequency rows; change them together,
// or values would be snapped to one range and normalised over another.
juce::NormalisableRange<float> frequencyRange()
{
    return qmfx::logRange (16.0f, 21000.0f, snapFrequency);
}

// The start must be above 0 for a logarithmic range; the attack (0.5) and release (5) rows meet
// this. The snapping only rounds and does not clamp.
juce::NormalisableRange<float> hundredthsRange (float start, float end)
{
    return qmfx::logRange (start, end, [] (double v) { return roundTo (v, 0.01); });
}

// The limits are captured by value because the reader lives on in the parameter after the layout
// has been built.
qmfx::TextReader decibelReader (float min, float max)
{
    return [min, max] (const juce::String& text, float fallback) { return parseDecibels (text, fallback, min, max); };
}

qmfx::TextReader timeReader (float min, float max)
{
    return [min, max] (const juce::String& text, float fallback) { return parseTimeText (text, fallback, min, max); };
}

// The default is a literal 0 (Stereo) and not read from the row, so it has to be kept equal to the
// 0 that makeParameterTable gives the mode rows.
void addChannelMode (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int index)
{
    addChoiceParameter (layout, paramIdForIndex (index), paramNameForIndex (index), channelChoices, 0, parseChannelModeText,
                        channelModeText);
}
} // namespace

double snapFrequency (double x)
{
    const double v = juce::jlimit (16.0, 21000.0, x);
    // The limits sit half a step below 100 and 10000, so a value that rounds up to the next decade
    // already uses the coarser step: 99.94 gives 99.9, 99.96 gives 100, and 9999.6 gives 10000.
    const double step = v < 99.95 ? 0.1 : (v < 9999.5 ? 1.0 : 10.0);
    return juce::jlimit (16.0, 21000.0, roundTo (v, step));
}

double snapQ (double x)
{
    const double v = juce::jlimit (0.4, 60.0, x);
    // The same half-step limit as for frequencies: 9.994 gives 9.99, while 9.996 takes the 0.1
    // step and gives 10.
    return juce::jlimit (0.4, 60.0, roundTo (v, v < 9.995 ? 0.01 : 0.1));
}

juce::String frequencyText (float hz)
{
    // Snapping first makes the decimals below match the grid exactly. 17503 becomes 17500 and
    // reads "17.50 kHz", where two decimals of a kHz are the 10 Hz step.
    const double v = snapFrequency (hz);
    if (v < 99.95)
        return juce::String (v, 1) + " Hz";
    if (v < 9999.5)
        return juce::String (juce::roundToInt (v)) + " Hz";
    return juce::String (v / 1000.0, 2) + " kHz";
}

juce::String qText (float q)
{
    // The decimals are chosen from the snapped value, so 9.996 reads "10.0" and not "10.00".
    const double v = snapQ (q);
    return juce::String (v, v < 9.995 ? 2 : 1);
}

juce::String percentText (float v)
{
    return qmfx::roundedText (v, 0, "%");
}

juce::String slopeText (int index)
{
    // Index 1 gives 6 * (1 + 1) = 12. An index outside 0..3 is clamped, so 7 reads as 24 dB/Oct.
    return juce::String (6 * (juce::jlimit (0, 3, index) + 1)) + " dB/Oct";
}

// Any index other than 0 and 2 reads as Bell, which is also the table's default type.
juce::String bandTypeText (int index)
{
    return index == 0 ? "Low Shelf" : (index == 2 ? "High Shelf" : "Bell");
}

// Here and in the next two functions an unexpected index gets the text of index 0, the table's
// default.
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
    // Only a unit beginning with "k" scales the number; any other unit, or none, leaves it in Hz.
    if (unit.startsWith ("k"))
        v *= 1000.0;
    // The sign is dropped before clamping, so -200 gives 200 and not the lower limit 16.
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
    // Unlike frequency and Q, a negative number is not mirrored: -5 gives 0, 49.6 gives 50 and 130
    // gives 100.
    return (float) juce::jlimit (0.0, 100.0, std::round (v));
}

// The number is taken as dB/Oct and not as a choice index, so "1" selects 6 dB/Oct (index 0).
int parseSlopeText (const juce::String& text, int fallback)
{
    double v = 0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v))
        return fallback;
    int best = fallback;
    // A NaN or a number farther away than this from every slope never wins the comparison, and the
    // fallback stays.
    double bestDistance = 1.0e9;
    for (int i = 0; i < 4; ++i)
    {
        const double d = std::abs (v - 6.0 * (i + 1));
        // The strict comparison keeps the earlier slope on a tie: 15 is 3 away from both 12 and 18
        // and stays at 12.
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

// Presets store the words of bandTypeText and read them back here, so a changed word there needs a
// matching entry in these rows. The same holds for the other choice readers.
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

// "m" and "s" are whole words, so a lone "s" means Side while anything beginning with "st" means
// Stereo.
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
    // The constructor takes the unit last, after both converters, unlike this helper.
    layout.add (std::make_unique<ValueParameter> (juce::ParameterID { id, 1 }, name, std::move (range), defaultValue,
                                                  std::move (toText), std::move (reader), unit));
}

// Parameters are appended in index order, so the layout runs in the same order as the table.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto& t = parameterTable;
    // The lambdas capture by reference, which is fine only because they are used within this
    // function; what the parameters keep is passed by value.
    const auto toggle = [&layout, &t] (int index)
    { addSwitchParameter (layout, t[(size_t) index].id, t[(size_t) index].name, t[(size_t) index].defaultValue > 0.5f); };
    const auto choice = [&layout, &t] (int index, const juce::StringArray& choices, ChoiceParameter::IndexReader reader,
                                       ChoiceParameter::IndexToText toText)
    {
        const auto& row = t[(size_t) index];
        // The cast loses nothing, as the choice rows' defaults are whole numbers.
        addChoiceParameter (layout, row.id, row.name, choices, (int) row.defaultValue, std::move (reader), std::move (toText));
    };
    const auto value = [&layout, &t] (int index, juce::NormalisableRange<float> range, ValueParameter::ToText toText,
                                      qmfx::TextReader reader)
    {
        const auto& row = t[(size_t) index];
        addValueParameter (layout, row.id, row.name, std::move (range), row.defaultValue, row.label, std::move (toText),
                           std::move (reader));
    };
    // The decibel and percent rows are linear on a grid given in double (the row's float step is not
    // the same number); the others keep their logarithmic snapping.
    const auto stepped = [&t] (int index, double step)
    { return qmfx::steppedRange (t[(size_t) index].minimum, t[(size_t) index].maximum, step); };
    const auto decibels = [&t] (int index) { return decibelReader (t[(size_t) index].minimum, t[(size_t) index].maximum); };
    const auto times = [&t] (int index) { return hundredthsRange (t[(size_t) index].minimum, t[(size_t) index].maximum); };
    const auto timesReader = [&t] (int index) { return timeReader (t[(size_t) index].minimum, t[(size_t) index].maximum); };

    for (const int base : { hpfBaseIndex, lpfBaseIndex })
    {
        toggle (base + filterOn);
        choice (base + filterSlope, slopeChoices, parseSlopeText, slopeText);
        value (base + filterFreq, frequencyRange(), frequencyText, parseFrequencyText);
        toggle (base + filterSolo);
    }

    for (int b = 1; b <= numBands; ++b)
    {
        // Band 3's gain, for example, is 8 + 12 * 2 + 4 = index 36.
        const auto i = [b] (int field) { return bandIndex (b, field); };
        toggle (i (bandOn));
        choice (i (bandType), typeChoices, parseBandTypeText, bandTypeText);
        value (i (bandFreq), frequencyRange(), frequencyText, parseFrequencyText);
        value (i (bandQ), qmfx::logRange (t[(size_t) i (bandQ)].minimum, t[(size_t) i (bandQ)].maximum, snapQ), qText, parseQText);
        value (i (bandGain), stepped (i (bandGain), 0.1), decibelText, decibels (i (bandGain)));
        value (i (bandRange), stepped (i (bandRange), 0.1), decibelText, decibels (i (bandRange)));
        value (i (bandThreshold), stepped (i (bandThreshold), 0.1), decibelText, decibels (i (bandThreshold)));
        value (i (bandAttack), times (i (bandAttack)), msText, timesReader (i (bandAttack)));
        value (i (bandRelease), times (i (bandRelease)), msText, timesReader (i (bandRelease)));
        choice (i (bandScSource), sourceChoices, parseSidechainSourceText, sidechainSourceText);
        choice (i (bandScMode), scModeChoices, parseSidechainModeText, sidechainModeText);
        toggle (i (bandSolo));
    }

    choice (releaseModeIndex, releaseChoices, parseReleaseModeText, releaseModeText);
    value (outputGainIndex, stepped (outputGainIndex, 0.1), decibelText, decibels (outputGainIndex));
    value (mixIndex, stepped (mixIndex, 1.0), percentText, parsePercent);
    toggle (powerIndex);

    // The mode rows come last in the table, so leaving them out for mono keeps indices 0..83 the
    // same in both layouts.
    if (channelMode != 1)
        for (int index = hpfModeIndex; index < numParameters; ++index)
            addChannelMode (layout, index);
    return layout;
}
} // namespace kolvane

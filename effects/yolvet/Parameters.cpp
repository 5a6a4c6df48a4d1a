/*
 * Turns the parameter table into the host's parameter layout and supplies the text conversions in
 * both directions. createParameterLayout pairs each row with its functions; the parsers return the
 * caller's fallback when they can't read the text, and otherwise a value within the row's range.
 */
#include "effects/yolvet/Parameters.h"

#include "framework/ParameterText.h"
#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace yolvet
{
// Logarithmic, so the middle of the travel is 2000 x 8^0.5, about 5657 Hz, and not 9000.
const juce::NormalisableRange<float> freqRange =
    qmfx::logRange (parameterTable[frequencyIndex].minimum, parameterTable[frequencyIndex].maximum, parameterTable[frequencyIndex].step);

namespace
{
// Drops spaces, hyphens and underscores, so "band pass", "band-pass" and "band_pass" all compare
// as one word.
juce::String wordsOnly (const juce::String& text)
{
    return qmfx::normaliseValueText (text).removeCharacters (" -_");
}

bool startsWithAny (const juce::String& text, std::initializer_list<const char*> words)
{
    for (auto* word : words)
        if (text.startsWith (word))
            return true;
    return false;
}
} // namespace

juce::String frequencyToText (float hz)
{
    return juce::String ((int) std::lround (hz)) + " Hz";
}

juce::String decibelsToText (float db)
{
    return qmfx::roundedText (db, 1, "dB");
}

// An index other than 1 gives the first name. The names are repeated in createParameterLayout and
// must match there.
juce::String filterToText (int index) { return index == 1 ? "Band Pass" : "High Pass"; }
juce::String modeToText (int index) { return index == 1 ? "Wideband" : "Split"; }

float parseFrequencyText (const juce::String& text, float fallback)
{
    double number = 0.0;
    if (! qmfx::parseNumber (text, number))
        return fallback;
    const auto unit = qmfx::normaliseValueText (text).trimCharactersAtStart ("+-0123456789., ").trimStart();
    // A number up to 16 is taken as kHz even without a unit, since it could not be a valid
    // frequency in Hz. So 12 gives 12000, while 17 stays 17 Hz and is raised to 2000.
    if (unit.startsWith ("k") || number <= 16.0)
        number *= 1000.0;
    return (float) juce::jlimit (2000.0, 16000.0, (double) std::llround (number));
}

// Accepts a value typed without its minus sign: 24 becomes -24. It rounds to 0.1 dB before
// clamping, so 12.34 gives -12.3, and 90 gives -80 for the threshold.
float parseNegativeDecibels (const juce::String& text, float fallback, float minimum, float maximum)
{
    double number = 0.0;
    if (! qmfx::parseNumber (text, number))
        return fallback;
    if (number > 0.0)
        number = -number;
    return juce::jlimit (minimum, maximum, (float) (std::round (number * 10.0) / 10.0));
}

float parseThresholdText (const juce::String& text, float fallback) { return parseNegativeDecibels (text, fallback, -80.0f, 0.0f); }
float parseRangeText (const juce::String& text, float fallback) { return parseNegativeDecibels (text, fallback, -48.0f, 0.0f); }

int parseFilterText (const juce::String& text, int fallback)
{
    const auto t = wordsOnly (text);
    // Words match by their beginning, but digits must be the whole text: "1" selects Band Pass and
    // "10" falls through to the fallback.
    if (startsWithAny (t, { "b", "peak", "narrow" }) || t == "1")
        return 1;
    if (startsWithAny (t, { "h", "shelf" }) || t == "0")
        return 0;
    return fallback;
}

int parseModeText (const juce::String& text, int fallback)
{
    const auto t = wordsOnly (text);
    if (startsWithAny (t, { "w", "full", "broad" }) || t == "1")
        return 1;
    // Here "band" means Split, whereas in parseFilterText any word starting with "b" means Band
    // Pass.
    if (startsWithAny (t, { "s", "band", "multi" }) || t == "0")
        return 0;
    return fallback;
}

int parseListenText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    if (startsWithAny (t, { "side", "sc", "listen" }))
        return 1;
    if (startsWithAny (t, { "audio", "normal" }))
        return 0;
    // Words special to this switch are tried first; the rest goes to the shared on/off parser,
    // which also receives the fallback.
    return qmfx::parseSwitchText (text, fallback);
}

// Adds the parameters in the order of ParameterIndex. Only the frequency passes a range of its
// own, because its scale is logarithmic.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& t = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (qmfx::rowValue (t[frequencyIndex], freqRange, frequencyToText, parseFrequencyText));
    layout.add (qmfx::rowChoice (t[filterIndex], { "High Pass", "Band Pass" }, filterToText, parseFilterText));
    layout.add (qmfx::rowChoice (t[modeIndex], { "Split", "Wideband" }, modeToText, parseModeText));
    layout.add (qmfx::rowValue (t[thresholdIndex], decibelsToText, parseThresholdText));
    layout.add (qmfx::rowValue (t[rangeIndex], decibelsToText, parseRangeText));
    layout.add (qmfx::rowOnOff (t[listenIndex], parseListenText));
    layout.add (qmfx::rowOnOff (t[powerIndex], qmfx::parseSwitchText));
    return layout;
}
} // namespace yolvet

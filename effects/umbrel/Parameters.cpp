/*
 * Builds the plug-in's parameter layout from the table rows and gives the parameters their display
 * texts and typed-text readers. The value readers normalise the text, look for special words where
 * there are some, then parse a number and clamp it to the range; unreadable text gives the
 * parameter's default. The choice readers map words to list indices and return the caller's
 * fallback when nothing matches. Texts and readers have to agree, so that a displayed value can be
 * typed back in.
 */
#include "effects/umbrel/Parameters.h"

#include "effects/umbrel/Tapers.h"
#include "framework/ParameterText.h"
#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace umbrel
{
namespace
{
// Halves go away from zero: -7.25 becomes -7.3.
double roundToTenth (double v) { return std::round (v * 10.0) / 10.0; }

// NaN is refused here because its comparisons are all false, so jlimit would let it through to the
// parameter.
double numberOr (const juce::String& text, double fallback)
{
    double v = 0.0;
    return qmfx::parseNumber (text, v) && ! std::isnan (v) ? v : fallback;
}

juce::String text (const juce::String& typed) { return qmfx::normaliseValueText (typed); }

// The position in each list is the parameter's value, so the order must match the text functions
// and the readers below: "MS" is 2 in all three places.
const juce::StringArray meterChoices { "Input", "GR", "Output" };
const juce::StringArray stereoModeChoices { "Stereo", "Duo", "MS" };
const juce::StringArray monitorChoices { "Left", "Mono", "Stereo", "Right" };
} // namespace

const std::array<const char*, 6>& channelIds (bool right)
{
    // Each list is built once, on the first call, and lives until the program ends, so callers may
    // keep the reference.
    static const auto ids = [] (bool r)
    {
        std::array<const char*, 6> list {};
        for (size_t k = 0; k < channelRows; ++k)
            list[k] = channelRow (r, k).id;
        return list;
    };
    static const std::array<const char*, 6> left = ids (false), rightIds = ids (true);
    return right ? rightIds : left;
}

juce::NormalisableRange<float> thresholdRange()
{
    const auto& row = parameterTable[thresholdIndex];
    // Both conversions ignore the range ends passed to them, since the taper functions define the
    // curve. The proportion is clamped before it reaches the taper, and the snap only clamps
    // because this row has no step grid.
    return { row.minimum, row.maximum, [] (float, float, float p) { return (float) proportionToThreshold (juce::jlimit (0.0f, 1.0f, p)); },
             [] (float, float, float v) { return (float) thresholdToProportion (v); },
             [] (float start, float end, float v) { return juce::jlimit (start, end, v); } };
}

juce::NormalisableRange<float> compressionRange()
{
    const auto& row = parameterTable[compressionIndex];
    return { row.minimum, row.maximum, [] (float, float, float p) { return (float) proportionToCompression (juce::jlimit (0.0f, 1.0f, p)); },
             [] (float, float, float v) { return (float) compressionToProportion (v); },
             [] (float start, float end, float v) { return juce::jlimit (start, end, v); } };
}

juce::String thresholdText (float volts) { return juce::String (volts, 3) + " V"; }

juce::String compressionText (float ratio)
{
    // The top of the range stands for limiting, and the small margin absorbs float error from the
    // taper. Below it, 4 shows as "4.00:1" and 20 as "20.0:1".
    if (ratio >= 99.999f)
        return "inf:1";
    return juce::String (ratio, ratio < 10.0f ? 2 : 1) + ":1";
}

juce::String gainText (float db)
{
    const double a = roundToTenth ((double) db);
    // After rounding, only zero is this small. The branch also catches negative zero: -0.04 rounds
    // to -0.0 and would otherwise show a minus sign.
    if (std::abs (a) < 0.05)
        return "0.0 dB";
    return (a > 0.0 ? "+" : "") + juce::String (a, 1) + " dB";
}

juce::String mixText (float percent) { return qmfx::roundedText (percent, 1, "%"); }
juce::String noiseText (float value) { return value < 0.05f ? juce::String ("Off") : qmfx::roundedText (value, 1, {}); }
juce::String headroomText (float db) { return juce::String (juce::roundToInt (db)) + " dB"; }
// In this and the next two functions, an index outside the list shows the text of the parameter's
// default.
juce::String meterText (int index) { return index == 0 ? "Input" : (index == 2 ? "Output" : "GR"); }
juce::String stereoModeText (int index) { return index == 1 ? "Duo" : (index == 2 ? "MS" : "Stereo"); }

juce::String monitorText (int index)
{
    switch (index)
    {
        case 0: return "Left";
        case 1: return "Mono";
        case 3: return "Right";
        default: return "Stereo";
    }
}

// Takes volts or a detector level. "0.5" is used as volts, while "-20" and "0 dB" go from level to
// taper proportion and from there to volts. A plain "0" becomes 0.01 V.
float parseThresholdText (const juce::String& typed)
{
    const auto t = text (typed);
    double v = 0.0;
    if (! qmfx::parseNumber (t, v) || std::isnan (v))
        return 1.0f;
    // A level in dB (or any negative number) is the detector level the threshold stands for.
    if (t.contains ("db") || v < 0.0)
        return (float) proportionToThreshold (levelToThresholdProportion (v));
    return (float) juce::jlimit (0.01, 3.0, v);
}

float parseCompressionText (const juce::String& typed)
{
    const auto t = text (typed);
    // The words come before the number. They give 100, which compressionText shows as "inf:1", so
    // that text reads back to the same value.
    if (t.startsWith ("inf") || t.startsWith ("lim") || t.contains (juce::CharPointer_UTF8 ("\xe2\x88\x9e")))
        return 100.0f;
    return (float) juce::jlimit (1.0, 100.0, numberOr (t, 4.0));
}

// "-7.46" gives -7.5 and "25" gives 20; unreadable text gives 0 dB.
float parseGainText (const juce::String& typed) { return (float) juce::jlimit (-20.0, 20.0, roundToTenth (numberOr (text (typed), 0.0))); }

float parseMixText (const juce::String& typed)
{
    const auto t = text (typed);
    if (t.startsWith ("dry"))
        return 0.0f;
    if (t.startsWith ("wet"))
        return 100.0f;
    return (float) juce::jlimit (0.0, 100.0, roundToTenth (numberOr (t, 100.0)));
}

float parseNoiseText (const juce::String& typed)
{
    const auto t = text (typed);
    // "Off" is what noiseText shows for values below 0.05, so it must read back as 0.
    if (t.startsWith ("off") || t.startsWith ("no"))
        return 0.0f;
    return (float) juce::jlimit (0.0, 100.0, roundToTenth (numberOr (t, 0.0)));
}

// Whole decibels only: "17.5" gives 18 and "30" gives 24.
float parseHeadroomText (const juce::String& typed) { return (float) juce::jlimit (0.0, 24.0, std::round (numberOr (text (typed), 18.0))); }

int parseScFilterText (const juce::String& typed, int fallback)
{
    const auto t = text (typed);
    // Filter words switch it on; other text goes to the shared switch reader, with the caller's
    // fallback.
    if (t.startsWith ("hp") || t == "high pass" || t == "highpass")
        return 1;
    return qmfx::parseSwitchText (typed, fallback);
}

int parseMeterText (const juce::String& typed, int fallback)
{
    const auto t = text (typed);
    if (t == "0" || t.startsWith ("in"))
        return 0;
    if (t == "1" || t.startsWith ("gr") || t.contains ("reduction") || t.contains ("gain change"))
        return 1;
    if (t == "2" || t.startsWith ("out"))
        return 2;
    return fallback;
}

int parseStereoModeText (const juce::String& typed, int fallback)
{
    const auto t = text (typed);
    // Needs only the start of a word: "mid/side" gives 2, "dual" gives 1 and "linked" gives 0.
    // Digits count only when they are the whole text.
    if (t == "ms" || t.startsWith ("mid") || t.startsWith ("m/s") || t.startsWith ("m s"))
        return 2;
    if (t.startsWith ("d"))
        return 1;
    if (t.startsWith ("s") || t.startsWith ("link"))
        return 0;
    if (t == "0" || t == "1" || t == "2")
        return t.getIntValue();
    return fallback;
}

int parseMonitorText (const juce::String& typed, int fallback)
{
    const auto t = text (typed);
    // Must come before the test for "s" below, or "sum" would be read as Stereo.
    if (t.startsWith ("mono") || t.startsWith ("sum"))
        return 1;
    if (t.startsWith ("l"))
        return 0;
    if (t.startsWith ("r"))
        return 3;
    if (t.startsWith ("s"))
        return 2;
    return fallback;
}

// The numbers 0 to 5 follow the channel's row order in the table. Both channels share ranges,
// texts and readers; ids, names and defaults come from the row.
void addChannelParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, bool right)
{
    layout.add (qmfx::rowFloat (channelRow (right, 0), thresholdRange(), thresholdText, parseThresholdText));
    layout.add (qmfx::rowFloat (channelRow (right, 1), compressionRange(), compressionText, parseCompressionText));
    layout.add (qmfx::rowFloat (channelRow (right, 2), gainText, parseGainText));
    layout.add (qmfx::rowFloat (channelRow (right, 3), gainText, parseGainText));
    layout.add (qmfx::rowFloat (channelRow (right, 4), mixText, parseMixText));
    layout.add (qmfx::rowOnOff (channelRow (right, 5), parseScFilterText));
}

// Adds the parameters in table order, so that a position in the layout equals its ParameterIndex.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode)
{
    const auto& t = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    addChannelParameters (layout, false);
    layout.add (qmfx::rowFloat (t[noiseIndex], noiseText, parseNoiseText));
    layout.add (qmfx::rowChoice (t[meterIndex], meterChoices, meterText, parseMeterText));
    layout.add (qmfx::rowFloat (t[vuHeadroomIndex], headroomText, parseHeadroomText));
    layout.add (qmfx::rowOnOff (t[powerIndex], nullptr));
    // The mono build stops after 6 + 4 = 10 parameters; stereo adds 2 + 6 more and reaches 18.
    if (channelMode == 2)
    {
        layout.add (qmfx::rowChoice (t[stereoModeIndex], stereoModeChoices, stereoModeText, parseStereoModeText));
        layout.add (qmfx::rowChoice (t[monitorIndex], monitorChoices, monitorText, parseMonitorText));
        addChannelParameters (layout, true);
    }
    return layout;
}
} // namespace umbrel

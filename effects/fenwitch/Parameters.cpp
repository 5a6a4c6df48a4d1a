#include "effects/fenwitch/Parameters.h"

#include "framework/ParameterText.h"
#include "framework/ValueText.h"

#include <cmath>

namespace fenwitch
{
namespace
{
double roundToTenth (double v) { return std::round (v / 0.1) * 0.1; }


double numberOr (const juce::String& text, double fallback)
{
    double v = 0.0;
    return qmfx::parseNumber (text, v) && std::isfinite (v) ? v : fallback;
}

juce::String entryText (const juce::StringArray& entries, int index) { return entries[juce::jlimit (0, entries.size() - 1, index)]; }
} // namespace

const std::array<const char*, numParameters> parameterIds { ids::threshold, ids::ratio,  ids::attack,   ids::release,
                                                            ids::makeup,    ids::scHpf,  ids::analog,   ids::power,
                                                            ids::autofade,  ids::fadeRate, ids::extSc };

const juce::StringArray ratioChoices { "2:1", "4:1", "10:1" };
const juce::StringArray attackChoices { "0.1 ms", "0.3 ms", "1 ms", "3 ms", "10 ms", "30 ms" };
const juce::StringArray releaseChoices { "0.1 s", "0.3 s", "0.6 s", "1.2 s", "Auto" };
const juce::StringArray scHpfChoices { "Off", "60 Hz", "90 Hz", "130 Hz", "185 Hz" };

juce::String thresholdText (float value) { return qmfx::signedTenthsText (value, ""); }
juce::String makeupText (float value) { return qmfx::signedTenthsText (value, " dB"); }
juce::String fadeRateText (float value) { return juce::String ((int) std::round ((double) value)) + " s"; }
juce::String ratioText (int index) { return entryText (ratioChoices, index); }
juce::String attackText (int index) { return entryText (attackChoices, index); }
juce::String releaseText (int index) { return entryText (releaseChoices, index); }
juce::String scHpfText (int index) { return entryText (scHpfChoices, index); }

float parseThresholdText (const juce::String& text)
{
    return (float) juce::jlimit (-15.0, 15.0, roundToTenth (numberOr (text, 9.0)));
}

float parseMakeupText (const juce::String& text)
{
    return (float) juce::jlimit (-5.0, 15.0, roundToTenth (numberOr (text, 3.0)));
}

float parseFadeRateText (const juce::String& text)
{
    const auto t = qmfx::normaliseValueText (text);
    double v = numberOr (t, 1.0);
    if (t.contains ("ms"))
        v /= 1000.0;
    else if (t.contains ("min"))
        v *= 60.0;
    return (float) juce::jlimit (1.0, 60.0, std::round (v));
}

int nearestInLogDomain (double x, const std::vector<double>& values)
{
    const double lx = std::log (std::max (x, 1e-9));
    int best = 0;
    double bestDistance = HUGE_VAL;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const double d = std::abs (lx - std::log (values[i]));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = (int) i;
        }
    }
    return best;
}

int parseRatioText (const juce::String& text, int fallback)
{
    double v = 0.0;
    if (! qmfx::parseNumber (text, v) || ! (v > 0.0))
        return fallback;
    return nearestInLogDomain (v, { 2.0, 4.0, 10.0 });
}

int parseAttackText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    double v = 0.0;
    if (! qmfx::parseNumber (t, v) || ! (v > 0.0))
        return fallback;
    if (t.endsWith ("s") && ! t.endsWith ("ms") && ! t.contains ("msec"))
        v *= 1000.0;
    return nearestInLogDomain (v, { 0.1, 0.3, 1.0, 3.0, 10.0, 30.0 });
}

int parseReleaseText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    if (t.startsWith ("a"))
        return 4;
    double v = 0.0;
    if (! qmfx::parseNumber (t, v) || ! (v > 0.0))
        return fallback;
    if (t.contains ("ms") || (! t.endsWith ("s") && v > 2.0))
        v /= 1000.0;
    return nearestInLogDomain (v, { 0.1, 0.3, 0.6, 1.2 });
}

int parseScHpfText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    if (t.startsWith ("off") || t == "0" || t.startsWith ("no"))
        return 0;
    double v = 0.0;
    if (! qmfx::parseNumber (t, v))
        return fallback;
    if (! (v > 0.0))
        return 0;
    if (t.contains ("k"))
        v *= 1000.0;
    return 1 + nearestInLogDomain (v, { 60.0, 90.0, 130.0, 185.0 });
}

int parseAnalogText (const juce::String& text, int fallback) { return qmfx::parseSwitchText (text, fallback); }

int parsePowerText (const juce::String& text, int fallback)
{
    if (qmfx::normaliseTypedText (text).startsWith ("bypass"))
        return 0;
    return qmfx::parseSwitchText (text, fallback);
}

int parseAutofadeText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    if (t == "out" || t.startsWith ("fade out"))
        return 1;
    if (t == "in" || t.startsWith ("fade in"))
        return 0;
    return qmfx::parseSwitchText (text, fallback);
}

int parseExternalSidechainText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    if (t.startsWith ("ext"))
        return 1;
    if (t.startsWith ("int"))
        return 0;
    return qmfx::parseSwitchText (text, fallback);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using Range = juce::NormalisableRange<float>;
    const auto choice = [] (const char* id, const char* name, const juce::StringArray& entries, int defaultIndex,
                            ChoiceParameter::IndexToText toText, ChoiceParameter::TextToIndex toIndex)
    { return std::make_unique<ChoiceParameter> (juce::ParameterID { id, 1 }, name, entries, defaultIndex, std::move (toText), std::move (toIndex)); };
    const auto toggle = [] (const char* id, const char* name, bool defaultOn, SwitchParameter::TextToValue reader)
    { return std::make_unique<SwitchParameter> (juce::ParameterID { id, 1 }, name, defaultOn, std::move (reader)); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (floatParam (ids::threshold, "Threshold", Range (-15.0f, 15.0f, 0.1f), 9.0f, "", thresholdText, parseThresholdText));
    layout.add (choice (ids::ratio, "Ratio", ratioChoices, 1, ratioText, parseRatioText));
    layout.add (choice (ids::attack, "Attack", attackChoices, 2, attackText, parseAttackText));
    layout.add (choice (ids::release, "Release", releaseChoices, 3, releaseText, parseReleaseText));
    layout.add (floatParam (ids::makeup, "Makeup", Range (-5.0f, 15.0f, 0.1f), 3.0f, "dB", makeupText, parseMakeupText));
    layout.add (choice (ids::scHpf, "Sidechain HPF", scHpfChoices, 0, scHpfText, parseScHpfText));
    layout.add (toggle (ids::analog, "Analog", false, parseAnalogText));
    layout.add (toggle (ids::power, "Power", true, parsePowerText));
    layout.add (toggle (ids::autofade, "Autofade", false, parseAutofadeText));
    layout.add (floatParam (ids::fadeRate, "Fade Rate", Range (1.0f, 60.0f, 1.0f), 1.0f, "s", fadeRateText, parseFadeRateText));
    layout.add (toggle (ids::extSc, "External Sidechain", false, parseExternalSidechainText));
    return layout;
}
} // namespace fenwitch

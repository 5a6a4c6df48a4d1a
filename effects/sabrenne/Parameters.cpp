/*
 * Turns the flanger's parameter values into display text, reads typed text back, and builds the
 * parameter layout from parameterTable. The writers round to the parameter's step before they
 * choose a unit or a number of decimals. The readers work on normalised text, accept a leading
 * number or known words, and return the caller's fallback when nothing fits; numbers end up
 * rounded and inside the range. createParameterLayout hands these functions to the rows, except
 * that the rate has a class of its own, since its text also depends on the sync setting.
 */
#include "effects/sabrenne/Parameters.h"

#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace sabrenne
{
// The position in each list is the parameter's value, so the order must agree with the 0 and 1
// returned by the word readers below and with the factory presets.
const juce::StringArray filterTypeChoices { "High Pass", "Low Pass" };
const juce::StringArray syncChoices { "Manual", "Auto" };
const juce::StringArray waveformChoices { "Sine", "Triangle" };

namespace
{
// Built with fromUTF8 because juce::String's plain char constructor expects ASCII.
const juce::String degreeSign = juce::String::fromUTF8 ("\xc2\xb0");

double roundTo (double value, double step) { return std::round (value / step) * step; }

float clampRound (double value, double step, double low, double high)
{
    // Rounding comes before the clamp, so a value rounded past a limit is still caught: 0.04 with
    // step 0.1 becomes 0.0 and is then raised to a minimum of 0.1.
    return (float) juce::jlimit (low, high, roundTo (value, step));
}

/** The normalised text's leading number; false when there is none. */
bool leadingNumber (const juce::String& text, double& value)
{
    return qmfx::parseNumber (qmfx::normaliseValueText (text), value);
}

/** What follows the leading run of number characters, trimmed ("1.5 khz" gives "khz"). */
juce::String unitOf (const juce::String& normalised)
{
    // The difference in length is the size of the trimmed run, and so the index where the unit
    // begins: for "1.5 khz" it is 7 - 3 = 4. A text of number characters alone gives an empty
    // unit.
    return normalised.substring (normalised.length() - normalised.trimCharactersAtStart ("+-0123456789., ").length()).trim();
}

juce::String withoutTrailingDots (const juce::String& normalised)
{
    // Lets an abbreviation such as "off." match its word.
    return normalised.trimCharactersAtEnd (".");
}

bool isOneOf (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (text == w)
            return true;
    return false;
}

bool startsWithAny (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (text.startsWith (w))
            return true;
    return false;
}

/** Halves away from zero, never "-0.0". */
juce::String decimals (double value, int places) { return qmfx::roundedText ((float) value, places, {}); }

juce::NormalisableRange<float> logarithmic (ParameterIndex index)
{
    const auto& row = parameterTable[index];
    return logRange (row.minimum, row.maximum, row.step);
}

// The degree sign of its label is UTF-8.
std::unique_ptr<ValueParameter> degreesParameter (const ParameterRow& row)
{
    return std::make_unique<ValueParameter> (qmfx::rowId (row), row.name, qmfx::rowRange (row), row.defaultValue,
                                             juce::String::fromUTF8 (row.label), degreesText, readDegrees);
}
} // namespace

// Value texts ---------------------------------------------------------------------------------

juce::String percentText (float value) { return juce::String ((int) std::round (value)) + "%"; }

juce::String frequencyText (float kHz)
{
    // The unit is chosen after rounding: 0.96 becomes 1.0 and reads "1.0 kHz", 0.94 becomes 0.9
    // and reads "900 Hz". The limit of 0.95 lies midway between two steps, so floating-point error
    // cannot tip the choice.
    const double a = roundTo (kHz, 0.1);
    if (a < 0.95)
        return juce::String ((int) std::round (a * 1000.0)) + " Hz";
    return decimals (a, 1) + " kHz";
}

juce::String delayText (float ms) { return decimals (roundTo (ms, 0.1), 1) + " ms"; }

juce::String gainText (float dB)
{
    // Zero carries no sign: 0.04 rounds to 0 and reads "0.0 dB", while 0.06 reads "+0.1 dB".
    // Negative values bring their own minus.
    const double a = roundTo (dB, 0.1);
    if (std::abs (a) < 0.05)
        return "0.0 dB";
    return (a > 0.0 ? "+" : "") + decimals (a, 1) + " dB";
}

juce::String degreesText (float degrees) { return juce::String ((int) std::round (degrees)) + degreeSign; }

juce::String rateText (float rate, bool synced)
{
    const juce::String suffix = synced ? " /beat" : " Hz";
    // The lowest step, 0.005, is shown as zero; the small margin absorbs float error in the
    // converted value.
    if (rate <= 0.005001f)
        return "0.00" + suffix;
    const double b = roundTo (rate, 0.005);
    // Small rates need the third decimal to show the 0.005 step: 0.085 stays "0.085", while 0.25
    // takes two decimals and 12.3 one.
    return decimals (b, b < 0.1 ? 3 : (b < 10.0 ? 2 : 1)) + suffix;
}

// The parameter's base class takes a text function of the value alone, so this form assumes no
// sync; RateParameter::getText supplies the real state.
juce::String unsyncedRateText (float rate) { return rateText (rate, false); }

// In these three, any index but 1 gives the first choice, so an unexpected index still yields a
// valid text.
juce::String filterTypeText (int index) { return filterTypeChoices[index == 1 ? 1 : 0]; }
juce::String syncText (int index) { return syncChoices[index == 1 ? 1 : 0]; }
juce::String waveformText (int index) { return waveformChoices[index == 1 ? 1 : 0]; }

// Readers -------------------------------------------------------------------------------------

float readPercent (const juce::String& text, float fallback)
{
    double b = 0.0;
    if (! leadingNumber (text, b))
        return fallback;
    const auto t = qmfx::normaliseValueText (text);
    // Without a decimal mark a number is already a percentage: "1" is 1 % but "1.0" is 100 %.
    // "0.5%" stays 0.5 and rounds to 1, and "1.5" is too large for a fraction, so it becomes 2 %.
    const bool percent = t.contains ("%") || t.contains ("percent") || ! (t.contains (".") || t.contains (","));
    // "0.5" means a fraction (50 %) unless the text says percent.
    if (! percent && std::abs (b) <= 1.0)
        b *= 100.0;
    return clampRound (b, 1.0, 0.0, 100.0);
}

float readFrequency (const juce::String& text, float fallback)
{
    double b = 0.0;
    if (! leadingNumber (text, b))
        return fallback;
    const auto unit = unitOf (qmfx::normaliseValueText (text));
    double kHz = b;
    // A written unit wins over the size of the number: "15 hz" is 0.015 kHz and is raised to 0.1,
    // whereas a bare "15" is 15 kHz. A bare "440" becomes 0.44 and rounds to 0.4.
    if (unit.startsWith ("k"))
        kHz = b;
    else if (unit.startsWith ("hz"))
        kHz = b / 1000.0;
    else if (b > 20.0) // a bare number above 20 can only mean hertz
        kHz = b / 1000.0;
    return clampRound (kHz, 0.1, 0.1, 20.0);
}

float readDelay (const juce::String& text, float fallback)
{
    double b = 0.0;
    if (! leadingNumber (text, b))
        return fallback;
    const auto unit = unitOf (qmfx::normaliseValueText (text));
    // A unit beginning with "s" means seconds, so "0.02 s" gives 20 ms; "ms" begins with "m" and
    // is left as it is.
    return clampRound (unit.startsWith ("s") ? b * 1000.0 : b, 0.1, 0.1, 50.0);
}

float readGain (const juce::String& text, float fallback)
{
    double b = 0.0;
    return leadingNumber (text, b) ? clampRound (b, 0.1, -12.0, 12.0) : fallback;
}

float readDegrees (const juce::String& text, float fallback)
{
    double b = 0.0;
    return leadingNumber (text, b) ? clampRound (b, 1.0, 0.0, 180.0) : fallback;
}

float readRate (const juce::String& text, float fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    double b = 0.0;
    if (! qmfx::parseNumber (t, b))
        return fallback;
    // A note fraction: "1/4" is a quarter, "3/16" three sixteenths.
    const int slash = t.indexOfChar (1, '/');
    // Divides only when a number stands on both sides of the slash. The " /beat" suffix written by
    // rateText also holds a slash, but no digit follows it, so "0.50 /beat" reads back as 0.5.
    // "1/3" becomes 0.3333 and lands on the 0.005 step as 0.335. Requiring c > 0 rules out a
    // division by zero.
    if (slash > 0)
    {
        const auto after = t.substring (slash + 1).trim();
        const auto before = t.substring (0, slash).trim();
        double c = 0.0;
        if (after.isNotEmpty() && juce::CharacterFunctions::isDigit (after[0]) && qmfx::parseNumber (after, c) && c > 0.0
            && before.isNotEmpty() && (juce::CharacterFunctions::isDigit (before.getLastCharacter()) || before.getLastCharacter() == '.'))
            b /= c;
    }
    return clampRound (b, 0.005, 0.005, 20.0);
}

int readInvertWords (const juce::String& text, int fallback)
{
    // Words particular to inversion are tried first; anything else goes in its original form to
    // the general switch reader, which also receives the fallback.
    const auto t = withoutTrailingDots (qmfx::normaliseValueText (text));
    if (t.startsWith ("inv") || isOneOf (t, { "reverse", "reversed", "flip", "flipped" }))
        return 1;
    if (isOneOf (t, { "normal", "straight" }))
        return 0;
    return qmfx::parseSwitchText (text, fallback);
}

int readHoldWords (const juce::String& text, int fallback)
{
    const auto t = withoutTrailingDots (qmfx::normaliseValueText (text));
    // The value is the hold itself, so words for a stopped sweep give 1 and words for a running
    // one give 0.
    if (isOneOf (t, { "stop", "stopped", "freeze", "frozen", "hold" }))
        return 1;
    if (isOneOf (t, { "run", "running", "go", "free", "release" }))
        return 0;
    return qmfx::parseSwitchText (text, fallback);
}

int readFilterWords (const juce::String& text, int fallback)
{
    // Dropping spaces, hyphens and underscores makes "low cut", "low-cut" and "low_cut" the same
    // word.
    const auto t = qmfx::normaliseValueText (text).removeCharacters (" -_");
    // In this order: "lowcut" is the high-pass, "highcut" the low-pass.
    if (t.startsWith ("lowcut") || t == "0")
        return 0;
    if (t.startsWith ("highcut") || t == "1")
        return 1;
    // The short prefixes must come after the cut names: "lowcut" also begins with "lo" and would
    // otherwise be taken for the low-pass.
    if (startsWithAny (t, { "hp", "hi", "high" }))
        return 0;
    if (startsWithAny (t, { "lp", "lo", "low" }))
        return 1;
    return fallback;
}

int readSyncWords (const juce::String& text, int fallback)
{
    const auto t = withoutTrailingDots (qmfx::normaliseValueText (text));
    if (isOneOf (t, { "auto", "a", "on", "1", "tempo", "beat", "beats", "sync", "synced", "host" }))
        return 1;
    if (isOneOf (t, { "manual", "m", "off", "0", "hz", "free" }))
        return 0;
    // Prefixes are tried after the whole words, so "automatic" is accepted, while single letters
    // such as "a" and "m" count only when they stand alone.
    if (startsWithAny (t, { "auto", "tempo" }))
        return 1;
    if (t.startsWith ("man"))
        return 0;
    return fallback;
}

int readWaveformWords (const juce::String& text, int fallback)
{
    const auto t = withoutTrailingDots (qmfx::normaliseValueText (text));
    if (t.startsWith ("tri") || t == "1")
        return 1;
    if (t.startsWith ("sin") || t == "0")
        return 0;
    return fallback;
}

// Parameters ----------------------------------------------------------------------------------

RateParameter::RateParameter()
    : qmfx::LabelledValueParameter (juce::ParameterID { parameterTable[pRate].id, 1 }, parameterTable[pRate].name, logarithmic (pRate),
                      parameterTable[pRate].defaultValue, parameterTable[pRate].label, unsyncedRateText, readRate)
{
}

RateParameter::~RateParameter() = default;

bool RateParameter::isSynced() const noexcept
{
    // The pointer is loaded once into a local, so the null test and the read use the same one.
    // While it is null the rate is treated as unsynced. Relaxed order is enough, as no other data
    // depends on this value.
    const auto* syncValue = sync.load();
    return syncValue != nullptr && syncValue->load (std::memory_order_relaxed) > 0.5f;
}

juce::String RateParameter::getText (float normalisedValue, int) const
{
    const auto& mapping = getNormalisableRange();
    // Clamped before the conversion and snapped after it, so the text shows a rate the parameter
    // can really take, even for a host value between two steps. The maximum length argument is
    // ignored.
    const float plain = mapping.snapToLegalValue (mapping.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)));
    return rateText (plain, isSynced());
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (bool withStereo)
{
    // Rows are added in the order of ParameterIndex; keep the two in step when adding one.
    const auto& t = parameterTable;
    const auto percent = [] (const ParameterRow& row) { return qmfx::rowValue (row, percentText, readPercent); };
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (percent (t[pMix]));
    layout.add (qmfx::rowOnOff (t[pWetInvert], readInvertWords));
    layout.add (percent (t[pFeedback]));
    layout.add (qmfx::rowOnOff (t[pLoopInvert], readInvertWords));
    layout.add (qmfx::rowOnOff (t[pFilterOn], nullptr));
    layout.add (qmfx::rowChoice (t[pFilterType], filterTypeChoices, filterTypeText, readFilterWords));
    layout.add (qmfx::rowValue (t[pFilterFreq], logarithmic (pFilterFreq), frequencyText, readFrequency));
    layout.add (qmfx::rowValue (t[pDelay], logarithmic (pDelay), delayText, readDelay));
    layout.add (qmfx::rowOnOff (t[pTape], nullptr));
    // Takes its row from the table in its own constructor, so no row is passed here.
    layout.add (std::make_unique<RateParameter>());
    layout.add (qmfx::rowChoice (t[pSync], syncChoices, syncText, readSyncWords));
    layout.add (percent (t[pDepth]));
    layout.add (qmfx::rowOnOff (t[pLink], nullptr));
    layout.add (qmfx::rowChoice (t[pWaveform], waveformChoices, waveformText, readWaveformWords));
    layout.add (qmfx::rowOnOff (t[pHold], readHoldWords));
    layout.add (qmfx::rowValue (t[pGain], gainText, readGain));
    layout.add (qmfx::rowOnOff (t[pPower], nullptr));
    // As the last row, stereo can be left out without moving the other seventeen, and the total
    // then agrees with parameterCount (false).
    if (withStereo)
        layout.add (degreesParameter (t[pStereo]));
    return layout;
}
} // namespace sabrenne

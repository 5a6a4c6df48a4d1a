/*
 * Builds the equalizer's parameters from the table and converts their values to and from slider
 * proportions and text. createParameterLayout adds the bands and the global parameters in table
 * order, with addBand linking each band's q parameter to its type parameter, because the q text
 * depends on the type. The text readers accept loose input, fall back to a fixed or current value
 * when no number is found, and bring the result into the legal range. snapQ and limitQForType
 * together decide which q values can come out.
 */
#include "effects/harvine/Parameters.h"

#include "framework/ParameterText.h"
#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace harvine
{
namespace
{
// Indexed by BandField, so the order must match that enum. The words also have to match the id
// endings in parameterTable, since parameters are looked up by the ids built from them.
constexpr const char* fieldWords[numBandFields] = { "on", "type", "gain", "freq", "q" };
constexpr const char* fieldTitles[numBandFields] = { "On", "Type", "Gain", "Freq", "Q" };
constexpr double freqMin = 16.0, freqMax = 21357.0, qMin = 0.26, qMax = 6.5;
constexpr double invSqrt2 = 0.7071067811865476, sqrt2 = 1.4142135623730951;

double roundTo (double v, double step) { return std::round (v / step) * step; }

// Words are stored without spaces, hyphens or underscores, because parseBandType strips these from
// the typed text before comparing.
struct Alias
{
    const char* word;
    int code;
};
constexpr Alias aliases[] = { { "bell", bell },
                              { "peak", bell },
                              { "peaking", bell },
                              { "parametric", bell },
                              { "lowshelfres", lowShelfRes },
                              { "lowshelfresonant", lowShelfRes },
                              { "lowresshelf", lowShelfRes },
                              { "highshelfres", highShelfRes },
                              { "highshelfresonant", highShelfRes },
                              { "hishelfres", highShelfRes },
                              { "highresshelf", highShelfRes },
                              { "lowshelf", lowShelf },
                              { "loshelf", lowShelf },
                              { "ls", lowShelf },
                              { "highshelf", highShelf },
                              { "hishelf", highShelf },
                              { "hs", highShelf },
                              { "lowcut", lowCut },
                              { "highpass", lowCut },
                              { "hipass", lowCut },
                              { "hpf", lowCut },
                              { "hp", lowCut },
                              { "highcut", highCut },
                              { "lowpass", highCut },
                              { "lopass", highCut },
                              { "lpf", highCut },
                              { "lp", highCut } };

// NaN marks text without a finite number, which leaves each caller to choose its own fallback.
float numberOrNaN (const juce::String& text)
{
    double v = 0.0;
    return qmfx::parseNumber (text, v) && std::isfinite (v) ? (float) v : std::nanf ("");
}

float limitedQ (float q, const BandTypeParameter* type)
{
    return limitQForType (q, type != nullptr && type->getTypeCode() != bell);
}

// A choice index read from typed text: a name or alias the band offers, else a choice digit.
int readTypeIndex (int band, const juce::String& text, int fallback)
{
    const int index = parseBandType (band, text);
    if (index >= 0)
        return index;
    const auto typed = qmfx::normaliseTypedText (text);
    // Fewer than four digits keeps the integer conversion small. With two choices "1" is taken as
    // an index, while "3" gives the fallback.
    if (typed.isNotEmpty() && typed.containsOnly ("0123456789") && typed.length() < 4 && typed.getIntValue() < bandChoiceCount (band))
        return typed.getIntValue();
    return fallback;
}
} // namespace

// Bands count from 0 here and from 1 in the id: band 2, fieldFreq, right gives "r3_freq". The
// field is clamped to the enum, the band is not.
juce::String bandParamId (int band, int field, bool right)
{
    return juce::String (right ? "r" : "b") + juce::String (band + 1) + "_" + fieldWords[juce::jlimit (0, numBandFields - 1, field)];
}

juce::String bandParamName (int band, int field, bool right)
{
    return juce::String (right ? "Right " : "Band ") + juce::String (band + 1) + " " + fieldTitles[juce::jlimit (0, numBandFields - 1, field)];
}

// Reads the left rows for either side, so the right type parameters take their default from here
// as well; the table's right rows hold equal defaults.
BandDefaults bandDefaults (int band)
{
    const int b = juce::jlimit (0, numBands - 1, band);
    return { bandRow (b, fieldOn, false).defaultValue > 0.5f, (int) bandRow (b, fieldType, false).defaultValue,
             bandRow (b, fieldGain, false).defaultValue, bandRow (b, fieldFreq, false).defaultValue, bandRow (b, fieldQ, false).defaultValue };
}

juce::StringArray bandTypeChoices (int band)
{
    juce::StringArray names;
    const auto c = bandChoices (band);
    for (int i = 0; i < c.count; ++i)
        names.add (bandTypeName (c.codes[(size_t) i]));
    return names;
}

// ---- ranges

double snapFreq (double hz) { return std::round (juce::jlimit (freqMin, freqMax, hz)); }

// The two exact values are tested first, since the 0.01 grid would turn them into 0.71 and 1.41.
// So 0.7072 becomes 1/sqrt 2, whereas 0.71 is 0.0029 away and stays. Clamping comes last and turns
// 0.1 into 0.26.
double snapQ (double q)
{
    if (std::abs (q - invSqrt2) <= 5e-4)
        return invSqrt2;
    if (std::abs (q - sqrt2) <= 5e-4)
        return sqrt2;
    return juce::jlimit (qMin, qMax, roundTo (q, 0.01));
}

double freqToProportion (double hz) { return std::log (juce::jlimit (freqMin, freqMax, hz) / freqMin) / std::log (freqMax / freqMin); }
// The inverse of freqToProportion, rounded to whole hertz: proportion 0.5 is the geometric mean of
// the limits, 584.56, and gives 585.
double freqFromProportion (double p) { return std::round (freqMin * std::exp (std::log (freqMax / freqMin) * juce::jlimit (0.0, 1.0, p))); }
double qToProportion (double q) { return std::log (juce::jlimit (qMin, qMax, q) / qMin) / std::log (qMax / qMin); }
// Proportion 0.5 gives sqrt (0.26 * 6.5) = 1.3. The snap makes the exact 1/sqrt 2 and sqrt 2
// reachable from a slider.
double qFromProportion (double p) { return snapQ (qMin * std::pow (qMax / qMin, juce::jlimit (0.0, 1.0, p))); }

juce::NormalisableRange<float> freqRange() { return qmfx::logRange ((float) freqMin, (float) freqMax, snapFreq, true); }
juce::NormalisableRange<float> qRange() { return qmfx::logRange ((float) qMin, (float) qMax, snapQ, true); }

// For a limited type 0.5 becomes 0.70710677 and 3 becomes 1.4142135. The thresholds lie just
// outside these results, so a limited value passes through unchanged when limited again;
// enforceShelfQ relies on this to stop writing.
float limitQForType (float q, bool limited)
{
    if (! limited)
        return q;
    if (q < 0.7071067f)
        return 0.70710677f;
    if (q > 1.4142137f)
        return 1.4142135f;
    return q;
}

// ---- texts

juce::String gainToText (float db) { return qmfx::signedTenthsText (juce::jlimit (-18.0f, 18.0f, db), " dB"); }

float gainFromText (const juce::String& text)
{
    const float v = numberOrNaN (text);
    return std::isnan (v) ? 0.0f : (float) juce::jlimit (-18.0, 18.0, roundTo (v, 0.1));
}

juce::String freqToText (float hz) { return juce::String ((int) snapFreq (hz)) + " Hz"; }

// Drops the leading digits, signs and separators and any trailing dots, so "2.5 khz." leaves
// "khz".
juce::String unitSuffix (const juce::String& text)
{
    auto t = qmfx::normaliseValueText (text).removeCharacters (" \t");
    int i = 0;
    while (i < t.length() && juce::String ("0123456789.,+-").containsChar (t[i]))
        ++i;
    t = t.substring (i);
    while (t.endsWithChar ('.'))
        t = t.dropLastCharacters (1);
    return t;
}

// A number below 16 without "hz" is read as kilohertz, since 16 Hz is the lowest legal value:
// "2.5" gives 2500 Hz and "12" gives 12000, but "12 hz" is raised to 16. Text without a number
// gives the fallback, cut to whole hertz.
float freqFromText (const juce::String& text, float fallback)
{
    float v = numberOrNaN (text);
    if (std::isnan (v))
        return (float) (int) fallback;
    const auto unit = unitSuffix (text);
    if (unit.startsWith ("k"))
        v *= 1000.0f;
    else if (! unit.startsWith ("hz") && v < 16.0f)
        v *= 1000.0f;
    return (float) snapFreq (v);
}

juce::String outputToText (float db) { return qmfx::signedTenthsText (juce::jlimit (-24.0f, 12.0f, db), " dB"); }

float outputFromText (const juce::String& text)
{
    // The words for silence are tested before the number and give the lowest output, -24 dB; other
    // text without a number gives 0 dB.
    const auto t = qmfx::normaliseTypedText (text);
    if (t.contains ("inf") || t == "off" || t == "mute" || t == "muted")
        return -24.0f;
    const float v = numberOrNaN (text);
    return std::isnan (v) ? 0.0f : (float) juce::jlimit (-24.0, 12.0, roundTo (v, 0.1));
}

juce::String qToText (double q)
{
    const double s = snapQ (q);
    // Exact comparison works because snapQ returns these very constants. Two decimals would show
    // them as 0.71 and 1.41, hiding the difference from the grid values.
    if (s == invSqrt2)
        return "0.707";
    if (s == sqrt2)
        return "1.414";
    return juce::String (s, 2);
}

// Returns a choice index of this band, not a type code. A word outside the table gives -1; a known
// word gives what choiceForBandType finds for the band.
int parseBandType (int band, const juce::String& text)
{
    const auto word = qmfx::normaliseTypedText (text).removeCharacters (" -_");
    for (const auto& alias : aliases)
        if (word == alias.word)
            return choiceForBandType (band, alias.code);
    return -1;
}

// ---- parameter classes

BandTypeParameter::BandTypeParameter (int bandIndex, bool right)
    : qmfx::ChoiceParameter (juce::ParameterID { bandParamId (bandIndex, fieldType, right), 1 }, bandParamName (bandIndex, fieldType, right),
                             bandTypeChoices (bandIndex), bandDefaults (bandIndex).typeIndex,
                             [bandIndex] (const juce::String& text, int fallback) { return readTypeIndex (bandIndex, text, fallback); }),
      band (bandIndex)
{
}

int BandTypeParameter::getTypeCode() const noexcept { return bandTypeForChoice (band, getIndex()); }

// Both text functions read typeParameter when called, so it can be set after construction and a
// later type change counts at once. On a shelf or cut the text shows the limited q, even while the
// stored value lies outside the limits.
BandQParameter::BandQParameter (int band, bool right, float defaultQ)
    : qmfx::ValueParameter (
          juce::ParameterID { bandParamId (band, fieldQ, right), 1 }, bandParamName (band, fieldQ, right), qRange(), defaultQ,
          [this] (float q) { return qToText (snapQ (limitedQ (q, typeParameter))); },
          [this] (const juce::String& text, float current)
          {
              double q = current;
              double typed = 0.0;
              if (qmfx::parseNumber (text, typed) && std::isfinite (typed))
              {
                  // Wider than snapQ's window, so typed "0.706" or "1.415" still means the exact
                  // value, while "0.71" stays on the grid. Without a number the current q is kept,
                  // then limited like a typed one.
                  if (std::abs (typed - invSqrt2) <= 0.0015)
                      q = invSqrt2;
                  else if (std::abs (typed - sqrt2) <= 0.0015)
                      q = sqrt2;
                  else
                      q = juce::jlimit (qMin, qMax, roundTo (typed, 0.01));
              }
              return (float) snapQ (limitedQ ((float) q, typeParameter));
          })
{
}

bool BandQParameter::isShelfLimited() const noexcept { return typeParameter != nullptr && typeParameter->getTypeCode() != bell; }

void addBand (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int band, bool right)
{
    const auto row = [band, right] (int field) -> const ParameterRow& { return bandRow (band, field, right); };
    layout.add (qmfx::rowSwitch (row (fieldOn)));
    auto type = std::make_unique<BandTypeParameter> (band, right);
    // Taken before the move empties the unique_ptr. The move passes on ownership and leaves the
    // object at its address, so the q parameter can keep this pointer.
    auto* typePointer = type.get();
    layout.add (std::move (type));
    layout.add (qmfx::rowValue (row (fieldGain), gainToText, [] (const juce::String& text, float) { return gainFromText (text); }));
    // Copied into the lambda, which outlives this call; unreadable frequency text therefore
    // restores the band's default, not its current value.
    const float defaultFreq = row (fieldFreq).defaultValue;
    layout.add (qmfx::rowValue (row (fieldFreq), freqRange(), freqToText,
                                [defaultFreq] (const juce::String& text, float) { return freqFromText (text, defaultFreq); }));
    auto q = std::make_unique<BandQParameter> (band, right, row (fieldQ).defaultValue);
    q->setTypeParameter (typePointer);
    layout.add (std::move (q));
}

// The order of the add calls has to follow parameterTable, whose index constants describe the same
// layout. Any count other than 2 gets the mono set.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelCount)
{
    const auto& t = parameterTable;
    const auto output = [] (const ParameterRow& row)
    { return qmfx::rowValue (row, outputToText, [] (const juce::String& text, float) { return outputFromText (text); }); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int band = 0; band < numBands; ++band)
        addBand (layout, band, false);
    layout.add (output (t[outputIndex]));
    layout.add (qmfx::rowSwitch (t[analyzerIndex]));
    layout.add (qmfx::rowSwitch (t[powerIndex]));
    if (channelCount == 2)
    {
        layout.add (qmfx::rowSwitch (t[linkIndex]));
        layout.add (output (t[rightOutIndex]));
        for (int band = 0; band < numBands; ++band)
            addBand (layout, band, true);
    }
    return layout;
}
} // namespace harvine

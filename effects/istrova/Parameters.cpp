/*
 * Converts parameter values to and from knob positions and text, and builds the layout that ties
 * these conversions to the table's rows. The input knob follows a table of 841 values drawn
 * through measured rows; interpolation reads it in one direction and a binary search in the other.
 * Typed text goes through number parsing or word prefixes: numeric settings are then rounded and
 * clamped, and choices become an index, with the caller's fallback returned when nothing matches.
 */
#include "effects/istrova/Parameters.h"

#include "framework/FetParameters.h"
#include "framework/dsp/ShapePreservingCubic.h"
#include "framework/ValueText.h"

#include <cmath>

namespace istrova
{
// Row r sits at position 42r of 840. The default of -6.0 dB is row 7, so it lies at position 294,
// or normalised 0.35.
const std::array<float, 21> inputTaperRows { -24.0f, -20.3f, -17.5f, -14.9f, -12.5f, -10.3f, -8.1f, -6.0f, -4.0f, -2.0f, 0.0f,
                                             1.9f,   3.8f,   5.7f,   7.5f,   9.3f,   11.1f,  12.8f, 14.6f, 16.3f, 18.0f };

namespace
{
    constexpr int rowSpacing = 42; // positions between two measured rows

    // The cubic through the rows, with the ends straight inside the rounding cells of the first
    // and last printed values; rounded to tenths, and the entry after each row rounded up so that
    // each row ends its run of equal values (a value search lands on the row itself).
    std::array<float, taperSize> buildTaper()
    {
        using Cubic = qmfx::dsp::ShapePreservingCubic;
        std::vector<Cubic::Knot> knots;
        knots.push_back ({ 0.0, inputTaperRows[0] });
        // Four extra knots hold the bottom end to 0.14 dB a position, from -23.86 at position 1 to
        // -23.44 at position 4.
        for (int i = 1; i <= 4; ++i)
            knots.push_back ({ (double) i, -24.0 + 0.14 * i });
        for (int r = 1; r < 20; ++r)
            knots.push_back ({ (double) (r * rowSpacing), inputTaperRows[(size_t) r] });
        // The top end climbs 0.04 dB a position: 838 gives 17.92, stored as 17.9, and 839 gives
        // 17.96, stored as 18.0.
        for (int i = 836; i <= 839; ++i)
            knots.push_back ({ (double) i, 18.0 - 0.04 * (840 - i) });
        knots.push_back ({ 840.0, 18.0 });
        const Cubic cubic (std::move (knots));

        std::array<float, taperSize> t {};
        for (int p = 0; p < taperSize; ++p)
        {
            // Working in tenths of a dB lets ceil and round act on whole numbers.
            const auto v = cubic ((double) p) * 10.0;
            // Position 1 shows the effect: -238.6 tenths would round to -23.9, but ceil stores
            // -23.8. The 1e-9 keeps a value already on a tenth from being lifted a whole step by
            // floating-point residue.
            const auto afterRow = p % rowSpacing == 1;
            t[(size_t) p] = (float) ((afterRow ? std::ceil (v - 1e-9) : std::round (v)) / 10.0);
        }
        return t;
    }

    double numberOr (const juce::String& text, double fallback)
    {
        double v = 0.0;
        return qmfx::parseNumber (text, v) ? v : fallback;
    }

    // The cast to float drops the residue of the multiplication: 3 * 0.1 in double is slightly
    // above 0.3, but becomes the float nearest to 0.3.
    float roundTo (double v, double step) { return (float) (std::round (v / step) * step); }

    const juce::StringArray ratioNames { "1.5:1", "2:1", "3:1", "4:1", "6:1" };
    const juce::StringArray compReleaseNames { "400 ms", "800 ms", "1.5 s", "Auto" };
    const juce::StringArray limitReleaseNames { "100 ms", "200 ms", "800 ms", "Auto" };
    const juce::StringArray analogNames { "Off", "25 %", "50 %", "100 %" };

    // Seconds must point to three entries, because index 3 is kept for Auto, the last name in both
    // release lists. Zero, negative and unreadable times return the fallback.
    int timeIndex (const juce::String& text, int fallback, const double* seconds)
    {
        const auto t = qmfx::normaliseValueText (text);
        if (t.startsWith ("a"))
            return 3;
        double s = 0.0;
        if (parseSeconds (t, s) && s > 0.0)
            return nearestInLog (s, seconds, 3);
        return fallback;
    }
} // namespace

const std::array<float, taperSize>& inputTaper()
{
    // The table is built on the first call, which allocates; later calls return the same array.
    static const auto taper = buildTaper();
    return taper;
}

float inputFromNormalised (float x) noexcept
{
    const auto& t = inputTaper();
    // Written as a negated comparison so that NaN takes this exit along with negative positions,
    // before the cast to int.
    if (! (x >= 0.0f))
        return t[0];
    const auto p = std::min (x, 1.0f) * 840.0f;
    // At x = 1 the index is held at 839 and the fraction becomes 1, so the result is the last
    // entry without reading past it.
    const auto i = std::clamp ((int) p, 0, 839);
    return t[(size_t) i] + (t[(size_t) i + 1] - t[(size_t) i]) * (p - (float) i);
}

float inputToNormalised (float v) noexcept
{
    const auto& t = inputTaper();
    v = std::isnan (v) ? -6.0f : std::clamp (v, -24.0f, 18.0f);
    // Finds the last position whose value is at or below v, which needs a table that never falls.
    // For -20.3 dB it stops at 42, since entry 43 was rounded up to a higher value, and the result
    // is exactly row 1's 0.05.
    int lo = 0, hi = 840;
    while (hi - lo > 1)
    {
        const auto mid = (lo + hi) / 2;
        (t[(size_t) mid] <= v ? lo : hi) = mid;
    }
    const auto span = t[(size_t) hi] - t[(size_t) lo];
    // Both ends are equal only at 18 dB, where positions 839 and 840 hold the same value; the test
    // avoids dividing zero by zero there.
    const auto fraction = span > 1e-9f ? std::clamp ((v - t[(size_t) lo]) / span, 0.0f, 1.0f) : 0.0f;
    return ((float) lo + fraction) / 840.0f;
}

float snapInput (float v) noexcept
{
    return std::clamp (roundTo (v, 0.1), -24.0f, 18.0f);
}

juce::NormalisableRange<float> inputRange()
{
    // The functions are given in the order JUCE expects: from normalised, to normalised, snap.
    // They ignore the range limits passed to them, because the taper has its own.
    return { -24.0f, 18.0f, [] (float, float, float x) { return inputFromNormalised (x); },
             [] (float, float, float v) { return inputToNormalised (v); }, [] (float, float, float v) { return snapInput (v); } };
}

juce::String decibelText (float value)
{
    const auto r = std::round ((double) value * 10.0) / 10.0;
    // Catches negative zero as well: -0.04 rounds to -0.0 and would otherwise go on to the signed
    // text.
    if (std::abs (r) < 0.05)
        return "0.0 dB";
    return (r > 0.0 ? "+" : "") + juce::String (r, 1) + " dB";
}

juce::String limitLevelText (float value)
{
    return "+" + juce::String (std::round ((double) value * 2.0) / 2.0, 1) + " dBu";
}

juce::String ratioText (int index) { return ratioNames[std::clamp (index, 0, 4)]; }
juce::String compReleaseText (int index) { return compReleaseNames[std::clamp (index, 0, 3)]; }
juce::String limitReleaseText (int index) { return limitReleaseNames[std::clamp (index, 0, 3)]; }
juce::String analogText (int index) { return analogNames[std::clamp (index, 0, 3)]; }
juce::String limitAttackText (int index) { return index == 1 ? "Slow" : "Fast"; }
// The meter selector reads and parses as the FET compressor's.
juce::String meterText (int index) { return qmfx::fet::meterToText (index); }

float inputFromText (const juce::String& text)
{
    return std::clamp (roundTo (numberOr (text, -6.0), 0.1), -24.0f, 18.0f);
}

float outputFromText (const juce::String& text)
{
    return std::clamp (roundTo (numberOr (text, 0.0), 0.1), -18.0f, 18.0f);
}

float limitLevelFromText (const juce::String& text)
{
    // The "fs" test is needed for readings that aren't negative: "0 dBFS" becomes 23.8 and is
    // clamped to 12. Likewise -15.8 becomes 8.0.
    auto v = numberOr (text, 12.0);
    // Negative or "dBFS" readings are full-scale levels: +4 dBu sits at -19.8 dBFS.
    if (v < 0.0 || qmfx::normaliseValueText (text).contains ("fs"))
        v += 23.8;
    return std::clamp (roundTo (v, 0.5), 4.0f, 12.0f);
}

int switchFromText (const juce::String& text, int fallback) { return qmfx::parseSwitchText (text, fallback); }

int deEsserFromText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    // Typing the control's own name switches it on; other text goes to the shared switch parser.
    if (t.startsWith ("deess") || t.startsWith ("de-ess") || t.startsWith ("de ess"))
        return 1;
    return qmfx::parseSwitchText (text, fallback);
}

int nearestInLog (double value, const double* table, int count)
{
    // The floor keeps the logarithm finite for zero or negative values. Table entries have no such
    // floor and must be positive.
    const auto l = std::log (std::max (value, 1e-6));
    auto best = 0;
    for (int i = 1; i < count; ++i)
        if (std::abs (l - std::log (table[i])) < std::abs (l - std::log (table[best])))
            best = i;
    return best;
}

int ratioFromText (const juce::String& text, int fallback)
{
    static constexpr double ratios[] = { 1.5, 2.0, 3.0, 4.0, 6.0 };
    double v = 0.0;
    // Log distance puts the border between 4:1 and 6:1 at the square root of 24, about 4.9, so a
    // typed 5 selects 6:1.
    if (qmfx::parseNumber (text, v) && v > 0.0)
        return nearestInLog (v, ratios, 5);
    return fallback;
}

bool parseSeconds (const juce::String& text, double& seconds)
{
    double v = 0.0;
    if (! qmfx::parseNumber (text, v))
        return false;
    // "ms" has to be tested before "s", which it also contains. Without a unit, 1.5 stays 1.5
    // seconds while 400 becomes 0.4.
    const auto t = qmfx::normaliseValueText (text);
    if (t.contains ("ms"))
        seconds = v / 1000.0;
    else if (t.contains ("s"))
        seconds = v;
    else
        seconds = v <= 10.0 ? v : v / 1000.0;
    return true;
}

int compReleaseFromText (const juce::String& text, int fallback)
{
    static constexpr double times[] = { 0.4, 0.8, 1.5 };
    return timeIndex (text, fallback, times);
}

int limitReleaseFromText (const juce::String& text, int fallback)
{
    static constexpr double times[] = { 0.1, 0.2, 0.8 };
    return timeIndex (text, fallback, times);
}

int limitAttackFromText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    if (t.startsWith ("f") || t == "0")
        return 0;
    if (t.startsWith ("s") || t == "1")
        return 1;
    return fallback;
}

int analogFromText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    // Words are tried before numbers, so "off" and "on" work without a digit.
    if (t.startsWith ("off") || t.startsWith ("no"))
        return 0;
    if (t.startsWith ("full") || t.startsWith ("on") || t.startsWith ("max"))
        return 3;
    double v = 0.0;
    if (! qmfx::parseNumber (t, v))
        return fallback;
    // The borders lie midway between the settings 0, 25, 50 and 100 %: 30 gives index 1 and 60
    // gives index 2.
    return v <= 12.5 ? 0 : (v <= 37.5 ? 1 : (v <= 75.0 ? 2 : 3));
}

int meterFromText (const juce::String& text, int fallback) { return qmfx::fet::parseMeterText (text, fallback); }

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // Rows are added in ParameterIndex order, which fixes the parameter order the host sees. Input
    // alone passes its own range, the tapered one.
    const auto& t = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (qmfx::rowFloat (t[inputIndex], inputRange(), decibelText, inputFromText));
    layout.add (qmfx::rowFloat (t[outputIndex], decibelText, outputFromText));
    layout.add (qmfx::rowOnOff (t[compressIndex], switchFromText));
    layout.add (qmfx::rowChoice (t[ratioIndex], ratioNames, ratioText, ratioFromText));
    layout.add (qmfx::rowChoice (t[compReleaseIndex], compReleaseNames, compReleaseText, compReleaseFromText));
    layout.add (qmfx::rowOnOff (t[deEsserIndex], deEsserFromText));
    layout.add (qmfx::rowOnOff (t[limiterIndex], switchFromText));
    layout.add (qmfx::rowFloat (t[limitLevelIndex], limitLevelText, limitLevelFromText));
    layout.add (qmfx::rowChoice (t[limitAttackIndex], { "Fast", "Slow" }, limitAttackText, limitAttackFromText));
    layout.add (qmfx::rowChoice (t[limitReleaseIndex], limitReleaseNames, limitReleaseText, limitReleaseFromText));
    layout.add (qmfx::rowChoice (t[analogIndex], analogNames, analogText, analogFromText));
    layout.add (qmfx::fet::meterParameter (t[meterIndex]));
    layout.add (qmfx::rowOnOff (t[powerIndex], switchFromText));
    return layout;
}
} // namespace istrova

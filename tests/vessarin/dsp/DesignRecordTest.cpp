/*
 * Pins the plain records and small numeric helpers that the design code builds on. Settings are
 * copied into a Design, and the defaults of the settings, the design, the live parameters and the
 * parameter rows are checked against the same decimals. The helper tests fix tolerance,
 * interpolation, nearest-value choice and number formatting at their edges, where a small change
 * would alter which stored data is chosen. The formatting test switches the process locale for a
 * while and puts it back.
 */
#include "effects/vessarin/dsp/Design.h"
#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/EngineParams.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>

using namespace vessarin::dsp;

TEST (DesignRecord, ApplySettingsClampsTheTypeAndCopiesFreeValues)
{
    struct Case { int32_t type; const char* key; };
    // An index outside 0 to 11 is held at the nearest end: -1 becomes the first type and 12 the
    // last.
    for (const auto& c : { Case { -1, "Hall1" }, Case { 0, "Hall1" }, Case { 7, "Reverse" }, Case { 11, "ResoVerb" }, Case { 12, "ResoVerb" } })
    {
        ReverbSettings s;
        s.type = c.type;
        Design d;
        d.applySettings (s);
        EXPECT_EQ (d.typeName, c.key) << c.type;
    }

    ReverbSettings s;
    // Fields of a kind get different values, so that a copy crossed between bass and treble or low
    // and high shows up below.
    s.predelay = 12; s.time = 3.3; s.size = 40; s.diffusion = 50; s.early = -7; s.tail = 2; s.wetdry = 80;
    s.output = -1; s.bassFreq = 300; s.bassDecay = 1.5; s.trebleFreq = 4000; s.trebleDecay = 0.4;
    s.lowEqFreq = 100; s.lowEqGain = 3; s.highEqFreq = 9000; s.highEqGain = -2; s.decay = 2.0; s.decorrelation = 4;
    Design d;
    // Set before the copy to prove that applySettings leaves values alone that do not come from
    // the settings.
    d.feedbackK = 5.0;
    d.applySettings (s);
    EXPECT_EQ (d.predelay, 12); EXPECT_EQ (d.time, 3.3); EXPECT_EQ (d.size, 40); EXPECT_EQ (d.diffusion, 50);
    EXPECT_EQ (d.earlyDb, -7); EXPECT_EQ (d.tailDb, 2); EXPECT_EQ (d.wetdry, 80); EXPECT_EQ (d.outputDb, -1);
    EXPECT_EQ (d.bassFreq, 300); EXPECT_EQ (d.bassDecay, 1.5); EXPECT_EQ (d.trebleFreq, 4000); EXPECT_EQ (d.trebleDecay, 0.4);
    EXPECT_EQ (d.lowEqFreq, 100); EXPECT_EQ (d.lowEqGain, 3); EXPECT_EQ (d.highEqFreq, 9000); EXPECT_EQ (d.highEqGain, -2);
    EXPECT_EQ (d.decay, 2.0); EXPECT_EQ (d.decorrelation, 4);
    EXPECT_EQ (d.feedbackK, 5.0); // not a settings field
}

TEST (DesignRecord, TypeKeysInIndexOrder)
{
    // The position in this list is the type index, so a reordered entry would silently give every
    // later use of that index another type.
    const std::vector<std::string> expected { "Hall1", "Hall2", "Room", "Chamber", "Church", "Plate1",
                                              "Plate2", "Reverse", "Gated", "NonLinear", "EchoVerb", "ResoVerb" };
    EXPECT_EQ (typeKeys(), expected);
}

// The parameter rows hold floats; the engine's records start from the decimal defaults as
// doubles, so a default like 5723.1 Hz is designed unrounded. Each row carries the same default.
TEST (DesignRecord, DefaultSettingsAreTheRowDefaultsUnrounded)
{
    using namespace vessarin;
    const ReverbSettings s;
    struct Case
    {
        ParameterIndex row;
        double settings;
        double expected;
    };
    const Case cases[] = {
        { typeIndex, (double) s.type, 0.0 },
        { predelayIndex, s.predelay, 0.0 },
        { timeIndex, s.time, 2.4 },
        { sizeIndex, s.size, 100.0 },
        { diffusionIndex, s.diffusion, 0.0 },
        { earlyIndex, s.early, -2.0 },
        { tailIndex, s.tail, 0.0 },
        { wetdryIndex, s.wetdry, 100.0 },
        { bassFreqIndex, s.bassFreq, 492.0 },
        { bassDecayIndex, s.bassDecay, 1.0 },
        { trebleFreqIndex, s.trebleFreq, 2008.0 },
        { trebleDecayIndex, s.trebleDecay, 0.6 },
        { lowEqFreqIndex, s.lowEqFreq, 156.0 },
        { lowEqGainIndex, s.lowEqGain, 0.0 },
        { highEqFreqIndex, s.highEqFreq, 5723.1 },
        { highEqGainIndex, s.highEqGain, -10.7 },
        { outputIndex, s.output, 0.0 },
        { decayIndex, s.decay, 3.5 },
        { decorrelationIndex, (double) s.decorrelation, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (parameterTable[c.row].id);
        // Compared exactly on purpose. As a float, 5723.1 is 5723.10009765625, so a default that
        // had passed through the float rows would fail here.
        EXPECT_EQ (c.settings, c.expected);
        // The row is expected to hold the rounded value, so the decimal is rounded the same way
        // before comparing.
        EXPECT_EQ (parameterTable[c.row].defaultValue, (float) c.expected);
    }
}

TEST (DesignRecord, DefaultDesignAndLiveParametersAreUnrounded)
{
    const Design d;
    EXPECT_EQ (d.time, 2.4);
    EXPECT_EQ (d.trebleDecay, 0.6);
    EXPECT_EQ (d.highEqFreq, 5723.1);
    EXPECT_EQ (d.highEqGain, -10.7);
    EXPECT_EQ (d.earlyDb, -2.0);

    // The live parameters have defaults of their own, which must agree with those of the settings
    // or the engine would start with other values than the design.
    const EngineParams p;
    EXPECT_EQ (p.highFreq, 5723.1);
    EXPECT_EQ (p.highGainDb, -10.7);
    EXPECT_EQ (p.lowFreq, 156.0);
    EXPECT_EQ (p.earlyDb, -2.0);
    EXPECT_EQ (p.wetPercent, 100.0);
}

TEST (DesignHelpers, NearlyEqual)
{
    struct Case { double value, reference; bool expected; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The tolerance grows with the reference. Around 0 a gap of 0.00005 passes and 0.0002 does
    // not; around 1000 a gap of 0.05 passes and 0.2 does not. NaN equals nothing, not even itself.
    for (const auto& c : { Case { 2.41, 2.4, false }, Case { 2.40001, 2.4, true }, Case { 0.00005, 0.0, true },
                           Case { 0.0002, 0.0, false }, Case { 1000.05, 1000.0, true }, Case { 1000.2, 1000.0, false },
                           Case { nan, 1.0, false }, Case { 1.0, nan, false }, Case { nan, nan, false } })
        EXPECT_EQ (nearlyEqual (c.value, c.reference), c.expected) << c.value << " vs " << c.reference;

    double target = 2.4;
    // A value within the tolerance leaves the target exactly at 2.4 instead of replacing it with
    // 2.40001.
    overrideIfDifferent (target, 2.40001);
    EXPECT_EQ (target, 2.4);
    overrideIfDifferent (target, 2.41);
    EXPECT_EQ (target, 2.41);
}

TEST (DesignHelpers, InterpolateAndSizeFactor)
{
    const std::vector<double> xs { 1.0, 2.0, 4.0 };
    const std::vector<double> ys { 10.0, 20.0, 0.0 };
    struct Case { double x, expected; };
    // Outside the range the end values are held. Inside, 3.0 is halfway from (2, 20) to (4, 0) and
    // gives 10, which also covers a falling segment.
    for (const auto& c : { Case { 0.0, 10.0 }, Case { 1.0, 10.0 }, Case { 1.5, 15.0 }, Case { 2.0, 20.0 },
                           Case { 3.0, 10.0 }, Case { 4.0, 0.0 }, Case { 9.0, 0.0 } })
        EXPECT_DOUBLE_EQ (interpolate (c.x, xs, ys), c.expected) << c.x;
    EXPECT_EQ (interpolate (3.0, {}, {}), 0.0);

    EXPECT_DOUBLE_EQ (sizeFactor (100.0), 1.0);
    EXPECT_DOUBLE_EQ (sizeFactor (0.0), 0.3);
    // The factor is a straight line from 0.3 at size 0 to 1 at size 100: 0.3 + 0.7 * 0.4 = 0.58.
    EXPECT_DOUBLE_EQ (sizeFactor (40.0), 0.58);
}

TEST (DesignHelpers, NearestOf)
{
    const std::vector<double> times { 0.4, 1.2, 2.4, 4.0 };
    EXPECT_EQ (nearestOf (times, 3.1, Distance::absolute), 2.4);
    // In logarithms the border between 2.4 and 4 is their geometric mean, about 3.10, against 3.2
    // on a plain scale. So 3.0 still goes to 2.4, while 3.15 below goes to 4.
    EXPECT_EQ (nearestOf (times, 3.0, Distance::logarithmic), 2.4);
    EXPECT_EQ (nearestOf ({ 1.0, 2.0, 4.0 }, 3.0, Distance::absolute), 2.0); // tie: the earlier wins
    EXPECT_EQ (nearestOf (times, 3.15, Distance::logarithmic), 4.0); // ln 3.15 lies nearer ln 4
    EXPECT_EQ (nearestOf (times, 0.7, Distance::absolute), 0.4);
    // Here the log border is about 0.69, so 0.7 just passes it and takes 1.2, although 0.4 is
    // closer on a plain scale.
    EXPECT_EQ (nearestOf (times, 0.7, Distance::logarithmic), 1.2);

    const std::vector<double> sizes { 10.0, 40.0, 70.0, 100.0 };
    EXPECT_EQ (nearestOf (sizes, 54.0, Distance::sizeFactor), 40.0);
    EXPECT_EQ (nearestOf (sizes, 56.0, Distance::sizeFactor), 70.0);
    // With nothing to choose from, the value itself comes back.
    EXPECT_EQ (nearestOf ({}, 56.0, Distance::absolute), 56.0);
}

namespace
{
// Gives C++ streams a decimal comma without depending on a locale installed on the machine.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

// Reference output from the C library. It follows LC_NUMERIC, so it is only a valid comparison
// while the C locale still writes points.
std::string printfG (double v)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%g", v);
    return buffer;
}
} // namespace

TEST (DesignHelpers, FormatNumberIsPercentGInAnyLocale)
{
    struct Case { double value; const char* text; };
    // Covers both changes of notation in "%g": 0.0001 stays plain while 0.00001 turns to an
    // exponent, and seven digits are rounded to six significant ones.
    const Case cases[] { { 4.0, "4" }, { 0.4, "0.4" }, { 88.4, "88.4" }, { 100.0, "100" }, { 2.4, "2.4" },
                         { 0.61, "0.61" }, { 91.8, "91.8" }, { -3.5, "-3.5" }, { 1.0e-5, "1e-05" },
                         { 1234567.0, "1.23457e+06" }, { 0.0001, "0.0001" }, { 16000.0, "16000" }, { 0.0, "0" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (formatNumber (c.value), c.text);
        EXPECT_EQ (formatNumber (c.value), printfG (c.value)); // the C locale's "%g"
    }

    // A process whose locale writes decimal commas still gets decimal points.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimal));
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previousC = std::setlocale (LC_NUMERIC, nullptr);
    // If neither locale is installed, the C locale stays as it was and only the C++ comma is
    // tested; the failure message says which case applied.
    const bool haveCommaLocale = std::setlocale (LC_NUMERIC, "de_DE.UTF-8") != nullptr
                              || std::setlocale (LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    // Compares with the fixed texts, since printfG may itself write commas now. EXPECT keeps going
    // after a failure, so the locales are restored in any case.
    for (const auto& c : cases)
        EXPECT_EQ (formatNumber (c.value), c.text) << (haveCommaLocale ? "with a comma C locale" : "with a comma C++ locale");
    // Both locales are process-wide; left changed, they would affect the tests that run after this
    // one.
    std::setlocale (LC_NUMERIC, previousC.c_str());
    std::locale::global (previous);
}

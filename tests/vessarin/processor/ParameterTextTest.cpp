/*
 * Pins both directions between parameter values and their text: formatters are compared with exact
 * strings, readers with exact numbers. Readers signal unreadable text in two ways, NaN where no
 * fallback is given and the caller's own value where one is. The limits where a format changes are
 * probed from both sides, so a moved threshold shows up here first.
 */
#include "framework/ParameterText.h"
#include "effects/vessarin/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST (ParameterText, ValueTexts)
{
    struct Case
    {
        juce::String actual;
        const char* expected;
    };
    // Level and frequency texts choose their form from the unrounded value: -39.95 is above the
    // -40 limit, so it prints "-40.0 dB" and not "Off", and 999.7 stays below 1000, so it prints
    // "1000 Hz" and not "1.00 kHz". With 0 decimals requested, 37.5 and 0.125 still keep their
    // fraction.
    const Case cases[] = {
        { qmfx::numberText (100.0f, 0, "%"), "100 %" },
        { qmfx::numberText (37.5f, 0, "%"), "37.5 %" },
        { qmfx::numberText (0.125f, 0, "%"), "0.125 %" },
        { qmfx::numberText (12.5f, 1, ""), "12.5" },
        { qmfx::numberText (1.0f, 2, "x"), "1.00 x" },
        { qmfx::numberText (-10.7f, 1, "dB"), "-10.7 dB" },
        { qmfx::millisecondsText (-20.0f), "-20.0 ms" },
        { qmfx::secondsText (2.4f), "2.40 s" },
        { qmfx::levelText (-2.0f), "-2.0 dB" },
        { qmfx::levelText (-40.0f), "Off" },
        { qmfx::levelText (-41.0f), "Off" },
        { qmfx::levelText (-39.95f), "-40.0 dB" },
        { qmfx::frequencyText (492.0f), "492 Hz" },
        { qmfx::frequencyText (999.7f), "1000 Hz" },
        { qmfx::frequencyText (492.5f), "492 Hz" }, // ties to even
        { qmfx::frequencyText (493.5f), "494 Hz" },
        { qmfx::frequencyText (1000.0f), "1.00 kHz" },
        { qmfx::frequencyText (2008.0f), "2.01 kHz" },
        { qmfx::frequencyText (5723.1f), "5.72 kHz" },
        { vessarin::decayText (3.5f), "Linear" },
        { vessarin::decayText (3.4999f), "Linear" },
        { vessarin::decayText (3.4998f), "3.50" },
        { vessarin::decayText (1.25f), "1.25" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected);
}

TEST (ParameterText, ReadersAnswerNaNForUnreadableText)
{
    // Signs, points and bare units hold no digit, so they must not read as a typed zero.
    for (const char* text : { "", "abc", ".", "+", "ms", "kHz" })
    {
        EXPECT_TRUE (std::isnan (qmfx::readNumber (text))) << text;
        EXPECT_TRUE (std::isnan (qmfx::readMilliseconds (text))) << text;
        EXPECT_TRUE (std::isnan (qmfx::readSeconds (text))) << text;
        EXPECT_TRUE (std::isnan (qmfx::readFrequency (text))) << text;
        EXPECT_TRUE (std::isnan (vessarin::readDecay (text))) << text;
    }
    EXPECT_TRUE (std::isnan (qmfx::readLevel ("abc")));
    EXPECT_EQ (qmfx::readLevel ("off", -60.0f), -60.0f);
}

TEST (ParameterText, ReadersNeverOverflowFloat)
{
    // Sixty nines are about 1e60, far above the largest float of about 3.4e38, so the reader has
    // to saturate. The "k" suffix scales further and the sign must survive.
    const juce::String digits = juce::String::repeatedString ("9", 60);
    const float value = qmfx::readNumber (digits);
    EXPECT_TRUE (std::isfinite (value));
    EXPECT_EQ (value, std::numeric_limits<float>::max());
    EXPECT_EQ (qmfx::readFrequency ("-" + digits + "k"), -std::numeric_limits<float>::max());
}

TEST (ParameterText, TypeAndDecorrelationReadersUseTheirFallback)
{
    EXPECT_EQ (vessarin::readType ("3", -1), -1);
    EXPECT_EQ (vessarin::readType ("abc", 4), 4);
    // Spaces and punctuation do not stop the name from matching.
    EXPECT_EQ (vessarin::readType ("  Plate: 2. ", -1), 6);
    EXPECT_EQ (vessarin::readDecorrelation ("var", -1), -1);
    EXPECT_EQ (vessarin::readDecorrelation ("VAR:3", -1), 3);
    EXPECT_EQ (vessarin::readDecorrelation ("1.5", -1), 2);  // halves away from zero
    // Limited to 0, the lowest setting, which also differs from the fallback of -1.
    EXPECT_EQ (vessarin::readDecorrelation ("-0.5", -1), 0);
}
} // namespace

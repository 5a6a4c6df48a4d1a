/*
 * Checks the conversions between parameter values and their text in both directions. One test
 * formats values and compares the strings, while the others feed text to the readers and check the
 * result for good, unreadable and oversized input. Unreadable numbers come back as NaN, whereas
 * the type and decorrelation readers return the fallback passed by the caller. The tests share no
 * state and can run in any order.
 */
#include "effects/vessarin/ParameterText.h"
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
    // The limits are tested on the value before rounding: -39.95 is above -40, so it prints as
    // "-40.0 dB" instead of "Off", and 999.7 stays in Hz although it prints as 1000.
    const Case cases[] = {
        { vessarin::numberText (100.0f, 0, "%"), "100 %" },
        { vessarin::numberText (37.5f, 0, "%"), "37.5 %" },
        { vessarin::numberText (0.125f, 0, "%"), "0.125 %" },
        { vessarin::numberText (12.5f, 1, ""), "12.5" },
        { vessarin::numberText (1.0f, 2, "x"), "1.00 x" },
        { vessarin::numberText (-10.7f, 1, "dB"), "-10.7 dB" },
        { vessarin::millisecondsText (-20.0f), "-20.0 ms" },
        { vessarin::secondsText (2.4f), "2.40 s" },
        { vessarin::levelText (-2.0f), "-2.0 dB" },
        { vessarin::levelText (-40.0f), "Off" },
        { vessarin::levelText (-41.0f), "Off" },
        { vessarin::levelText (-39.95f), "-40.0 dB" },
        { vessarin::frequencyText (492.0f), "492 Hz" },
        { vessarin::frequencyText (999.7f), "1000 Hz" },
        { vessarin::frequencyText (492.5f), "492 Hz" }, // ties to even
        { vessarin::frequencyText (493.5f), "494 Hz" },
        { vessarin::frequencyText (1000.0f), "1.00 kHz" },
        { vessarin::frequencyText (2008.0f), "2.01 kHz" },
        { vessarin::frequencyText (5723.1f), "5.72 kHz" },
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
    for (const char* text : { "", "abc", ".", "+", "ms", "kHz" })
    {
        EXPECT_TRUE (std::isnan (vessarin::readNumber (text))) << text;
        EXPECT_TRUE (std::isnan (vessarin::readMilliseconds (text))) << text;
        EXPECT_TRUE (std::isnan (vessarin::readSeconds (text))) << text;
        EXPECT_TRUE (std::isnan (vessarin::readFrequency (text))) << text;
        EXPECT_TRUE (std::isnan (vessarin::readDecay (text))) << text;
    }
    EXPECT_TRUE (std::isnan (vessarin::readLevel ("abc")));
    // The second argument is the level that "off" stands for.
    EXPECT_EQ (vessarin::readLevel ("off", -60.0f), -60.0f);
}

TEST (ParameterText, ReadersNeverOverflowFloat)
{
    // Sixty nines are about 1e60, far above the float maximum of about 3.4e38, so the reader must
    // clamp.
    const juce::String digits = juce::String::repeatedString ("9", 60);
    const float value = vessarin::readNumber (digits);
    EXPECT_TRUE (std::isfinite (value));
    EXPECT_EQ (value, std::numeric_limits<float>::max());
    EXPECT_EQ (vessarin::readFrequency ("-" + digits + "k"), -std::numeric_limits<float>::max());
}

TEST (ParameterText, TypeAndDecorrelationReadersUseTheirFallback)
{
    EXPECT_EQ (vessarin::readType ("3", -1), -1);
    EXPECT_EQ (vessarin::readType ("abc", 4), 4);
    EXPECT_EQ (vessarin::readType ("  Plate: 2. ", -1), 6);
    EXPECT_EQ (vessarin::readDecorrelation ("var", -1), -1);
    EXPECT_EQ (vessarin::readDecorrelation ("VAR:3", -1), 3);
    EXPECT_EQ (vessarin::readDecorrelation ("1.5", -1), 2);  // halves away from zero
    // -0.5 rounds to -1 and is held at 0; the fallback is -1, so a 0 proves the text was read.
    EXPECT_EQ (vessarin::readDecorrelation ("-0.5", -1), 0);
}
} // namespace

// Parameter texts and readers, and the preset record's edited tolerance.
#include "effects/rusbane/Parameters.h"

#include <gtest/gtest.h>

namespace
{
TEST (RusbaneParameters, ValueTexts)
{
    EXPECT_EQ (rusbane::thresholdToText (0.0f), "0.0 %");
    EXPECT_EQ (rusbane::thresholdToText (12.34f), "12.3 %");
    EXPECT_EQ (rusbane::thresholdToText (100.0f), "100.0 %");
    EXPECT_EQ (rusbane::shapeToText (50.0f), "50 %");
    // 37.5 lies halfway between two whole numbers and must go up to 38. The typed-text reader
    // below gives 38 for the same number, so shown text and read value agree.
    EXPECT_EQ (rusbane::shapeToText (37.5f), "38 %");
    EXPECT_EQ (rusbane::monitorModeText (1), "Difference");
    EXPECT_EQ (rusbane::monitorModeText (0), "Audio");
    // An index other than 0 and 1 still yields a text: it falls back to that of 0.
    EXPECT_EQ (rusbane::monitorModeText (7), "Audio");
}

TEST (RusbaneParameters, TypedTextReaders)
{
    struct Case
    {
        const char* text;
        float threshold; // from a current value of 40
        float shape;     // from a current value of 60
    };
    // A text that a reader does not know returns the current value, so "loud" gives 40 and 60, and
    // "min" leaves the threshold at 40. The literal before "3" is split because a hex escape would
    // otherwise take the 3 as one more digit.
    const Case cases[] = {
        { "Max", 100.0f, 100.0f },  { "FULL", 100.0f, 60.0f }, { "none", 0.0f, 60.0f }, { "off", 0.0f, 60.0f },
        { "min", 40.0f, 0.0f },     { "12.34", 12.3f, 12.0f }, { "-5", 0.0f, 0.0f },    { "37.5", 37.5f, 38.0f },
        { "150", 100.0f, 100.0f },  { "\xe2\x88\x92" "3", 0.0f, 0.0f }, { " 7,25 %", 7.3f, 7.0f }, { "loud", 40.0f, 60.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (rusbane::thresholdFromText (juce::String::fromUTF8 (c.text), 40.0f), c.threshold, 1e-5) << c.text;
        EXPECT_NEAR (rusbane::shapeFromText (juce::String::fromUTF8 (c.text), 60.0f), c.shape, 1e-5) << c.text;
    }

    // The current value passed in is 5, which no monitor text yields, so a result of 5 proves the
    // fallback.
    const std::pair<const char*, int> monitor[] = { { "Delta", 1 }, { "Clicks", 1 }, { "removed", 1 }, { "1", 1 },
                                                    { "Normal", 0 }, { "clean", 0 }, { "OUT", 0 },    { "0", 0 },
                                                    { "2", 5 },     { "", 5 } };
    for (const auto& [text, index] : monitor)
        EXPECT_EQ (rusbane::monitorFromText (text, 5), index) << text;
}

} // namespace

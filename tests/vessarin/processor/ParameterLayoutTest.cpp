/*
 * Pins what a user and a host see of the parameters: order, ranges, defaults, the text shown for a
 * value and the value read from typed text. One table of expected rows is compared with a fresh
 * ParameterHost in stereo and in mono, and two more tables drive the two text directions.
 * Parameters hold 0..1 values, so the checks convert between those and plain units such as Hz or
 * dB. No host is shared between tests, so a value set in one cannot affect another.
 */
#include "effects/vessarin/Parameters.h"
#include "framework/ParameterText.h"
#include "tests/vessarin/processor/ParameterHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Expected properties of one parameter, with range and default in plain units. defaultText is the
// rounded display form of the default: 5723.1 shows as "5.72 kHz".
struct ParameterRow
{
    const char* id;
    const char* name;
    float start;
    float end;
    float defaultValue;
    const char* defaultText;
};

// Layout order is also the processor's raw value index order.
const ParameterRow layoutRows[] = {
    { "type", "Type", 0.0f, 11.0f, 0.0f, "Hall 1" },
    { "predelay", "Predelay", -160.0f, 160.0f, 0.0f, "0.0 ms" },
    { "time", "Time", 0.1f, 20.0f, 2.4f, "2.40 s" },
    { "size", "Size", 1.0f, 100.0f, 100.0f, "100.0 %" },
    { "diffusion", "Diffusion", 0.0f, 100.0f, 0.0f, "0.0 %" },
    { "early", "Early Reflections", -40.0f, 0.0f, -2.0f, "-2.0 dB" },
    { "tail", "Tail", -40.0f, 0.0f, 0.0f, "0.0 dB" },
    { "wetdry", "Wet-Dry", 0.0f, 100.0f, 100.0f, "100 %" },
    { "bass_freq", "Bass Freq", 16.0f, 1600.0f, 492.0f, "492 Hz" },
    { "bass_decay", "Bass Decay", 0.1f, 2.0f, 1.0f, "1.00 x" },
    { "treble_freq", "Treble Freq", 1000.0f, 21000.0f, 2008.0f, "2.01 kHz" },
    { "treble_decay", "Treble Decay", 0.1f, 2.0f, 0.6f, "0.60 x" },
    { "low_eq_freq", "Low EQ Freq", 16.0f, 1600.0f, 156.0f, "156 Hz" },
    { "low_eq_gain", "Low EQ Gain", -24.0f, 12.0f, 0.0f, "0.0 dB" },
    { "high_eq_freq", "High EQ Freq", 1000.0f, 21000.0f, 5723.1f, "5.72 kHz" },
    { "high_eq_gain", "High EQ Gain", -24.0f, 12.0f, -10.7f, "-10.7 dB" },
    { "output", "Output", -24.0f, 0.0f, 0.0f, "0.0 dB" },
    { "power", "Power", 0.0f, 1.0f, 1.0f, "On" },
    { "decay", "Decay", 0.04f, 3.5f, 3.5f, "Linear" },
    { "decorrelation", "Decorrelation", 0.0f, 6.0f, 0.0f, "0" },
};

// Compares the first expectedCount rows with the processor's list, position by position. One table
// serves both layouts because decorrelation, which mono lacks, is the last row. The exact count
// also shows that bypass is not in that list.
void expectLayout (qmfx::ChannelLayout layout, int expectedCount)
{
    ParameterHost host (layout);
    const auto& all = host.getParameters();
    // Fatal, because the loop would otherwise index past a shorter list. It leaves only this
    // function, and the calling test goes on.
    ASSERT_EQ (all.size(), expectedCount);

    for (int i = 0; i < expectedCount; ++i)
    {
        const auto& row = layoutRows[i];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        // The unit is already part of the value text, as in "0.0 ms", so a label could make a host
        // show it twice.
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, row.start);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, row.end);
        // The default is stored as a 0..1 value. Converting it back rounds, hence the comparison
        // with a small tolerance.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (host.plain (row.id), row.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
        EXPECT_EQ (juce::String (row.id), vessarin::parameterIds()[i]);
    }
}

TEST (ParameterLayout, StereoHasTwentyParametersInOrder)
{
    expectLayout (qmfx::ChannelLayout::stereo, 20);
}

TEST (ParameterLayout, MonoHasNineteenWithoutDecorrelation)
{
    expectLayout (qmfx::ChannelLayout::mono, 19);
    ParameterHost host (qmfx::ChannelLayout::mono);
    EXPECT_EQ (host.parameters.getParameter ("decorrelation"), nullptr);
}

// Bypass reaches the host through getBypassParameter. In the tree it would be saved a second time,
// next to the state's own bypass attribute.
TEST (ParameterLayout, BypassIsNotInTheTree)
{
    ParameterHost host;
    EXPECT_EQ (host.parameters.getParameter ("bypass"), nullptr);
    EXPECT_EQ (host.getBypassParameter(), host.bypass.get());
}

// Saved states hold a choice as its index, so the order of the type names matters: moving one
// would make stored states select another type.
TEST (ParameterLayout, KindsAndChoiceLists)
{
    ParameterHost host;
    auto* type = dynamic_cast<juce::AudioParameterChoice*> (&host.parameter ("type"));
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->choices,
               juce::StringArray ({ "Hall 1", "Hall 2", "Room", "Chamber", "Church", "Plate 1", "Plate 2", "Reverse",
                                    "Gated", "Non-Linear", "Echo", "Resonant" }));
    EXPECT_EQ (type->choices, vessarin::typeNames());

    auto* decorrelation = dynamic_cast<juce::AudioParameterChoice*> (&host.parameter ("decorrelation"));
    ASSERT_NE (decorrelation, nullptr);
    EXPECT_EQ (decorrelation->choices, juce::StringArray ({ "0", "1", "2", "3", "4", "5", "6" }));

    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&host.parameter ("power")), nullptr);

    // Every float range is continuous with the plain skew; the three frequency ranges map
    // logarithmically, as does time.
    for (const char* id : { "predelay", "size", "diffusion", "early", "tail", "wetdry", "bass_decay", "treble_decay",
                            "low_eq_gain", "high_eq_gain", "output", "decay" })
    {
        SCOPED_TRACE (id);
        const auto& range = host.parameter (id).getNormalisableRange();
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_EQ (range.skew, 1.0f);
        // On a linear map the halfway position is the arithmetic middle: 0 for predelay and 50.5
        // for size.
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), 0.5f * (range.start + range.end), 1e-4f);
    }
    for (const char* id : { "time", "bass_freq", "treble_freq", "low_eq_freq", "high_eq_freq" })
    {
        SCOPED_TRACE (id);
        const auto& range = host.parameter (id).getNormalisableRange();
        EXPECT_EQ (range.interval, 0.0f);
        // On a logarithmic map equal travel means an equal ratio, so halfway is the geometric
        // mean. For bass_freq that is sqrt (16 * 1600) = 160, where a linear map would give 808.
        const double geometricMiddle = std::sqrt ((double) range.start * (double) range.end);
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), geometricMiddle, geometricMiddle * 1e-6);
        EXPECT_NEAR (range.convertTo0to1 ((float) geometricMiddle), 0.5f, 1e-6f);
    }
}

TEST (ParameterLayout, LogRangeMapsAndClamps)
{
    // The range spans a factor of 100, so x maps to 16 * 100^x: 0.5 gives 16 * 10 = 160 and 0.25
    // gives about 16 * 3.1623 = 50.596.
    const auto range = qmfx::logRange (16.0f, 1600.0f);
    struct Case
    {
        float x;
        float value;
    };
    for (const auto& c : { Case { 0.0f, 16.0f }, Case { 0.5f, 160.0f }, Case { 1.0f, 1600.0f }, Case { 0.25f, 50.596443f } })
    {
        EXPECT_NEAR (range.convertFrom0to1 (c.x), c.value, c.value * 1e-6f);
        EXPECT_NEAR (range.convertTo0to1 (c.value), c.x, 1e-6f);
    }
    // Values outside the range land on its ends; the bare logarithm would put 1 Hz at a negative
    // position.
    EXPECT_EQ (range.convertTo0to1 (1.0f), 0.0f);
    EXPECT_EQ (range.convertTo0to1 (20000.0f), 1.0f);
    EXPECT_EQ (range.snapToLegalValue (20000.0f), 1600.0f);
    EXPECT_EQ (range.snapToLegalValue (3.0f), 16.0f);
    EXPECT_EQ (range.snapToLegalValue (123.4f), 123.4f);
}

// A parameter, a value in plain units and the exact text it must show.
struct TextCase
{
    const char* id;
    float plain;
    const char* text;
};

class ParameterValueText : public ::testing::TestWithParam<TextCase>
{
};

// "bass_freq: 2k" -> "bass_freq_2k"; gtest names take letters, digits and underscores only.
std::string caseName (const char* id, const juce::String& detail, size_t index)
{
    // The index keeps names unique where stripping makes them equal: for decorrelation, "2" and
    // "-2" both leave 2. Empty text gives a double underscore, as in time__1.
    juce::String name (id);
    name << "_" << juce::String (detail).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") << "_"
         << (int) index;
    return name.toStdString();
}

// The value passes through its 0..1 form before it is formatted, so the expected text also covers
// rounding on that path.
TEST_P (ParameterValueText, ShowsValueAsText)
{
    const auto& c = GetParam();
    ParameterHost host;
    auto& p = host.parameter (c.id);
    // Hosts pass a maximum length; the texts ignore it.
    EXPECT_EQ (p.getText (p.convertTo0to1 (c.plain), 3), c.text);
}

// Many rows sit at the ends of a range or where the format changes. Frequencies go from whole Hz
// to kHz with two decimals. early shows its floor of -40 as Off, while low_eq_gain shows its floor
// of -24 as a number. wetdry drops the decimal of a whole number, so "0 %" stands beside "37.5 %".
INSTANTIATE_TEST_SUITE_P (
    Texts,
    ParameterValueText,
    ::testing::Values (TextCase { "type", 9.0f, "Non-Linear" },
                       TextCase { "type", 11.0f, "Resonant" },
                       TextCase { "predelay", -20.0f, "-20.0 ms" },
                       TextCase { "predelay", 160.0f, "160.0 ms" },
                       TextCase { "time", 0.1f, "0.10 s" },
                       TextCase { "time", 20.0f, "20.00 s" },
                       TextCase { "size", 8.5f, "8.5 %" },
                       TextCase { "diffusion", 49.3f, "49.3 %" },
                       TextCase { "early", -40.0f, "Off" },
                       TextCase { "early", -23.9f, "-23.9 dB" },
                       TextCase { "tail", -3.0f, "-3.0 dB" },
                       TextCase { "wetdry", 37.5f, "37.5 %" },
                       TextCase { "wetdry", 0.0f, "0 %" },
                       TextCase { "bass_freq", 16.0f, "16 Hz" },
                       TextCase { "bass_freq", 1600.0f, "1.60 kHz" },
                       TextCase { "bass_decay", 0.43f, "0.43 x" },
                       TextCase { "treble_freq", 21000.0f, "21.00 kHz" },
                       TextCase { "treble_decay", 2.0f, "2.00 x" },
                       TextCase { "low_eq_gain", -24.0f, "-24.0 dB" },
                       TextCase { "high_eq_freq", 11182.0f, "11.18 kHz" },
                       TextCase { "high_eq_gain", 12.0f, "12.0 dB" },
                       TextCase { "output", -6.5f, "-6.5 dB" },
                       TextCase { "power", 0.0f, "Off" },
                       TextCase { "power", 1.0f, "On" },
                       TextCase { "decay", 0.04f, "0.04" },
                       TextCase { "decay", 1.25f, "1.25" },
                       TextCase { "decay", 3.5f, "Linear" },
                       TextCase { "decorrelation", 6.0f, "6" }),
    [] (const auto& testInfo) { return caseName (testInfo.param.id, testInfo.param.text, testInfo.index); });

// A parameter's answer to typed text. `keep` rows expect the current value to stay.
struct ReadCase
{
    const char* id;
    const char* text;
    // In plain units, after clamping to the range. It is not looked at in keep rows.
    float expected;
    bool keep = false;
};

constexpr bool keep = true;

class ParameterTextToValue : public ::testing::TestWithParam<ReadCase>
{
};

// getValueForText returns a 0..1 value without setting the parameter, so keeping a value means
// that the current one is returned.
TEST_P (ParameterTextToValue, ReadsTypedText)
{
    const auto& c = GetParam();
    ParameterHost host;
    auto& p = host.parameter (c.id);

    // Start away from the default and from every expected value, so a kept value is told apart
    // from a fallback to the default.
    const juce::String id (c.id);
    // type has 12 choices spaced 1 / 11 apart, so 6 / 11 is index 6. power defaults to on and
    // therefore starts off.
    const float start = id == "type" ? 6.0f / 11.0f : id == "power" ? 0.0f : 0.37f;
    p.setValueNotifyingHost (start);
    // Read back, not copied from start, because stepped parameters round: for decorrelation, 0.37
    // * 6 = 2.22 lies between two steps.
    const float before = p.getValue();

    // Two rows spell a dash as UTF-8 bytes, hence fromUTF8. Their literals are split before "12"
    // because the hex escape would otherwise swallow those digits.
    const float result = p.getValueForText (juce::String::fromUTF8 (c.text));
    if (c.keep)
    {
        EXPECT_EQ (result, before) << c.text;
    }
    else
    {
        EXPECT_GE (result, 0.0f);
        EXPECT_LE (result, 1.0f);
        // The relative part covers float rounding at large values, 0.12 at 12000. The absolute
        // part keeps the tolerance above zero where 0 is expected.
        EXPECT_NEAR (p.convertFrom0to1 (result), c.expected, std::abs (c.expected) * 1e-5f + 1e-5f) << c.text;
    }
}

// Clamping comes after the unit is applied: a predelay of 1 s is 1000 ms and ends at 160. The two
// choice parameters treat numbers differently: decorrelation takes 2 as a step and rounds 2.5 up
// to 3, while type goes by name and refuses 7. A name without its number, such as Plate, picks the
// first of its kind.
INSTANTIATE_TEST_SUITE_P (
    Readers,
    ParameterTextToValue,
    ::testing::Values (
        // Unreadable and empty text keeps every kind of parameter where it is.
        ReadCase { "predelay", "abc", 0, keep },
        ReadCase { "time", "", 0, keep },
        ReadCase { "size", "abc", 0, keep },
        ReadCase { "early", "abc", 0, keep },
        ReadCase { "bass_freq", "kHz", 0, keep },
        ReadCase { "decay", "abc", 0, keep },
        ReadCase { "type", "abc", 0, keep },
        ReadCase { "type", "", 0, keep },
        ReadCase { "type", "7", 0, keep },
        ReadCase { "power", "abc", 0, keep },
        ReadCase { "power", "", 0, keep },
        ReadCase { "power", "maybe", 0, keep },
        ReadCase { "decorrelation", "seven", 0, keep },
        ReadCase { "decorrelation", "", 0, keep },
        ReadCase { "wetdry", "on", 0, keep },
        // Predelay: milliseconds unless the text ends in seconds.
        ReadCase { "predelay", "0.02 s", 20.0f },
        ReadCase { "predelay", "20 ms", 20.0f },
        ReadCase { "predelay", "20", 20.0f },
        ReadCase { "predelay", "-5", -5.0f },
        ReadCase { "predelay", "1 s", 160.0f },
        ReadCase { "predelay", "500 ms", 160.0f },
        ReadCase { "predelay", "-1 S", -160.0f },
        // Time: seconds unless the text says ms.
        ReadCase { "time", "500 ms", 0.5f },
        ReadCase { "time", "300ms", 0.3f },
        ReadCase { "time", "2.4", 2.4f },
        ReadCase { "time", "2,5", 2.5f },
        ReadCase { "time", "60", 20.0f },
        ReadCase { "time", "0", 0.1f },
        // Plain numbers with any unit text.
        ReadCase { "size", "55.5 %", 55.5f },
        ReadCase { "diffusion", "+.5", 0.5f },
        ReadCase { "wetdry", "150", 100.0f },
        ReadCase { "bass_decay", "1.5x", 1.5f },
        ReadCase { "low_eq_gain", "\xe2\x88\x92" "12", -12.0f },      // U+2212 minus sign
        ReadCase { "high_eq_gain", "\xe2\x80\x93" "12 dB", -12.0f }, // U+2013 en dash
        ReadCase { "output", "- 7", -7.0f },
        ReadCase { "output", "12", 0.0f },
        // Levels: "off" words read as the floor.
        ReadCase { "early", "off", -40.0f },
        ReadCase { "early", "OFF", -40.0f },
        ReadCase { "tail", "Offset", -40.0f },
        ReadCase { "tail", "-6 dB", -6.0f },
        ReadCase { "tail", "-60", -40.0f },
        // Frequencies: a "k" anywhere means kilohertz.
        ReadCase { "treble_freq", "2k", 2000.0f },
        ReadCase { "treble_freq", "2.5 kHz", 2500.0f },
        ReadCase { "treble_freq", "12 kHz", 12000.0f },
        ReadCase { "low_eq_freq", "1.5k", 1500.0f },
        ReadCase { "bass_freq", "500 Hz", 500.0f },
        ReadCase { "bass_freq", "20k", 1600.0f },
        ReadCase { "high_eq_freq", "500", 1000.0f },
        // Decay.
        ReadCase { "decay", "Linear", 3.5f },
        ReadCase { "decay", "lin", 3.5f },
        ReadCase { "decay", "2", 2.0f },
        ReadCase { "decay", "0.01", 0.04f },
        // Type names and aliases.
        ReadCase { "type", "Hall 1", 0.0f },
        ReadCase { "type", "hall-1", 0.0f },
        ReadCase { "type", "HALL1", 0.0f },
        ReadCase { "type", "hallway", 0.0f },
        ReadCase { "type", "Hall 2", 1.0f },
        ReadCase { "type", "Room", 2.0f },
        ReadCase { "type", "chamber", 3.0f },
        ReadCase { "type", "Church", 4.0f },
        ReadCase { "type", "Plate", 5.0f },
        ReadCase { "type", "plate_2", 6.0f },
        ReadCase { "type", "Reverse", 7.0f },
        ReadCase { "type", "Gate", 8.0f },
        ReadCase { "type", "gated", 8.0f },
        ReadCase { "type", "Non-Linear", 9.0f },
        ReadCase { "type", "Echo Verb", 10.0f },
        ReadCase { "type", "echoverb", 10.0f },
        ReadCase { "type", "echo", 10.0f },
        ReadCase { "type", "reso", 11.0f },
        ReadCase { "type", "Resonant", 11.0f },
        ReadCase { "type", "Reso'Verb", 11.0f },
        // Decorrelation steps.
        ReadCase { "decorrelation", "var 2", 2.0f },
        ReadCase { "decorrelation", "Var: 2", 2.0f },
        ReadCase { "decorrelation", "2", 2.0f },
        ReadCase { "decorrelation", "2.5", 3.0f },
        ReadCase { "decorrelation", "9", 6.0f },
        ReadCase { "decorrelation", "-2", 0.0f },
        // Power: on and off words.
        ReadCase { "power", "on", 1.0f },
        ReadCase { "power", " ON ", 1.0f },
        ReadCase { "power", "Enabled.", 1.0f },
        ReadCase { "power", "yes", 1.0f },
        ReadCase { "power", "1", 1.0f }),
    [] (const auto& testInfo) { return caseName (testInfo.param.id, juce::String::fromUTF8 (testInfo.param.text), testInfo.index); });

// The table test starts power at off, where a kept value and an off result are both 0. Here power
// starts on, so a 0 can only come from the word.
TEST (ParameterTextToValue, PowerOffWordsSwitchOff)
{
    ParameterHost host;
    auto& power = host.parameter ("power");
    for (const char* text : { "off", "Bypassed", "0", "no", "false" })
    {
        power.setValueNotifyingHost (1.0f);
        EXPECT_EQ (power.getValueForText (text), 0.0f) << text;
    }
}
} // namespace

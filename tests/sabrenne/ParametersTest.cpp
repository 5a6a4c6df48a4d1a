// The flanger's parameter layout, value texts and typed-text readers, on a bare parameter host.
#include "effects/sabrenne/Parameters.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace
{
using namespace sabrenne;

struct Host : qmtest::ParameterTreeProcessor
{
    // The flag decides whether the layout has the "stereo" parameter; without it there is one
    // parameter fewer.
    explicit Host (bool stereo = true) : ParameterTreeProcessor ("Sabrenne", createParameterLayout (stereo)) {}

    // Takes the path of a user typing into the host: the text is read to a normalised value, set,
    // and the value now held is shown again. The result therefore reflects clamping and rounding,
    // and a text that cannot be read shows the previous value.
    juce::String typed (const char* id, const juce::String& text)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.getValueForText (text));
        return p.getCurrentValueAsText();
    }
};

TEST (SabrenneParameters, LayoutOrderDefaultsAndVersionHints)
{
    Host stereo, mono (false);
    const auto& params = stereo.getParameters();
    ASSERT_EQ (params.size(), 18);
    EXPECT_EQ (mono.getParameters().size(), 17);
    EXPECT_EQ (mono.parameters.getParameter ("stereo"), nullptr);
    // Position in the host's list must match position in the table, so inserting or reordering
    // entries on one side alone fails here.
    for (size_t i = 0; i < numParameters; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), parameterTable[i].id);
        EXPECT_EQ (p->getName (64), parameterTable[i].name);
        EXPECT_EQ (p->getVersionHint(), 1);
        // The host keeps defaults normalised to 0..1, so the default is converted back to plain
        // units before it is compared with the table.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), parameterTable[i].defaultValue) << parameterTable[i].id;
    }
    EXPECT_EQ (stereo.parameter ("stereo").getLabel(), juce::String::fromUTF8 ("\xc2\xb0"));
    EXPECT_EQ (stereo.parameter ("filter_freq").getLabel(), "kHz");
}

TEST (SabrenneParameters, ValueTexts)
{
    struct Row
    {
        const char* id;
        float plain;
        const char* text;
    };
    // The number of decimals and the unit depend on the value: frequencies below 1 kHz are shown
    // in Hz, and a plus sign appears on positive gains but not on zero. The lowest rate, 0.005,
    // reads "0.00 Hz", the setting at which the engine's sweep stands still.
    const Row rows[] = {
        { "mix", 50, "50%" },         { "filter_freq", 1.0f, "1.0 kHz" }, { "filter_freq", 0.1f, "100 Hz" },
        { "filter_freq", 0.9f, "900 Hz" }, { "filter_freq", 20, "20.0 kHz" }, { "delay", 2.2f, "2.2 ms" },
        { "delay", 50, "50.0 ms" },   { "gain", 0, "0.0 dB" },           { "gain", 3.5f, "+3.5 dB" },
        { "gain", -6, "-6.0 dB" },    { "stereo", 90, "90\xc2\xb0" },    { "rate", 0.2f, "0.20 Hz" },
        { "rate", 0.005f, "0.00 Hz" }, { "rate", 0.05f, "0.050 Hz" },    { "rate", 12.5f, "12.5 Hz" },
        { "filter_type", 1, "Low Pass" }, { "sync", 0, "Manual" },       { "waveform", 1, "Triangle" },
        { "tape", 1, "On" },          { "hold", 0, "Off" },
    };
    Host host;
    for (const auto& row : rows)
    {
        auto& p = host.parameter (row.id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (row.plain), 64), juce::String::fromUTF8 (row.text)) << row.id << " " << row.plain;
    }
}

TEST (SabrenneParameters, RateTextFollowsTheSyncSource)
{
    Host host;
    auto& rate = dynamic_cast<RateParameter&> (host.parameter ("rate"));
    EXPECT_FALSE (rate.isSynced()); // no source yet: Manual
    // The parameter gets a pointer to the live sync value, not a copy, so switching sync below
    // changes the unit of the text while the rate itself stays untouched.
    rate.setSyncSource (host.parameters.getRawParameterValue ("sync"));
    EXPECT_EQ (rate.getCurrentValueAsText(), "0.20 Hz");
    host.parameter ("sync").setValueNotifyingHost (1.0f);
    EXPECT_EQ (rate.getCurrentValueAsText(), "0.20 /beat");
    EXPECT_EQ (rate.getText (0.0f, 64), "0.00 /beat");
    // getText takes a normalised value, and one outside 0..1 is held at the nearest end: -3 reads
    // like 0 and 2 like 1, the top of the range at 20.
    EXPECT_EQ (rate.getText (-3.0f, 64), "0.00 /beat");
    EXPECT_EQ (rate.getText (2.0f, 64), "20.0 /beat");
}

TEST (SabrenneParameters, TypedTexts)
{
    struct Row
    {
        const char* id;
        const char* typed;
        const char* shown;
    };
    // The rows run in order on one host, and an unreadable text keeps the value of the row before:
    // "abc" after "800hz" still shows 800 Hz. A bare 0.75 for the mix is a fraction, while 0.75%
    // is a percentage and rounds to 1%. A "cut" names the side removed, so "high-cut" is the
    // low-pass. The gain literal with the Unicode minus is split because a hex escape would
    // otherwise swallow the digit 3.
    const Row rows[] = {
        { "filter_freq", "500", "500 Hz" },  { "filter_freq", "12", "12.0 kHz" },   { "filter_freq", "1.5 khz", "1.5 kHz" },
        { "filter_freq", "800hz", "800 Hz" }, { "filter_freq", "abc", "800 Hz" },    { "delay", "0.02 s", "20.0 ms" },
        { "delay", "60", "50.0 ms" },        { "delay", "3 ms", "3.0 ms" },         { "rate", "1/8", "0.13 Hz" },
        { "rate", "3/16", "0.19 Hz" },       { "rate", "abc", "0.19 Hz" },          { "rate", "/4", "0.19 Hz" },
        { "rate", "2/0", "2.00 Hz" },        { "rate", "100", "20.0 Hz" },          { "mix", "0.75", "75%" },
        { "mix", "0.75%", "1%" },            { "mix", "75", "75%" },                { "mix", "1.5", "2%" },
        { "mix", "50 percent", "50%" },      { "gain", "\xe2\x88\x92" "3.04", "-3.0 dB" }, { "gain", "20", "+12.0 dB" },
        { "gain", "-0.04", "0.0 dB" },       { "stereo", "90.4", "90\xc2\xb0" },    { "stereo", "-5", "0\xc2\xb0" },
        { "wet_invert", "Inverted", "On" },  { "wet_invert", "normal", "Off" },     { "wet_invert", "flip", "On" },
        { "wet_invert", "maybe", "On" },     { "wet_invert", "off.", "Off" },       { "hold", "freeze", "On" },
        { "hold", "Release", "Off" },        { "hold", "yes", "On" },               { "filter_type", "low", "Low Pass" },
        { "filter_type", "hp", "High Pass" }, { "filter_type", "high-cut", "Low Pass" }, { "filter_type", "Low_Cut", "High Pass" },
        { "filter_type", "xyz", "High Pass" }, { "sync", "tempo synced", "Auto" },  { "sync", "Hz", "Manual" },
        { "sync", "Auto", "Auto" },          { "sync", "manually", "Manual" },      { "sync", "beats", "Auto" },
        { "waveform", "tri", "Triangle" },   { "waveform", "0", "Sine" },           { "waveform", "square", "Sine" },
        { "power", "off", "Off" },           { "link", "enable", "On" },            { "tape", "?", "Off" },
    };
    Host host;
    host.typed ("rate", "1/8");
    // Checks the value as well as the text, since the display rounds 0.125 to "0.13 Hz".
    EXPECT_FLOAT_EQ (host.plain ("rate"), 0.125f);
    for (const auto& row : rows)
        EXPECT_EQ (host.typed (row.id, juce::String::fromUTF8 (row.typed)), juce::String::fromUTF8 (row.shown))
            << row.id << " <- " << row.typed;
}

TEST (SabrenneParameters, LogRangesSnapToTheirSteps)
{
    Host host;
    auto& rate = host.parameter ("rate");
    // On a logarithmic range the halfway point is the geometric mean of the ends, 0.005 x 63.25 =
    // 0.316. That is no multiple of the 0.005 step, so the conversion alone does not snap.
    EXPECT_FLOAT_EQ (rate.getNormalisableRange().convertFrom0to1 (0.5f), (float) (0.005 * std::sqrt (20.0 / 0.005)));
    // Steps are equal in plain units although the range is logarithmic: 0.0074 is 1.48 steps and
    // falls to one, 0.0076 is 1.52 and rises to two.
    EXPECT_NEAR (rate.getNormalisableRange().snapToLegalValue (0.0074f), 0.005f, 1e-7f);
    EXPECT_NEAR (rate.getNormalisableRange().snapToLegalValue (0.0076f), 0.01f, 1e-7f);
    auto& freq = host.parameter ("filter_freq");
    // 1 kHz lies a factor of 10 above the bottom of a range that spans a factor of 200, which
    // places it at 2.303 / 5.298, about 0.435.
    EXPECT_NEAR (freq.convertTo0to1 (1.0f), std::log (10.0) / std::log (200.0), 1e-6);
    EXPECT_NEAR (host.parameter ("delay").getNormalisableRange().snapToLegalValue (2.24f), 2.2f, 1e-6f);
}
} // namespace

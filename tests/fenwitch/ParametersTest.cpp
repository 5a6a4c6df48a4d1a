/*
 * Checks what a host sees of the fenwitch parameters and how values become text and typed text
 * becomes values. The tests put the real parameter layout on a bare processor, then compare it
 * with the parameter table, call the text functions directly and send typed strings through the
 * parameters' readers. Stepped parameters are given by choice index and continuous ones in their
 * own units.
 */
#include "effects/fenwitch/Parameters.h"
#include "tests/support/BareProcessor.h"
#include "tests/support/ParameterTableChecks.h"

#include <gtest/gtest.h>

namespace
{
struct Layout
{
    Layout()
    {
        auto layout = fenwitch::createParameterLayout();
        // The layout's parameters, owned here, in their order.
        processor = std::make_unique<juce::AudioProcessorValueTreeState> (dummy, nullptr, "PARAMETERS", std::move (layout));
    }

    // The id must exist in the layout: getParameter returns null for an unknown one, and the
    // result is dereferenced at once.
    juce::RangedAudioParameter& operator[] (const char* id) { return *processor->getParameter (id); }

    // Declared before the tree state, which keeps a reference to it, so that it is built first and
    // destroyed last.
    qmtest::BareProcessor dummy { "parameters" };
    std::unique_ptr<juce::AudioProcessorValueTreeState> processor;
};

TEST (FenwitchParameters, IdsNamesRangesDefaultsLabels)
{
    Layout p;
    qmtest::expectParametersFollowTable (p.dummy, fenwitch::parameterTable);
    // What each parameter shows at its default, in table order.
    const char* defaultTexts[fenwitch::numParameters] { "+9.0", "4:1", "1 ms", "1.2 s", "+3.0 dB", "Off",
                                                        "Off",  "On",  "Off",  "1 s",   "Off" };
    const auto& params = p.dummy.getParameters();
    for (size_t i = 0; i < fenwitch::numParameters; ++i)
    {
        // JUCE's array gives null for an index past its end, so a list that is too short stops at
        // the assertion below.
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getCurrentValueAsText(), defaultTexts[i]) << fenwitch::parameterTable[i].id;
        EXPECT_TRUE (param->isAutomatable());
    }
}

TEST (FenwitchParameters, ValueTexts)
{
    EXPECT_EQ (fenwitch::thresholdText (0.04f), "0.0");
    EXPECT_EQ (fenwitch::thresholdText (-2.5f), "-2.5");
    EXPECT_EQ (fenwitch::thresholdText (-0.04f), "0.0");
    EXPECT_EQ (fenwitch::makeupText (0.0f), "0.0 dB");
    EXPECT_EQ (fenwitch::makeupText (-1.5f), "-1.5 dB");
    EXPECT_EQ (fenwitch::fadeRateText (59.5f), "60 s");
    // An index outside the choices still gives a text: 7 reads like ratio choice 2, "10:1".
    EXPECT_EQ (fenwitch::ratioText (7), "10:1");
    EXPECT_EQ (fenwitch::releaseText (-1), "0.1 s");
}

// Typed text through each parameter's own reader, from a given starting value.
TEST (FenwitchParameters, TypedTexts)
{
    struct Case
    {
        const char* id;
        float start;
        const char* typed;
        const char* shows;
    };
    // Stepped values snap by ratio, not by difference: "2 msec" is a factor 1.5 from 3 ms but 2
    // from 1 ms, so it shows "3 ms". A bare release number is read by its size, 400 as
    // milliseconds and 2 as seconds. Unreadable text leaves a stepped parameter or switch at its
    // start, while makeup goes to its default of +3.0 dB.
    const Case cases[] = {
        { "ratio", 0, "10:1", "10:1" },         { "ratio", 0, "3", "4:1" },           { "ratio", 2, "abc", "10:1" },
        { "ratio", 2, "-4", "10:1" },           { "attack", 0, "0.003 s", "3 ms" },   { "attack", 5, "0.5", "0.3 ms" },
        { "attack", 0, "2 msec", "3 ms" },      { "attack", 4, "xyz", "10 ms" },      { "release", 0, "AUTO", "Auto" },
        { "release", 0, "a", "Auto" },          { "release", 0, "auto.", "Auto" },    { "release", 4, "400 ms", "0.3 s" },
        { "release", 4, "400", "0.3 s" },       { "release", 0, "2", "1.2 s" },       { "release", 2, "?", "0.6 s" },
        { "sc_hpf", 0, "0.1k", "90 Hz" },       { "sc_hpf", 3, "Off", "Off" },        { "sc_hpf", 3, "0", "Off" },
        { "sc_hpf", 3, "none", "Off" },         { "sc_hpf", 3, "-5", "Off" },         { "sc_hpf", 0, "130hz", "130 Hz" },
        { "sc_hpf", 2, "zzz", "90 Hz" },        { "threshold", 0, "\xe2\x88\x92" "3,26", "-3.3" },
        { "threshold", 0, "", "+9.0" },         { "threshold", 0, "99", "+15.0" },    { "makeup", 0, "-1.54 dB", "-1.5 dB" },
        { "makeup", 0, "x", "+3.0 dB" },        { "fade_rate", 5, "2 min", "60 s" },  { "fade_rate", 5, "500ms", "1 s" },
        { "fade_rate", 5, "45.5", "46 s" },     { "autofade", 0, "fade out", "On" },  { "autofade", 1, "fade in", "Off" },
        { "autofade", 0, "On", "On" },          { "autofade", 0, "out", "On" },       { "autofade", 1, "in", "Off" },
        { "power", 1, "Bypassed", "Off" },      { "power", 0, "yes", "On" },          { "power", 1, "maybe", "On" },
        { "power", 0, "maybe", "Off" },         { "analog", 0, "enabled", "On" },     { "analog", 1, "maybe", "On" },
        { "ext_sc", 0, "external", "On" },      { "ext_sc", 1, "internal", "Off" },   { "ext_sc", 1, "maybe", "On" },
    };
    for (const auto& c : cases)
    {
        Layout p;
        auto& param = p[c.id];
        param.setValueNotifyingHost (param.convertTo0to1 (c.start));
        // The UTF-8 wrapper is needed for the typographic minus sign in one case, which is not
        // ASCII.
        param.setValueNotifyingHost (param.getValueForText (juce::CharPointer_UTF8 (c.typed)));
        EXPECT_EQ (param.getCurrentValueAsText(), c.shows) << c.id << " \"" << c.typed << "\"";
    }
}

TEST (FenwitchParameters, NearestInLogDomainPrefersTheFirstOnATie)
{
    // The result is an index. 2 lies a factor of two from both 1 and 4, so the order of the list
    // decides; by plain difference 1 would win in either order.
    EXPECT_EQ (fenwitch::nearestInLogDomain (2.0, { 1.0, 4.0 }), 0);
    EXPECT_EQ (fenwitch::nearestInLogDomain (2.0, { 4.0, 1.0 }), 0);
    EXPECT_EQ (fenwitch::nearestInLogDomain (0.0, { 2.0, 4.0 }), 0);
    EXPECT_EQ (fenwitch::nearestInLogDomain (1e9, { 2.0, 4.0 }), 1);
}
} // namespace

#include "effects/fenwitch/Parameters.h"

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

    juce::RangedAudioParameter& operator[] (const char* id) { return *processor->getParameter (id); }

    struct Dummy : juce::AudioProcessor
    {
        const juce::String getName() const override { return "x"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    } dummy;
    std::unique_ptr<juce::AudioProcessorValueTreeState> processor;
};

TEST (FenwitchParameters, IdsNamesRangesDefaultsLabels)
{
    Layout p;
    const auto& params = p.dummy.getParameters();
    ASSERT_EQ (params.size(), 11);
    struct Row
    {
        const char *id, *name;
        float minimum, maximum, def;
        const char *label, *defaultText;
    };
    const Row rows[] = {
        { "threshold", "Threshold", -15, 15, 9, "", "+9.0" },        { "ratio", "Ratio", 0, 2, 1, "", "4:1" },
        { "attack", "Attack", 0, 5, 2, "", "1 ms" },                 { "release", "Release", 0, 4, 3, "", "1.2 s" },
        { "makeup", "Makeup", -5, 15, 3, "dB", "+3.0 dB" },          { "sc_hpf", "Sidechain HPF", 0, 4, 0, "", "Off" },
        { "analog", "Analog", 0, 1, 0, "", "Off" },                  { "power", "Power", 0, 1, 1, "", "On" },
        { "autofade", "Autofade", 0, 1, 0, "", "Off" },              { "fade_rate", "Fade Rate", 1, 60, 1, "s", "1 s" },
        { "ext_sc", "External Sidechain", 0, 1, 0, "", "Off" },
    };
    for (int i = 0; i < 11; ++i)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (param, nullptr);
        const auto& r = rows[i];
        EXPECT_EQ (param->getParameterID(), r.id);
        EXPECT_EQ (param->getParameterID(), juce::String (fenwitch::parameterIds[(size_t) i]));
        EXPECT_EQ (param->getName (100), r.name);
        EXPECT_EQ (param->getNormalisableRange().start, r.minimum) << r.id;
        EXPECT_EQ (param->getNormalisableRange().end, r.maximum) << r.id;
        EXPECT_FLOAT_EQ (param->convertFrom0to1 (param->getDefaultValue()), r.def) << r.id;
        EXPECT_EQ (param->getLabel(), r.label) << r.id;
        EXPECT_EQ (param->getCurrentValueAsText(), r.defaultText) << r.id;
        EXPECT_EQ (param->getVersionHint(), 1);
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
        param.setValueNotifyingHost (param.getValueForText (juce::CharPointer_UTF8 (c.typed)));
        EXPECT_EQ (param.getCurrentValueAsText(), c.shows) << c.id << " \"" << c.typed << "\"";
    }
}

TEST (FenwitchParameters, NearestInLogDomainPrefersTheFirstOnATie)
{
    EXPECT_EQ (fenwitch::nearestInLogDomain (2.0, { 1.0, 4.0 }), 0);
    EXPECT_EQ (fenwitch::nearestInLogDomain (2.0, { 4.0, 1.0 }), 0);
    EXPECT_EQ (fenwitch::nearestInLogDomain (0.0, { 2.0, 4.0 }), 0);
    EXPECT_EQ (fenwitch::nearestInLogDomain (1e9, { 2.0, 4.0 }), 1);
}
} // namespace

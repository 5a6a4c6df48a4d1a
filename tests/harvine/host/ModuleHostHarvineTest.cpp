// The Harvine equalizer's own cases in the module test host: parameters and typed texts of both
// builds, programs from a host thread, the state with the linked right values, crafted and
// damaged states, power and bypass, and every program on an impulse and on noise.
#include "effects/harvine/FactoryPresets.h"
#include "effects/harvine/ParameterTable.h"
#include "effects/harvine/Parameters.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>

namespace
{
using namespace qmtest;

// Derives the texts a host should see from the parameter table and the factory presets, then hands
// them to shared helpers that compare them with each plugin instance. One list of expected rows
// serves both builds, the mono one being checked against its leading part only. The width of the
// main input bus tells the builds apart: it decides how many rows count and whether the right
// channel's entries and the link are expected in the state. The damaged-state cases reuse the
// plugin and block that the round trip leaves behind.
bool isStereo (juce::AudioPluginInstance& plugin) { return plugin.getMainBusNumInputChannels() == 2; }

// The host's view of every row of the parameter table.
std::vector<ParameterRow> parameterRows (std::deque<std::string>& texts)
{
    // The returned pointer stays valid because a deque never moves its elements when it grows at
    // the end; a vector would move short strings and leave earlier pointers dangling.
    auto keep = [&texts] (const juce::String& s) { return texts.emplace_back (s.toStdString()).c_str(); };
    std::vector<ParameterRow> rows;
    for (const auto& row : harvine::parameterTable)
    {
        const juce::String id (row.id);
        // Zero steps is kept for the continuous rows; only the toggle and choice branches
        // overwrite it.
        ParameterRow r { row.id, row.name, "", "", "", 0, row.label };
        if (row.kind == harvine::Kind::toggle)
        {
            r.defaultText = row.defaultValue > 0.5f ? "On" : "Off";
            r.lowText = "Off";
            r.highText = "On";
            r.steps = 2;
        }
        else if (row.kind == harvine::Kind::choice)
        {
            // The digit after the first letter is the band, counted from 1, so "b6_type" gives
            // index 5. A right channel id such as "r2_freq" has its digit in the same place.
            const int band = id.substring (1, 2).getIntValue() - 1;
            const auto choices = harvine::bandTypeChoices (band);
            // The choices differ by band, and the default value is an index into this band's own
            // list.
            r.defaultText = keep (choices[(int) row.defaultValue]);
            r.lowText = keep (choices[0]);
            r.highText = keep (choices[choices.size() - 1]);
            r.steps = choices.size();
        }
        else if (juce::String (row.label) == "Hz")
        {
            r.defaultText = keep (harvine::freqToText (row.defaultValue));
            r.lowText = "16 Hz";
            r.highText = "21357 Hz";
        }
        else if (id.endsWith ("_q"))
        {
            // The defaults' types: band 1 a low cut, band 6 a high shelf (kept within 1/sqrt 2 .. sqrt 2).
            const bool shelf = id.substring (1, 2) == "1" || id.substring (1, 2) == "6";
            // Bands 1 and 6 stop at 0.707 and 1.414, the others at 0.26 and 6.50. The typed texts
            // below meet the same limits: 0.3 on b6_q gives 0.707, 0.1 on b2_q gives 0.26.
            r.defaultText = keep (harvine::qToText (row.defaultValue));
            r.lowText = shelf ? "0.707" : "0.26";
            r.highText = shelf ? "1.414" : "6.50";
        }
        else
        {
            // What is left is in decibels, and the minimum tells band gains (-18 to +18) from
            // output levels (-24 to +12). The exact comparison works because -18 has an exact
            // float value.
            const bool gain = row.minimum == -18.0f;
            r.defaultText = "0.0 dB";
            r.lowText = gain ? "-18.0 dB" : "-24.0 dB";
            r.highText = gain ? "+18.0 dB" : "+12.0 dB";
        }
        rows.push_back (r);
    }
    return rows;
}

TEST (ModuleHostHarvine, ParametersIdsNamesRangesDefaultsAndTexts)
{
    // Declared before the rows, so it is destroyed after them and outlives the pointers they hold.
    std::deque<std::string> texts;
    const auto rows = parameterRows (texts);
    // The order matters for output: each "0" between the mute words moves the value off -24 dB, so
    // the next word has to bring it back by itself. For frequencies, a bare 15 lies below the 16
    // Hz floor and is expected as 15000 Hz, while 16 stays 16 Hz and "15hz", with its unit, is
    // held at 16 Hz.
    const std::vector<std::array<const char*, 3>> typed {
        { "b6_type", "lp", "High Cut" },     { "b6_type", "peak", "Bell" },      { "b6_type", "low-pass", "High Cut" },
        { "b3_type", "lp", "Bell" },         { "b4_type", "1", "High Shelf" },   { "b4_type", "2", "High Shelf" },
        { "b4_type", "bell", "Bell" },       { "b4_type", "Hi-Shelf", "High Shelf" }, { "b1_type", "high cut", "Low Cut" },
        { "b1_type", "bell", "Bell" },       { "b1_type", "2", "Low Cut" },      { "b2_freq", "2k", "2000 Hz" },
        { "b2_freq", "2,5 kHz", "2500 Hz" }, { "b2_freq", "15", "15000 Hz" },    { "b2_freq", "16", "16 Hz" },
        { "b2_freq", "10 Hz", "16 Hz" },     { "b2_freq", "15hz", "16 Hz" },     { "b2_freq", "1,5k", "1500 Hz" },
        { "b2_freq", "40000", "21357 Hz" },  { "b2_freq", "abc", "92 Hz" },      { "b2_q", "0.707", "0.707" },
        { "b2_q", "1.41", "1.41" },          { "b2_q", "0.1", "0.26" },          { "b6_type", "hs", "High Shelf" },
        { "b6_q", "0.3", "0.707" },          { "b6_q", "3", "1.414" },           { "output", "-inf", "-24.0 dB" },
        { "output", "0", "0.0 dB" },         { "output", "Mute", "-24.0 dB" },   { "output", "0", "0.0 dB" },
        { "output", "off.", "-24.0 dB" },    { "output", "0", "0.0 dB" },        { "output", "Muted.", "-24.0 dB" },
        { "output", "-30", "-24.0 dB" },     { "output", "20", "+12.0 dB" },     { "output", "abc", "0.0 dB" },
        { "b3_gain", "0.04", "0.0 dB" },     { "b3_gain", "0.05", "+0.1 dB" },   { "b3_gain", "-0.06", "-0.1 dB" },
        { "b1_on", "Enabled", "On" },        { "b1_on", "0", "Off" },            { "b1_on", "1", "On" },
        { "b1_on", "off", "Off" },           { "b1_on", "yes.", "On" },          { "b1_on", "perhaps", "On" },
        { "right_out", "Mute", "-24.0 dB" },
    };
    forEachModule ("harvine", 2,
                   [&] (const ModuleInfo&, juce::AudioPluginInstance& plugin)
                   {
                       // Only a pointer and a count are passed, so the table needs at least 65
                       // rows, with the mono build's 33 first and in the same order.
                       expectParameterRows (plugin, rows.data(), isStereo (plugin) ? 65 : 33);
                       expectTypedTexts (plugin, typed);
                       EXPECT_EQ (plugin.getLatencySamples(), 0);
                       EXPECT_EQ (plugin.getTailLengthSeconds(), 0.0);
                   });
}

TEST (ModuleHostHarvine, ProgramsFromAHostThread)
{
    forEachModule ("harvine", 2,
                   [] (const ModuleInfo&, juce::AudioPluginInstance& plugin)
                   {
                       expectProgramsFromHostThread (plugin, presetNames (harvine::factoryPresets()), { { "analyzer", 1.0f, 1.0 } }, true,
                                                     [&plugin] (const juce::XmlElement& state, int program)
                                                     {
                                                         // Bands count from 0 here and from 1 in the ids:
                                                         // bands[1] is b2.
                                                         const auto& c = harvine::factoryPresets()[(size_t) program].channel;
                                                         expectEntries (state, { { "b2_freq", c.bands[1].freq }, { "output", c.output } });
                                                         // A program describes one channel; the stereo build
                                                         // is expected to give its values to the right side
                                                         // too and to switch the link on.
                                                         if (isStereo (plugin))
                                                             expectEntries (state, { { "r2_freq", c.bands[1].freq }, { "link", 1.0 } });
                                                     });
                   });
}

TEST (ModuleHostHarvine, StateRoundTripRestoresAndDamagedBlocksAreIgnored)
{
    for (const auto* info : modulesOf ("harvine"))
    {
        SCOPED_TRACE (info->name);
        auto trip = expectStateRoundTrip (*info, { 4, "b3_gain", 0.75f }, "HarvineState",
                                          { "version", "program", "presetName", "userPreset" });
        // The calls below dereference this plugin, so a null pointer has to end the test here.
        ASSERT_NE (trip.second, nullptr);
        // Values out of range are expected at the nearest limit: program 20 comes back as 15 and
        // -2 as 0, uiScale 0.25 as 0.5 and 3 as 2.0.
        expectRestoreTable (*trip.second, "HarvineState",
                            { { "program=\"20\"", "15", "" }, { "program=\"-2\" uiScale=\"0.25\"", "0", "0.5" }, { "uiScale=\"3\"", "0", "2.0" } },
                            "b3_gain");
        expectDamagedBlocksIgnored (*trip.second, trip.block, "UmbrelState");
    }
}

TEST (ModuleHostHarvine, PowerOffAndBypassGiveTheInput)
{
    for (const auto* info : modulesOf ("harvine"))
    {
        SCOPED_TRACE (info->name);
        // The equalizer reports no latency, so the delayed input is here the input itself.
        expectPowerAndBypassGiveTheDelayedInput (*info, 48000.0, 480, 0, 1);
    }
}

TEST (ModuleHostHarvine, EveryProgramOnImpulseAndNoise)
{
    // An equalizer passes an impulse at about unity and keeps noise within a few dB of its level.
    expectEveryProgramOnImpulseAndNoise ("harvine", presetNames (harvine::factoryPresets()), { 0.1, 2.0, -22.0, -8.0, 1.0 });
}
} // namespace

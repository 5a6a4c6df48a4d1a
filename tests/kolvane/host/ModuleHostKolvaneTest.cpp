// The Kolvane dynamic equalizer's own cases in the module test host: parameters and typed texts,
// programs chosen from a host thread, the state block, the sidechain bus as a host sees it, and the
// editor's size.
#include "effects/kolvane/FactoryPresets.h"
#include "effects/kolvane/Parameters.h"
#include "effects/kolvane/PresetFiles.h"
#include "framework/ChannelLayout.h"
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/SwitchLevels.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

namespace
{
using namespace qmtest;

// Each test loops over this list, so an empty one would let the loops pass without checking a
// thing; the parameter test's assertion of exactly two modules guards against that. One of the two
// is a mono build, which is why the tests branch on the main bus's channel count.
std::vector<const ModuleInfo*> kolvaneModules() { return modulesOf ("kolvane"); }

/** The rows a host should see, made from the parameter table (the texts themselves are checked in
    the parameter tests; here they must arrive through the VST3 wrapper unchanged). */
struct Rows
{
    // Works in two passes: `add` first fills `texts` for every parameter, then the rows are built
    // from `c_str()` pointers into it. The passes must not be merged, since a later push_back
    // could reallocate `texts` and move the strings that earlier rows point to. For the same
    // reason the object has to outlive any use of `rows`.
    explicit Rows (int count)
    {
        for (int i = 0; i < count; ++i)
            add (i);
        // Every parameter takes six consecutive strings, so `i / 6` is its index: at i = 12 the
        // row belongs to parameter 2 and takes `steps[2]`. The step count sits between the high
        // text and the label, although the label comes straight after the high text in `texts`.
        for (size_t i = 0; i < texts.size(); i += 6)
            rows.push_back ({ texts[i].c_str(), texts[i + 1].c_str(), texts[i + 2].c_str(), texts[i + 3].c_str(),
                              texts[i + 4].c_str(), steps[i / 6], texts[i + 5].c_str() });
    }

    // Chooses the expected texts by the part of the id after its first underscore, so
    // "band1_sc_mode" and "band6_sc_mode" share one branch through "sc_mode". An id without an
    // underscore, such as "power" or "mix", gives an empty field and has to be matched by its
    // whole id.
    void add (int index)
    {
        using namespace kolvane;
        const auto id = paramIdForIndex (index);
        const auto field = id.fromFirstOccurrenceOf ("_", false, false);
        const float def = defaultValueForIndex (index);
        juce::String low, high, shown, label;
        // Stays 0 for the continuous parameters; the branches with a fixed list of choices set it
        // to the number of those choices.
        int count = 0;
        if (field == "on" || field == "solo" || id == "power")
        {
            low = "Off", high = "On", shown = def > 0.5f ? "On" : "Off", count = 2;
        }
        else if (field == "slope")
        {
            // The slope's default is a choice index from 0 to 3, hence the cast before its text is
            // looked up.
            low = slopeText (0), high = slopeText (3), shown = slopeText ((int) def), count = 4;
        }
        else if (field == "freq")
        {
            low = frequencyText (16), high = frequencyText (21000), shown = frequencyText (def), label = "Hz";
        }
        else if (field == "q")
        {
            low = qText (0.4f), high = qText (60), shown = qText (def);
        }
        else if (field == "gain" || field == "range" || id == "output_gain")
        {
            low = decibelText (-18), high = decibelText (18), shown = decibelText (def), label = "dB";
        }
        else if (field == "threshold")
        {
            low = decibelText (-60), high = decibelText (0), shown = decibelText (def), label = "dB";
        }
        else if (field == "attack" || field == "release")
        {
            // Attack and release share the branch but not the range: 0.5 to 500 ms against 5 to
            // 5000 ms.
            const bool attack = field == "attack";
            low = msText (attack ? 0.5f : 5.0f), high = msText (attack ? 500.0f : 5000.0f), shown = msText (def), label = "ms";
        }
        else if (field == "type")
        {
            // From this branch down the default text is written out instead of being derived from
            // `def`. A changed default in the parameter table therefore fails the test here, while
            // in the branches above the expectation would follow the table.
            low = bandTypeText (0), high = bandTypeText (2), shown = bandTypeText (1), count = 3;
        }
        else if (field == "sc_source")
        {
            low = sidechainSourceText (0), high = sidechainSourceText (1), shown = low, count = 2;
        }
        else if (field == "sc_mode")
        {
            low = sidechainModeText (0), high = sidechainModeText (1), shown = low, count = 2;
        }
        else if (id == "release_mode")
        {
            // Has to come before the final else: the field of "release_mode" is plain "mode", the
            // same as that of a band's channel mode.
            low = releaseModeText (0), high = releaseModeText (1), shown = low, count = 2;
        }
        else if (id == "mix")
        {
            low = percentText (0), high = percentText (100), shown = high, label = "%";
        }
        else
        {
            // Takes whatever no earlier branch matched, which is meant for the channel modes of
            // bands and cuts. A new kind of parameter needs its own branch above, or it will be
            // expected to read like a three-way channel mode.
            low = channelModeText (0), high = channelModeText (2), shown = low, count = 3;
        }
        // This order is the layout the constructor unpacks by offset, so the two must change
        // together.
        for (const auto& s : { id, paramNameForIndex (index), shown, low, high, label })
            texts.push_back (s.toStdString());
        steps.push_back (count);
    }

    std::vector<std::string> texts;
    std::vector<int> steps;
    std::vector<ParameterRow> rows;
};

TEST (ModuleHostKolvane, ParametersIdsNamesRangesDefaultsAndTexts)
{
    // Each entry is an id, the text typed and the text expected back. Numbers beyond a range end
    // at its limit: "25000" gives 21.00 kHz, "+25" gives 18.0 dB, and "2 s" becomes 2000 ms and
    // stops at 500.00 ms. A slope of "15" goes to the 12 dB/Oct step, and "49.5" shows as 50 %
    // because the text has no decimals.
    const std::vector<std::array<const char*, 3>> typed {
        { "band1_freq", "1.5k", "1500 Hz" },       { "band1_freq", "25000", "21.00 kHz" },  { "band2_q", "10.04", "10.0" },
        { "band3_gain", "+25", "18.0 dB" },        { "band3_threshold", "-75", "-60.0 dB" }, { "band4_attack", "2 s", "500.00 ms" },
        { "band4_release", "0.2s", "200.00 ms" },  { "hpf_slope", "15", "12 dB/Oct" },      { "band5_type", "LS", "Low Shelf" },
        { "band5_sc_mode", "full band", "Wide" },  { "release_mode", "fixed", "Manual" },   { "mix", "49.5", "50 %" },
        { "hpf_on", "Enabled.", "On" },            { "power", "BYPASS", "Off" },           { "band6_mode", "S", "Side" },
        { "lpf_freq", "fast", "17.50 kHz" },
    };
    const auto modules = kolvaneModules();
    ASSERT_EQ (modules.size(), 2u);
    for (const auto* info : modules)
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getName(), info->name);
        EXPECT_EQ (plugin->getLatencySamples(), 0);
        EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (plugin->acceptsMidi());
        // `Rows` counts up from index 0, so the mono build's parameters must be the first ones of
        // the full table, in the same order.
        const int count = plugin->getMainBusNumInputChannels() == 1 ? kolvane::numMonoParameters : kolvane::numParameters;
        const Rows rows (count);
        expectParameterRows (*plugin, rows.rows.data(), count);
        expectTypedTexts (*plugin, typed);
    }
}

TEST (ModuleHostKolvane, ProgramsFromAHostThread)
{
    for (const auto* info : kolvaneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 16);
        const bool mono = plugin->getMainBusNumInputChannels() == 1;
        // Power is moved to off before any program is chosen, so a program that switched it on
        // would be caught by the check in the loop.
        parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        for (int i = 15; i >= 0; --i)
        {
            const auto& preset = kolvane::factoryPresets()[(size_t) i];
            const auto state = chooseProgramFromHostThread (*plugin, i, preset.name);
            ASSERT_NE (state, nullptr);
            EXPECT_EQ (paramEntry (*state, "power")->getDoubleAttribute ("value"), 0.0) << "programs leave power alone";
            EXPECT_NEAR (paramEntry (*state, "output_gain")->getDoubleAttribute ("value"), preset.settings.output, 1e-4);
            EXPECT_NEAR (paramEntry (*state, "band6_freq")->getDoubleAttribute ("value"), preset.settings.bands[5].freq, 1e-3);
            // A mono signal has no side, so a band 6 that the program has on in mode 2 is expected
            // on (1.0) in the stereo build and off (0.0) in the mono one. In the other modes both
            // builds follow the program.
            const bool sideBand = preset.settings.bands[5].mode == 2;
            EXPECT_EQ (paramEntry (*state, "band6_on")->getDoubleAttribute ("value"),
                       preset.settings.bands[5].on && ! (mono && sideBand) ? 1.0 : 0.0);
        }
    }
}

TEST (ModuleHostKolvane, StateBlockRoundTripsRestoresAndIgnoresDamage)
{
    for (const auto* info : kolvaneModules())
    {
        SCOPED_TRACE (info->name);
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (11);
        // The program's arrival is awaited before the gain is edited; an edit made sooner could be
        // overwritten by the program's own values.
        ASSERT_TRUE (pumpUntil ([&] { return moduleState (*a)->getIntAttribute ("program") == 11; }));
        // The value is normalised: on a straight -18 to 18 dB scale 0.75 is -18 + 0.75 * 36 = 9
        // dB, which is why the wait below looks for more than 8.0.
        parameter (*a, "band4_gain")->setValueNotifyingHost (0.75f);
        ASSERT_TRUE (pumpUntil ([&] { return paramEntry (*moduleState (*a), "band4_gain")->getDoubleAttribute ("value") > 8.0; }));
        const auto block = moduleBlock (*a);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getTagName(), "KolvaneState");
        // Pins the exact set and order of the root's attributes. `uiScale` is not among them at
        // this point, so adding an attribute that is always written means extending this list.
        const juce::StringArray order { "version", "program", "presetName", "userPreset" };
        ASSERT_EQ (state->getNumAttributes(), order.size());
        for (int i = 0; i < order.size(); ++i)
            EXPECT_EQ (state->getAttributeName (i), order[i]);
        ASSERT_EQ (state->getNumChildElements(), 3);
        EXPECT_EQ (state->getChildElement (0)->getTagName(), "Analyzer");
        EXPECT_EQ (state->getChildElement (1)->getTagName(), "Loaded");
        EXPECT_EQ (state->getChildElement (2)->getTagName(), "PARAMETERS");

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        ASSERT_TRUE (pumpUntil ([&] { return b->getCurrentProgram() == 11; }));
        // A second instance that has seen nothing but the block must show the edited gain, not the
        // one program 11 brings. Comparing the displayed texts keeps float rounding out of the
        // check.
        EXPECT_EQ (parameter (*b, "band4_gain")->getCurrentValueAsText(), parameter (*a, "band4_gain")->getCurrentValueAsText());

        // Each row holds the attributes restored, then the program and the editor scale expected.
        // Program 40 is held to 15, the last of the 16, and -3 to 0; scales of 3 and 0.1 are held
        // to 2.0 and 0.5. A negative scale is expected to leave no scale at all, while the program
        // beside it is still taken.
        expectRestoreTable (*b, "KolvaneState",
                            { { "program=\"40\" uiScale=\"3\"", "15", "2.0" },
                              { "program=\"-3\" uiScale=\"0.1\"", "0", "0.5" },
                              { "program=\"7\" uiScale=\"-1\"", "7", "" } });
        // The last argument is a root tag other than this module's "KolvaneState".
        expectDamagedBlocksIgnored (*b, block, "FenwitchState");
    }
}

// A user preset's name and flag live in the host state: a temporary config home holds the file,
// and a state naming it comes back named and flagged.
TEST (ModuleHostKolvane, UserPresetNameAndFlagThroughTheState)
{
    // Starts from an empty config home so that no preset file from an earlier test takes part; the
    // call at the end keeps this test's file from reaching later ones.
    qmtest::clearConfigHome();
    ASSERT_TRUE (kolvane::writePresetFile ("Bright Room", kolvane::factoryPresets()[7].settings));
    ASSERT_TRUE (kolvane::presetStore().fileForName ("Bright Room").existsAsFile());
    for (const auto* info : kolvaneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        // A minimal state made by hand: it has the four root attributes but none of the child
        // elements a saved state carries, and the name and flag must still come through.
        juce::XmlElement state ("KolvaneState");
        state.setAttribute ("version", 1);
        state.setAttribute ("program", 7);
        state.setAttribute ("presetName", "Bright Room");
        state.setAttribute ("userPreset", "1");
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        restoreModuleBlock (*plugin, block);
        const auto back = moduleState (*plugin);
        EXPECT_EQ (back->getStringAttribute ("presetName"), "Bright Room");
        EXPECT_EQ (back->getStringAttribute ("userPreset"), "1");
    }
    qmtest::clearConfigHome();
}

/** Runs band 1 (60 Hz, Q 0.8, range -18 at -30 dB, 1/150 ms Manual, External, Wide) on a -30 dBFS
    60 Hz programme with a 0 dBFS key on the sidechain channels; returns the band's change (dB) as
    the output's 60 Hz level shows it. */
double duckingThroughTheBus (juce::AudioPluginInstance& plugin, juce::AudioChannelSet key)
{
    const int n = plugin.getMainBusNumInputChannels();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (qmfx::channelSetOf (n));
    // With a disabled set the bus stays in the layout but has no channels, so the buffer below has
    // no key channels to fill.
    layout.inputBuses.add (key);
    layout.outputBuses.add (qmfx::channelSetOf (n));
    // JUCE allows a change of bus layout only while the processor is not prepared, hence release,
    // set the layout, then prepare.
    plugin.releaseResources();
    EXPECT_TRUE (plugin.setBusesLayout (layout));
    plugin.prepareToPlay (48000.0, 512);
    for (const auto& [field, value] : { std::pair { "freq", 60.0f }, { "q", 0.8f }, { "range", -18.0f }, { "threshold", -30.0f },
                                        { "attack", 1.0f }, { "release", 150.0f }, { "sc_source", 1.0f }, { "sc_mode", 1.0f } })
    {
        auto* hosted = parameter (plugin, kolvane::bandParamId (1, field));
        // Going through the parameter's own text conversion lets the list above use plain units,
        // without knowing how each range maps to 0..1.
        hosted->setValueNotifyingHost (hosted->getValueForText (juce::String (value)));
    }
    parameter (plugin, "release_mode")->setValueNotifyingHost (1.0f);
    // JUCE passes inputs and outputs in one buffer, so it needs the larger of the two totals. A
    // stereo build with a key has 4 inputs and 2 outputs and gets 4 channels, the key in channels
    // 2 and 3.
    const int total = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (total, 512);
    juce::MidiBuffer midi;
    double in = 0.0, out = 0.0;
    for (int block = 0; block < 120; ++block)
    {
        buffer.clear();
        for (int i = 0; i < 512; ++i)
        {
            // Time runs on from the first block, so the tones keep their phase across block
            // borders and no jump there disturbs the detector.
            const double t = (block * 512 + i) / 48000.0;
            // The programme's peak of 0.0316 is 10^(-30/20), that is -30 dBFS, right at the band's
            // threshold.
            for (int ch = 0; ch < n; ++ch)
                buffer.setSample (ch, i, (float) (0.0316227766 * std::sin (2 * M_PI * 60.0 * t)));
            for (int ch = n; ch < total; ++ch)
                buffer.setSample (ch, i, (float) std::sin (2 * M_PI * 100.0 * t));
        }
        // The input level has to be read first, because processBlock writes its output over the
        // same channels.
        const double blockIn = buffer.getRMSLevel (0, 0, 512);
        plugin.processBlock (buffer, midi);
        // The first 100 blocks, about 1.07 s, let the detector and the 150 ms release settle; the
        // last 20 are measured. One block holds only 0.64 of a 60 Hz cycle, so its level depends
        // on the phase, but both sums run over the same blocks and the effect largely cancels in
        // the ratio.
        if (block >= 100)
        {
            in += blockIn;
            out += buffer.getRMSLevel (0, 0, 512);
        }
    }
    // Negative when the band ducks: an output at 0.15 of the input gives about -16.5 dB.
    return 20.0 * std::log10 (out / in);
}

// The "Sidechain" bus: off by default, only the main input's set accepted; a 0 dBFS key ducks the
// band by about 16.5 dB; with the bus off the band's internal key gives about 4.3 dB.
TEST (ModuleHostKolvane, SidechainBusThroughTheHost)
{
    for (const auto* info : kolvaneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getBusCount (true), 2);
        EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Sidechain");
        EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled());
        const int n = plugin->getMainBusNumInputChannels();
        juce::AudioProcessor::BusesLayout other;
        other.inputBuses.add (qmfx::channelSetOf (n));
        // `3 - n` turns 1 into 2 and 2 into 1, so the key always gets the set the main input does
        // not have.
        other.inputBuses.add (qmfx::channelSetOf (3 - n));
        other.outputBuses.add (qmfx::channelSetOf (n));
        EXPECT_FALSE (plugin->checkBusesLayoutSupported (other)) << "a key of the other set is refused";

        EXPECT_NEAR (duckingThroughTheBus (*plugin, qmfx::channelSetOf (n)), -16.5, 0.5);
        // A new instance keeps the keyed run's filter and detector state out of the second
        // measurement.
        auto fresh = instantiate (*info);
        ASSERT_NE (fresh, nullptr);
        // The helper still selects the external source here, so this run checks what a band does
        // when it asks for a key and the bus is off.
        const double internal = duckingThroughTheBus (*fresh, juce::AudioChannelSet::disabled());
        if (n == 2)
        {
            EXPECT_NEAR (internal, -4.3, 0.5);
        }
        else
        {
            // The mono build's internal key is the sample itself, 3 dB below the stereo mid key.
            EXPECT_GT (internal, -4.3);
            EXPECT_LT (internal, -2.0);
        }
    }
}

TEST (ModuleHostKolvane, NoBlockAllocatesOrLocksBeyondTheHostsOwnWithTheSidechain)
{
    for (const auto* info : kolvaneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        const int n = plugin->getMainBusNumInputChannels();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (qmfx::channelSetOf (n));
        layout.inputBuses.add (qmfx::channelSetOf (n));
        layout.outputBuses.add (qmfx::channelSetOf (n));
        plugin->releaseResources();
        ASSERT_TRUE (plugin->setBusesLayout (layout));
        plugin->setCurrentProgram (12);
        // The program has to be in place before blocks are counted, or the work of loading it
        // could fall into the measured stretch.
        ASSERT_TRUE (pumpUntil ([&] { return moduleState (*plugin)->getIntAttribute ("program") == 12; }));
        // The hosting side has its own per-block allocations: the first block sets the baseline,
        // and no block with the ducking bands and the key may add to it.
        expectBlocksAddNoAllocations (*plugin, 16);
    }
}

// The editor opens at 0.69 of 1400 x 780 on a fresh config home and resizes within half and twice
// the design size, keeping the scale.
TEST (ModuleHostKolvane, ATransportStopLeavesNoRinging)
{
    for (const auto* info : kolvaneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        // A narrow, loud low bell rings for a long time after its input stops.
        for (const auto& [id, text] : { std::pair { "band1_freq", "40" }, std::pair { "band1_gain", "18" }, std::pair { "band1_q", "10" } })
        {
            auto* p = parameter (*plugin, id);
            ASSERT_NE (p, nullptr) << id;
            p->setValueNotifyingHost (p->getValueForText (text));
        }
        // Compared with exactly 0.0f, not with a small limit: filter state that survived the stop
        // would show as a nonzero sample, however quiet.
        EXPECT_EQ (peakAfterStop (*plugin, noiseAt (-12.0, 24000, 3), 24000, 512), 0.0f);
    }
}

// Power, host bypass and the stepped changes of the signal path (a solo, a band's type, mode and
// on, a cut's slope, mode and on, a detector's key), each made on a steady tone and undone half a second later, at 32- and
// 512-sample host blocks: no click above 3 kHz, no burst over the levels around the change.
TEST (ModuleHostKolvane, SwitchesAndSteppedChangesWithoutClicksOrBursts)
{
    // One switch under test: `before` is the value the run starts and ends with, `after` the one
    // held in between.
    struct Row
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> setUp; // typed texts before the run
        const char* id;                                          // nullptr: the host's bypass
        float before, after;                                     // normalised values
    };
    // The band is given a real boost because changing the type or mode of a flat band, or
    // switching it off, would leave the signal as it was and prove nothing.
    const std::vector<std::pair<const char*, const char*>> boostedBand { { "band2_freq", "150" }, { "band2_gain", "9" }, { "band2_q", "1" } };
    const std::vector<std::pair<const char*, const char*>> highPass { { "hpf_on", "On" }, { "hpf_freq", "150" } };
    // A low threshold and a range of -12 dB keep the band working on the tone, so that a change of
    // its key can be heard in the output.
    const std::vector<std::pair<const char*, const char*>> dynamicBand { { "band2_freq", "150" }, { "band2_range", "-12" }, { "band2_threshold", "-40" } };
    // The values are normalised positions among the choices: 0.5 to 0 for the band type goes from
    // the middle one of three to the first, 1.0 for the slope is the last of four, and 0.5 for the
    // high-pass mode is the second of three.
    const Row rows[] = {
        { "power", {}, "power", 1.0f, 0.0f },
        { "host bypass", {}, nullptr, 0.0f, 1.0f },
        { "band solo", {}, "band4_solo", 0.0f, 1.0f },
        { "high-pass solo", highPass, "hpf_solo", 0.0f, 1.0f },
        { "band type", boostedBand, "band2_type", 0.5f, 0.0f },
        { "band mode", boostedBand, "band2_mode", 0.0f, 1.0f },
        { "high-pass slope", highPass, "hpf_slope", 0.0f, 1.0f },
        { "high-pass mode", highPass, "hpf_mode", 0.0f, 0.5f },
        { "band on", boostedBand, "band2_on", 1.0f, 0.0f },
        { "high-pass on", highPass, "hpf_on", 0.0f, 1.0f },
        { "key mode", dynamicBand, "band2_sc_mode", 0.0f, 1.0f },
    };
    for (const auto* info : kolvaneModules())
        for (const int block : { 32, 512 })
            for (const auto& row : rows)
            {
                SCOPED_TRACE (juce::String (info->name) + ", blocks of " + juce::String (block) + ", " + row.name);
                // Every combination of row and block size gets its own instance, so no settings
                // carry over from the row before.
                auto plugin = instantiate (*info, 48000.0, block);
                ASSERT_NE (plugin, nullptr);
                plugin->prepareToPlay (48000.0, block);
                for (const auto& [id, text] : row.setUp)
                {
                    auto* p = parameter (*plugin, id);
                    ASSERT_NE (p, nullptr) << id;
                    p->setValueNotifyingHost (p->getValueForText (text));
                }
                auto* switched = row.id != nullptr ? parameter (*plugin, row.id) : plugin->getBypassParameter();
                if (switched == nullptr)
                    continue; // the mono build has no mode parameters
                switched->setValueNotifyingHost (row.before);
                // `on` means the row's starting value, not that the parameter is switched on: for
                // "band solo" it writes 0.0, and the off phase writes 1.0.
                const auto readings = switchOffAndOn (*plugin, 48000.0, block,
                                                      [&] (bool on) { switched->setValueNotifyingHost (on ? row.before : row.after); });
                for (const auto& r : readings)
                {
                    EXPECT_LT (r.aboveDb, -50.0);
                    // An allowance of 1.5 dB is a factor of about 1.19 over the level around the
                    // change.
                    EXPECT_LT (r.overDb, 1.5);
                }
            }
}

TEST (ModuleHostKolvane, EditorOpensAtTheDefaultScaleAndResizesWithinItsLimits)
{
    // Xlib's default handler ends the process on an error, so the tolerant one must be in place
    // before a window opens.
    qmtest::tolerateX11Errors();
    const auto& store = kolvane::presetStore();
    for (const auto* info : kolvaneModules())
    {
        SCOPED_TRACE (info->name);
        // Cleared for each module, not once: the resize below leaves a scale of 1.0 in the config
        // home, and the second module would then open at 1400 wide instead of 966.
        qmtest::clearConfigHome();
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        {
            // The window has its own scope so that it is destroyed while the plugin still exists,
            // and so that the state further down is read with the editor closed.
            auto window = openEditorWindow (*plugin);
            ASSERT_NE (window, nullptr);
            EXPECT_NEAR (window->getWidth(), 966, 1);
            // 0.69 * 780 is 538.2, which gives 538 whole pixels; the width is 0.69 * 1400 = 966.
            EXPECT_EQ (window->getHeight(), 538);
            // Each entry is the size asked for and the size expected. The first is held to half
            // the design size, the second to twice. The design size itself must come last, because
            // the scale of 1.0 it leaves is what the checks after it read.
            expectResizes (*window, { { 300, 167, 700, 390 }, { 4000, 2228, 2800, 1560 }, { 1400, 780, 1400, 780 } });
            ASSERT_TRUE (pumpUntil ([&] { return std::abs (qmfx::ui::readEditorScale (store) - 1.0f) < 1.0e-4f; }));
        }
        qmtest::pumpMessages (20);
        EXPECT_NEAR (moduleState (*plugin)->getDoubleAttribute ("uiScale"), 1.0, 1.0e-4);
        qmtest::pumpMessages (20);
    }
    qmtest::clearConfigHome();
}
} // namespace

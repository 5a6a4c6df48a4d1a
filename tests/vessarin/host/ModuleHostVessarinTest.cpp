// The reverb's own cases in the module test host: parameters, programs, the state block, what
// its stereo and mono modules sound like through the host, and its editor.
#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/PresetFiles.h"
#include "framework/PlainValues.h"
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <unistd.h>

namespace
{
using namespace qmtest;

std::vector<const ModuleInfo*> reverbModules()
{
    return modulesOf ("vessarin");
}

bool isStereo (const ModuleInfo& info) { return juce::String (info.layout) == "stereo"; }

// Offline rendering waits for each engine build, so every block below hears a finished engine.
std::unique_ptr<juce::AudioPluginInstance> preparedReverb (const ModuleInfo& info, double rate, int block)
{
    auto plugin = instantiate (info, rate, block);
    if (plugin != nullptr)
    {
        plugin->setNonRealtime (true);
        plugin->prepareToPlay (rate, block);
    }
    return plugin;
}

TEST (ModuleHostVessarin, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "type", "Type", "Hall 1", "Hall 1", "Resonant", 12 },
        { "predelay", "Predelay", "0.0 ms", "-160.0 ms", "160.0 ms", 0 },
        { "time", "Time", "2.40 s", "0.10 s", "20.00 s", 0 },
        { "size", "Size", "100.0 %", "1.0 %", "100.0 %", 0 },
        { "diffusion", "Diffusion", "0.0 %", "0.0 %", "100.0 %", 0 },
        { "early", "Early Reflections", "-2.0 dB", "Off", "0.0 dB", 0 },
        { "tail", "Tail", "0.0 dB", "Off", "0.0 dB", 0 },
        { "wetdry", "Wet-Dry", "100 %", "0 %", "100 %", 0 },
        { "bass_freq", "Bass Freq", "492 Hz", "16 Hz", "1.60 kHz", 0 },
        { "bass_decay", "Bass Decay", "1.00 x", "0.10 x", "2.00 x", 0 },
        { "treble_freq", "Treble Freq", "2.01 kHz", "1.00 kHz", "21.00 kHz", 0 },
        { "treble_decay", "Treble Decay", "0.60 x", "0.10 x", "2.00 x", 0 },
        { "low_eq_freq", "Low EQ Freq", "156 Hz", "16 Hz", "1.60 kHz", 0 },
        { "low_eq_gain", "Low EQ Gain", "0.0 dB", "-24.0 dB", "12.0 dB", 0 },
        { "high_eq_freq", "High EQ Freq", "5.72 kHz", "1.00 kHz", "21.00 kHz", 0 },
        { "high_eq_gain", "High EQ Gain", "-10.7 dB", "-24.0 dB", "12.0 dB", 0 },
        { "output", "Output", "0.0 dB", "-24.0 dB", "0.0 dB", 0 },
        { "power", "Power", "On", "Off", "On", 2 },
        { "decay", "Decay", "Linear", "0.04", "Linear", 0 },
        { "decorrelation", "Decorrelation", "0", "0", "6", 7 },
    };
    // Typed text: readable text lands (clamped), unreadable text keeps the value.
    const std::vector<std::array<const char*, 3>> typed {
        { "predelay", "0.02 s", "20.0 ms" }, { "predelay", "1 s", "160.0 ms" }, { "time", "300ms", "0.30 s" },
        { "time", "2,5", "2.50 s" }, { "time", "abc", "2.50 s" }, { "treble_freq", "12 kHz", "12.00 kHz" },
        { "bass_freq", "20k", "1.60 kHz" }, { "early", "Offset", "Off" }, { "decay", "lin", "Linear" },
        { "type", "Echo Verb", "Echo" }, { "type", "7", "Echo" }, { "type", "reso", "Resonant" },
        { "power", "maybe", "On" }, { "power", "off", "Off" }, { "decorrelation", "Var: 3", "3" },
    };

    const auto modules = reverbModules();
    ASSERT_EQ (modules.size(), 2u);
    for (const auto* info : modules)
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        const int count = isStereo (*info) ? 20 : 19;

        expectParameterRows (*plugin, rows, count);
        expectTypedTexts (*plugin, typed); // decorrelation only in the stereo build
    }
}

TEST (ModuleHostVessarin, ProgramsApplyTheirRowsButNeverPowerOrBypass)
{
    const char* names[] = { "Default", "Plate - Lead Vocal", "Room - Tight Drums", "Room - Medium Space",
                            "Room - Small Booth", "Studio - Live Room", "Hall - Large Concert", "Hall - Grand Wide",
                            "Chamber - Bright Long", "Spring - Vintage Tank", "Plate - Vocal Medium",
                            "Church - Stone Nave", "Drums - Nonlinear Slap", "FX - Reverse Swell",
                            "Drums - Gated Snare", "Guitar - Warm Chamber", "Piano - Concert Hall",
                            "Strings - Cathedral", "Ambience - Short Room", "Vocal - Dark Hall" };
    for (const auto* info : reverbModules())
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 20);
        parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);

        const auto& presets = vessarin::factoryPresets();
        for (int i = 19; i >= 0; --i)
        {
            // The host hands the change to the module's controller on the message thread.
            const auto state = chooseProgramFromHostThread (*plugin, i, names[i]);
            ASSERT_NE (state, nullptr);
            EXPECT_EQ (plugin->getCurrentProgram(), i);

            EXPECT_EQ (state->getIntAttribute ("program"), i);
            EXPECT_EQ (state->getStringAttribute ("bypass"), "1");
            EXPECT_EQ (paramEntry (*state, "power")->getDoubleAttribute ("value"), 0.0);

            const auto& row = presets[(size_t) i].values;
            EXPECT_EQ (paramEntry (*state, "type")->getIntAttribute ("value"), row.type);
            for (const auto& field : vessarin::presetFloatFields())
                EXPECT_TRUE (qmfx::nearlyEqual ((float) paramEntry (*state, field.parameterId)->getDoubleAttribute ("value"),
                                                    row.*(field.member)))
                    << names[i] << " " << field.parameterId;
            if (const auto* decorrelation = paramEntry (*state, "decorrelation"))
            {
                EXPECT_EQ (decorrelation->getIntAttribute ("value"), row.decorrelation);
            }
            else
            {
                EXPECT_FALSE (isStereo (*info));
            }
        }
    }
}

TEST (ModuleHostVessarin, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : reverbModules())
    {
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (4); // "Room - Small Booth", size 8.5
        ASSERT_TRUE (qmtest::pumpUntil ([&] { return moduleState (*a)->getIntAttribute ("program") == 4; }));
        parameter (*a, "size")->setValueNotifyingHost (0.3f);
        ASSERT_TRUE (qmtest::pumpUntil ([&] { return paramEntry (*moduleState (*a), "size")->getDoubleAttribute ("value") > 30.0; }));

        const auto block = moduleBlock (*a);
        ASSERT_GT (block.getSize(), 8u);
        EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        expectStateLayout (*state, "VessarinState", { "version", "program", "presetName", "userPreset", "view" });

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        ASSERT_TRUE (qmtest::pumpUntil ([&] { return b->getCurrentProgram() == 4; }));
        EXPECT_EQ (parameter (*b, "size")->getCurrentValueAsText(), parameter (*a, "size")->getCurrentValueAsText());
        EXPECT_EQ (moduleState (*b)->toString(), state->toString());

        expectRestoreTable (*b, "VessarinState",
                            { { "program=\"25\" uiScale=\"3\"", "19", "2.0" },
                              { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                              { "program=\"7\" uiScale=\"-1\"", "7", "" } });

        expectDamagedBlocksIgnored (*b, block, "GorvathState");
    }
}

TEST (ModuleHostVessarin, ImpulseResponsesOfEveryFactoryPresetAreFiniteAndDecay)
{
    constexpr double rate = 48000.0;
    const size_t second = (size_t) rate;
    for (const auto* info : reverbModules())
    {
        auto plugin = preparedReverb (*info, rate, 512);
        ASSERT_NE (plugin, nullptr);
        for (int i = 0; i < plugin->getNumPrograms(); ++i)
        {
            plugin->setCurrentProgram (i); // reaches the module through the host's parameter dispatch
            ASSERT_TRUE (qmtest::pumpUntil ([&] { return moduleState (*plugin)->getStringAttribute ("presetName") == plugin->getProgramName (i); }));
            plugin->prepareToPlay (rate, 512);
            // 100 ms of silence lets the new engine's 20 ms fade-in pass before the impulse.
            const size_t start = second / 10;
            std::vector<float> input (start + 3 * second, 0.0f);
            input[start] = 1.0f;
            auto out = render (*plugin, input, 512);
            out.erase (out.begin(), out.begin() + (std::ptrdiff_t) start);

            const double early = energy (out, 0, second);
            const double late = energy (out, 2 * second, 3 * second);
            EXPECT_GT (early, 1.0e-4) << plugin->getProgramName (i);
            EXPECT_LT (late, 0.25 * early) << plugin->getProgramName (i);
        }
    }
}

TEST (ModuleHostVessarin, PowerOffPassesInputAndBadInputNeverBecomesNaN)
{
    for (const auto* info : reverbModules())
    {
        auto plugin = preparedReverb (*info, 48000.0, 256);
        ASSERT_NE (plugin, nullptr);
        const int channels = plugin->getTotalNumOutputChannels();
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (channels, 256);

        // Non-finite samples in any channel: the block and everything after stay finite, and the
        // reverb still answers an impulse afterwards.
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        const auto inf = std::numeric_limits<float>::infinity();
        for (float bad : { nan, inf, -inf })
        {
            buffer.clear();
            for (int ch = 0; ch < channels; ++ch)
                buffer.setSample (ch, 7 + ch, bad);
            plugin->processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer)) << bad;
        }
        std::vector<float> impulse ((size_t) 48000, 0.0f);
        impulse[0] = 1.0f;
        EXPECT_GT (energy (render (*plugin, impulse, 256), 0, impulse.size()), 1.0e-4);

        // Power off: after the 10 ms ramp the output is the input, sample for sample.
        parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        qmtest::drainMessages();
        juce::Random random (11);
        for (int round = 0; round < 8; ++round)
        {
            fillWithNoise (buffer, random);
            const juce::AudioBuffer<float> input (buffer);
            plugin->processBlock (buffer, midi);
            if (round < 4)
                continue;
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << ch << " " << i;
        }

        // Passed through, a bad sample still arrives as silence.
        buffer.setSample (0, 5, nan);
        buffer.setSample (channels - 1, 6, inf);
        plugin->processBlock (buffer, midi);
        EXPECT_EQ (buffer.getSample (0, 5), 0.0f);
        EXPECT_EQ (buffer.getSample (channels - 1, 6), 0.0f);
    }
}

TEST (ModuleHostVessarin, BlockSizesAndRates)
{
    for (const auto* info : reverbModules())
    {
        for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            auto plugin = preparedReverb (*info, rate, 4096);
            ASSERT_NE (plugin, nullptr);
            for (int block : { 1, 7, 64, 511, 512, 513, 4096 })
            {
                // A 10 ms noise burst, then 0.2 s of tail: the tail must ring at every rate.
                juce::Random random (block);
                std::vector<float> input ((size_t) (0.21 * rate), 0.0f);
                for (size_t i = 0; i < (size_t) (0.01 * rate); ++i)
                    input[i] = random.nextFloat() - 0.5f;
                const auto out = render (*plugin, input, block);
                EXPECT_GT (energy (out, (size_t) (0.05 * rate), out.size()), 1.0e-6) << rate << " " << block;
            }
            plugin->releaseResources();
        }
    }
}

// ---- The reverb's editor through the host ------------------------------------------------------

/** Sends what the process writes to stderr into a file while it lives: JUCE inside a module logs
    there, for example when a thread is killed by force. */
struct StderrCapture
{
    StderrCapture()
    {
        std::fflush (stderr);
        saved = dup (2);
        const int fd = open (file.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2 (fd, 2);
        close (fd);
    }
    ~StderrCapture() { restore(); }
    juce::String text()
    {
        restore();
        return file.getFile().loadFileAsString();
    }
    void restore()
    {
        if (saved >= 0)
        {
            std::fflush (stderr);
            dup2 (saved, 2);
            close (saved);
            saved = -1;
        }
    }
    juce::TemporaryFile file;
    int saved = -1;
};

// Both builds open at 1020 x 502 with a fresh config home, are resized by the host only within
// 600 x 295 .. 2400 x 1180 at the design's aspect ratio, and find their scale again: in the
// instance, in the host state of a new instance and in Editor.xml for a new instance without one.
TEST (ModuleHostVessarin, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    qmtest::tolerateX11Errors();
    const auto& store = vessarin::presetStore();
    for (const auto* info : reverbModules())
    {
        SCOPED_TRACE (info->name);
        const EditorSizes sizes { 1020, 502,
                                  {
                                      { 300, 150, 600, 295 },     // below the minimum
                                      { 5000, 2460, 2400, 1180 }, // above the maximum
                                      { 1800, 885, 1800, 885 },
                                  },
                                  1.5f, 0, 1200, 590 };
        // The instance keeps its scale for the next editor; the host state beats the user's file;
        // without a state the file is read.
        const auto plugin = expectEditorScaleSaved (*info, store, sizes);
        ASSERT_NE (plugin, nullptr);
        expectStateScaleBeatsTheFile (*info, *plugin, store, sizes, 0.7f, 840, 413);
    }
}

// Fifty editors opened and closed while their decay displays measure a new design each time:
// every close waits for its "Vessarin damping" thread to end by itself, none is left behind, and
// the module never logs a thread killed by force.
TEST (ModuleHostVessarin, EditorOpenedAndClosedFiftyTimesWhileAnalysesRunLeavesNoThread)
{
    constexpr int threadTries = 300; // 10 ms each
    qmtest::tolerateX11Errors();
    qmtest::clearConfigHome();
    for (const auto* info : reverbModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        auto* time = parameter (*plugin, "time");
        ASSERT_NE (time, nullptr);
        // One editor first, so that the threads JUCE starts once per process already run. While no
        // editor is open the module's client runs a message thread of its own, which it stops
        // while an editor is attached: an open editor's count holds its analysis thread instead.
        openEditorWindow (*plugin).reset();
        int closedCount = qmtest::threadCount();
        for (int i = 0; i < 30; ++i)
        {
            qmtest::pumpMessages (10);
            closedCount = std::min (closedCount, qmtest::threadCount());
        }

        StderrCapture capture;
        for (int i = 0; i < 50; ++i)
        {
            // A new design each time; long times keep a measurement running when the window closes.
            time->setValueNotifyingHost (0.55f + 0.008f * (float) i);
            auto window = openEditorWindow (*plugin);
            ASSERT_NE (window, nullptr);
            EXPECT_LE (qmtest::threadCount(), closedCount + 1);
            window.reset();
            // A thread left behind by any close would raise the count for good.
            EXPECT_TRUE (qmtest::threadsSettleAt (closedCount, threadTries)) << "after close " << i << ": " << qmtest::threadCount();
        }
        qmtest::drainMessages();
        const auto logged = capture.text();
        EXPECT_FALSE (logged.containsIgnoreCase ("kill")) << logged;
        EXPECT_TRUE (qmtest::threadsSettleAt (closedCount, threadTries));
    }
}

// The view lives in the processor: an editor opened on a restored state shows it and leaves it
// in the host state as it found it.
TEST (ModuleHostVessarin, EditorKeepsTheViewOfTheHostState)
{
    qmtest::tolerateX11Errors();
    qmtest::clearConfigHome();
    for (const auto* info : reverbModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (moduleState (*plugin)->getIntAttribute ("view"), 3);
        for (int view : { 1, 0, 2 })
        {
            auto state = moduleState (*plugin);
            ASSERT_NE (state, nullptr);
            state->setAttribute ("view", view);
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*state, block);
            restoreModuleBlock (*plugin, block);
            ASSERT_TRUE (qmtest::pumpUntil ([&] { return moduleState (*plugin)->getIntAttribute ("view") == view; }));
            {
                auto window = openEditorWindow (*plugin);
                ASSERT_NE (window, nullptr);
            }
            qmtest::drainMessages();
            EXPECT_EQ (moduleState (*plugin)->getIntAttribute ("view"), view);
        }
    }
}
} // namespace

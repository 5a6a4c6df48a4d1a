// The VCA compressor's processor: identity, buses and latency, the one-channel and extra-channel
// paths, bypass and power, programs with the mono redirect, user preset files, the host state and
// the stereo link.
#include "effects/umbrel/FactoryPresets.h"
#include "effects/umbrel/PresetFiles.h"
#include "effects/umbrel/Tapers.h"
#include "effects/umbrel/UmbrelAudioProcessor.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/Signals.h"
#include "tests/umbrel/AboveThreeKilohertz.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <thread>

namespace
{
using P = UmbrelAudioProcessor;
using Layout = qmfx::ChannelLayout;
using qmtest::plain;
using qmtest::runBlocks;
using qmtest::setPlain;

TEST (UmbrelProcessor, IdentityBusesLatencyAndPrograms)
{
    for (auto layout : { Layout::stereo, Layout::mono })
    {
        P p (layout);
        const bool mono = layout == Layout::mono;
        EXPECT_EQ (p.getName(), mono ? "QM Umbrel VCA Compressor Mono" : "QM Umbrel VCA Compressor Stereo");
        EXPECT_EQ (p.getParameters().processor.getParameters().size(), mono ? 10 : 18);
        EXPECT_EQ (p.getChannelMode(), mono ? 1 : 2);
        // The layout is the table's rows in order, with their ranges and defaults.
        const auto& list = p.getParameters().processor.getParameters();
        for (int i = 0; i < list.size(); ++i)
        {
            const auto& row = umbrel::parameterTable[(size_t) i];
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
            ASSERT_NE (ranged, nullptr);
            EXPECT_EQ (ranged->getParameterID(), row.id);
            EXPECT_EQ (ranged->getName (64), row.name);
            EXPECT_FLOAT_EQ (ranged->getNormalisableRange().start, row.minimum);
            EXPECT_FLOAT_EQ (ranged->getNormalisableRange().end, row.maximum);
            EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue, 1e-5f) << row.id;
        }
        EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
        EXPECT_EQ (p.getNumPrograms(), 16);
        EXPECT_EQ (p.getCurrentPresetName(), "Default");
        EXPECT_FALSE (p.isEdited());
        EXPECT_EQ (p.getLatencySamples(), 85);

        juce::AudioProcessor::BusesLayout stereo, monoLayout;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        monoLayout.inputBuses.add (juce::AudioChannelSet::mono());
        monoLayout.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_EQ (p.checkBusesLayoutSupported (stereo), ! mono);
        EXPECT_EQ (p.checkBusesLayoutSupported (monoLayout), mono);

        for (const auto& [rate, latency] : { std::pair { 44100.0, 85 }, { 48000.0, 85 }, { 88200.0, 0 }, { 192000.0, 0 }, { 64000.0, 85 } })
        {
            p.prepareToPlay (rate, 256);
            EXPECT_EQ (p.getLatencySamples(), latency) << rate;
        }

        p.setCurrentProgram (16);
        p.setCurrentProgram (-1);
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.getProgramName (16), "");
    }
}

// A stereo instance given one channel: the left of a pair with a silent right, even before
// prepareToPlay; a mono instance given three channels clears the extra two.
TEST (UmbrelProcessor, StereoBuildFedMonoAndExtraChannels) { qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<P>(); }

TEST (UmbrelProcessor, BlockSizesAndRatesAgree) { qmtest::expectBlockSizesAndRatesAgree<P> ({ 44100.0, 48000.0, 96000.0, 192000.0 }); }

// Bypass (or power off) fades to the latency-aligned input within 10 ms, then it is exact; a reset
// jumps the crossfade.
TEST (UmbrelProcessor, BypassAndPowerGiveTheDelayedInput)
{
    const auto x = qmtest::noiseBlock (4800, 5);
    for (bool viaBypass : { true, false })
    {
        SCOPED_TRACE (viaBypass ? "bypass" : "power");
        P p (Layout::stereo);
        p.prepareToPlay (48000.0, 480);
        runBlocks (p, x, 2, 480);
        if (viaBypass)
            p.getBypass().setValueNotifyingHost (1.0f);
        else
            setPlain (p, "power", 0.0f);
        const auto out = runBlocks (p, x, 1, 480);
        for (size_t i = 480; i < x.size(); ++i)
            ASSERT_EQ (out[0][i], x[i - 85]) << i;
    }
    P p (Layout::mono);
    setPlain (p, "power", 0.0f);
    p.prepareToPlay (48000.0, 512);
    p.reset();
    const auto out = runBlocks (p, x, 1, 512);
    for (size_t i = 85; i < x.size(); ++i)
        ASSERT_EQ (out[0][i], x[i - 85]) << i;
}

// The same signal in every channel of the build, in blocks; channel 0 out.
std::vector<float> playInEveryChannel (P& p, const std::vector<float>& x, int block, const std::function<void (size_t)>& beforeBlock = {})
{
    const int channels = p.getChannelMode();
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < x.size(); start += (size_t) block)
    {
        if (beforeBlock)
            beforeBlock (start);
        const auto n = (int) std::min ((size_t) block, x.size() - start);
        buffer.setSize (channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, x.data() + start, n);
        p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }
    return out;
}

void setDrumBus (P& p)
{
    setPlain (p, "threshold", 0.1f);
    setPlain (p, "output", 9.3f);
    setPlain (p, "compression", 6.0f);
}

// A transport stop (the host's reset) leaves nothing of the phrase before it: silence after it is
// exact silence, and the engine plays on as one just prepared with the same parameters would.
TEST (UmbrelProcessor, TransportStopLeavesNoOldAudio)
{
    const auto phrase = qmtest::noiseBlock (9600, 12);
    const std::vector<float> silence (9600, 0.0f);
    const auto after = qmtest::noiseBlock (4800, 13);
    for (auto layout : { Layout::stereo, Layout::mono })
    {
        SCOPED_TRACE (layout == Layout::mono ? "mono" : "stereo");
        P p (layout), fresh (layout);
        for (auto* q : { &p, &fresh })
        {
            setDrumBus (*q);
            q->prepareToPlay (48000.0, 256);
        }
        playInEveryChannel (p, phrase, 256);
        p.reset();
        EXPECT_EQ (qmtest::peak (playInEveryChannel (p, silence, 256)), 0.0);
        p.reset();
        EXPECT_EQ (playInEveryChannel (p, after, 256), playInEveryChannel (fresh, after, 256));
        EXPECT_FLOAT_EQ (plain (p, "output"), 9.3f) << "parameters stay";
    }
}

// Power, the bypass parameter and switching back on, with a steady -6 dBFS 100 Hz tone at host
// blocks of 32 to 4096 samples: the 10 ms crossfade runs sample by sample, so nothing above
// 3 kHz rises past -50 dB of the tone, and no 10 ms stretch is more than 1.5 dB louder than the
// louder of the dry tone and the settled compressor (re-engaging starts from the reduction the
// present input gets, never from a cleared detector).
TEST (UmbrelProcessor, PowerAndBypassSwitchWithoutClicksAtEveryBlockSize)
{
    const auto tone = qmtest::sine (96000, -6.0, 100.0);
    auto above3k = [] (const std::vector<float>& x) { return umbrel::test::peakAbove3kHzDb (x, 0.5); };
    for (auto layout : { Layout::stereo, Layout::mono })
        for (bool viaBypass : { false, true })
            for (int block : { 32, 512, 4096 })
            {
                SCOPED_TRACE (testing::Message() << (layout == Layout::mono ? "mono, " : "stereo, ") << (viaBypass ? "bypass, " : "power, ")
                                                 << block << "-sample blocks");
                P settled (layout), switched (layout);
                for (auto* q : { &settled, &switched })
                {
                    setDrumBus (*q);
                    q->prepareToPlay (48000.0, block);
                }
                const auto reference = playInEveryChannel (settled, tone, block);
                auto turn = [&] (bool on)
                {
                    if (viaBypass)
                        switched.getBypass().setValueNotifyingHost (on ? 0.0f : 1.0f);
                    else
                        setPlain (switched, "power", on ? 1.0f : 0.0f);
                };
                const auto out = playInEveryChannel (switched, tone, block, [&] (size_t start) {
                    if (start >= 24000 && start < 24000 + (size_t) block)
                        turn (false);
                    if (start >= 60000 && start < 60000 + (size_t) block)
                        turn (true);
                });
                const double hf = above3k (out);
                EXPECT_LT (hf, -50.0) << "above 3 kHz";
                double worst = -100.0;
                for (size_t k = 9600; k + 480 <= out.size(); k += 48)
                {
                    const double louder = std::max (qmtest::rms (reference, k, k + 480), qmtest::rms (tone, k - 85, k + 480 - 85));
                    worst = std::max (worst, qmtest::gainToDb (qmtest::rms (out, k, k + 480) / louder));
                }
                EXPECT_LT (worst, 1.5) << "over the louder of dry and settled";
                std::printf ("%s %s %4d: above 3 kHz %.1f dB, level over the louder %.2f dB\n", layout == Layout::mono ? "mono  " : "stereo",
                             viaBypass ? "bypass" : "power ", block, hf, worst);
            }
}

// A stereo-mode change by the parameter or by loading a program that has another mode, on noise
// in both channels (partly correlated): once the 5 ms fade is back up, no 5 ms stretch of either
// channel is more than 1.5 dB louder than the same processor settled in the new setting.
TEST (UmbrelProcessor, StereoModeChangesComeBackAtTheSettledLevel)
{
    const auto left = qmtest::noiseBlock (48000, 61);
    auto right = qmtest::noiseBlock (48000, 62);
    for (size_t i = 0; i < right.size(); ++i)
        right[i] = 0.5f * right[i] + 0.5f * left[i];
    struct Case
    {
        const char* name;
        int program;
        std::function<void (P&)> change;
    };
    const Case cases[] = {
        { "Drum Bus - Tight to Duo", 7, [] (P& p) { setPlain (p, "stereo_mode", 1.0f); } },
        { "Drum Bus - Tight to MS", 7, [] (P& p) { setPlain (p, "stereo_mode", 2.0f); } },
        { "Drum Bus - Tight to program 15", 7, [] (P& p) { p.setCurrentProgram (15); } },
        { "program 15 to Drum Bus - Tight", 15, [] (P& p) { p.setCurrentProgram (7); } },
    };
    auto play = [&] (P& p, size_t from, size_t to)
    {
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        std::vector<std::vector<float>> out (2);
        for (size_t start = from; start < to; start += 32)
        {
            buffer.copyFrom (0, 0, left.data() + start, 32);
            buffer.copyFrom (1, 0, right.data() + start, 32);
            p.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                out[(size_t) c].insert (out[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + 32);
        }
        return out;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        P switched (Layout::stereo), settled (Layout::stereo);
        switched.setCurrentProgram (c.program);
        settled.setCurrentProgram (c.program);
        c.change (settled);
        for (auto* q : { &switched, &settled })
            q->prepareToPlay (48000.0, 32);
        play (switched, 0, 24000);
        play (settled, 0, 24000);
        c.change (switched);
        const auto a = play (switched, 24000, 48000), b = play (settled, 24000, 48000);
        double worst = -100.0;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t k = 600; k + 240 <= 9600; k += 240)
                worst = std::max (worst, qmtest::gainToDb (qmtest::rms (a[ch], k, k + 240) / qmtest::rms (b[ch], k, k + 240)));
        std::printf ("%-32s: at most %.2f dB over the settled level\n", c.name, worst);
        EXPECT_LT (worst, 1.5);
    }
}

TEST (UmbrelProcessor, AudioThreadNeitherAllocatesNorLocks)
{
    P p (Layout::stereo);
    setPlain (p, "noise", 50.0f);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    auto* mode = p.getParameters().getRawParameterValue ("stereo_mode");
    qmtest::RealtimeGuard guard;
    for (int block = 0; block < 16; ++block)
    {
        mode->store ((float) (block % 3));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.3f * std::sin (0.01f * (float) (i * (c + 1))));
        p.processBlock (buffer, midi);
        if (block == 8)
            p.reset(); // a transport stop
    }
    EXPECT_EQ (guard.hits(), 0);
}

// Program 15 is a mid/side setting in the stereo build; the mono build plays program 7 under its
// name.
TEST (UmbrelProcessor, MidSideProgramAndTheMonoRedirect)
{
    P stereo (Layout::stereo);
    stereo.selectFactoryPreset (15);
    EXPECT_EQ (stereo.getCurrentPresetName(), "Mid-Side - Wide Glue");
    EXPECT_EQ (plain (stereo, "stereo_mode"), 2.0f);
    EXPECT_FLOAT_EQ (plain (stereo, "threshold"), 0.256f);
    EXPECT_FLOAT_EQ (plain (stereo, "r_threshold"), 3.0f);
    EXPECT_FLOAT_EQ (plain (stereo, "r_compression"), 1.0f);
    EXPECT_FALSE (stereo.isLinkActive());

    P mono (Layout::mono);
    mono.selectFactoryPreset (15);
    EXPECT_EQ (mono.getCurrentPresetName(), "Mid-Side - Wide Glue");
    EXPECT_EQ (mono.getCurrentProgram(), 15);
    const auto& tight = umbrel::factoryPresets[7].record.left;
    EXPECT_FLOAT_EQ (plain (mono, "threshold"), tight.threshold);
    EXPECT_FLOAT_EQ (plain (mono, "output"), tight.output);
    EXPECT_FALSE (mono.isEdited());
}

// After a load, 0.04 dB on the output is not an edit and 0.06 dB is; the mono build never counts
// a right channel or a stereo mode.
TEST (UmbrelProcessor, EditedMark)
{
    P p (Layout::stereo);
    p.selectFactoryPreset (3);
    setPlain (p, "output", 6.3f + 0.04f);
    EXPECT_FALSE (p.isEdited());
    setPlain (p, "output", 6.3f + 0.06f);
    EXPECT_TRUE (p.isEdited());
    p.selectFactoryPreset (3);
    setPlain (p, "stereo_mode", 1.0f);
    EXPECT_TRUE (p.isEdited());

    umbrel::PresetRecord a, b;
    b.right.threshold = 2.0f;
    b.stereoMode = 2;
    EXPECT_TRUE (umbrel::presetsEqual (a, b, false));
    EXPECT_FALSE (umbrel::presetsEqual (a, b, true));
}

TEST (UmbrelProcessor, ProgramFromAnotherThreadWaitsForTheTimerOrAStateSave)
{
    // A program chosen on the host thread waits (the output keeps its default) until the timer's
    // tick applies it; a state save applies a waiting one at once.
    P p (Layout::stereo);
    qmtest::expectProgramFromAnotherThread (
        p, { 9, "Toms - Round" }, { 8, "Drum Bus - Parallel Slam" }, [&p] { EXPECT_FLOAT_EQ (plain (p, "output"), 10.4f); },
        [&p] { EXPECT_FLOAT_EQ (plain (p, "threshold"), 0.066f); }, [&p] { EXPECT_FLOAT_EQ (plain (p, "output"), 0.0f); });
}

// Preset files: what a reader must make of partial, odd and hostile attributes.
// Preset files and the state's "Loaded" child hold each number as the shortest text that reads
// back to the same float; files written with the floats widened to double read back to the same
// values.
TEST (UmbrelProcessor, PresetNumbersAreShortestTextAndWidenedFilesStillRead)
{
    const auto& punch = umbrel::factoryPresetValuesFor (1, false);
    juce::XmlElement written ("UmbrelPreset");
    umbrel::presetToXml (written, punch);
    EXPECT_EQ (written.getStringAttribute ("threshold"), "0.62");
    EXPECT_EQ (written.getStringAttribute ("compression"), "2.71");
    EXPECT_EQ (written.getStringAttribute ("mix"), "82.8");
    EXPECT_EQ (written.getStringAttribute ("right_output"), "-7.5");
    auto same = [] (const umbrel::ChannelRecord& a, const umbrel::ChannelRecord& b)
    {
        return a.threshold == b.threshold && a.compression == b.compression && a.output == b.output && a.input == b.input && a.mix == b.mix
               && a.scFilter == b.scFilter;
    };
    const auto back = umbrel::presetFromXml (written);
    EXPECT_TRUE (same (back.left, punch.left) && same (back.right, punch.right));

    const auto widened = juce::parseXML (R"(<UmbrelPreset threshold="0.6200000047683716" compression="2.7100000381469727" output="-7.5" )"
                                         R"(input="20.0" mix="82.80000305175781" scFilter="Off" noise="0.0" stereoMode="Stereo"/>)");
    ASSERT_NE (widened, nullptr);
    const auto read = umbrel::presetFromXml (*widened);
    EXPECT_EQ (read.left.threshold, 0.62f);
    EXPECT_EQ (read.left.compression, 2.71f);
    EXPECT_EQ (read.left.mix, 82.8f);
    EXPECT_TRUE (same (read.right, read.left));

    P p (Layout::stereo);
    p.setCurrentProgram (1);
    const auto state = qmtest::stateXml (p);
    const auto* loaded = state->getChildByName ("Loaded");
    ASSERT_NE (loaded, nullptr);
    // The loaded values are the parameters' (their normalised round trip may leave 0.61999995).
    for (const auto* key : { "threshold", "compression", "right_mix" })
    {
        const auto text = loaded->getStringAttribute (key);
        EXPECT_LE (text.length(), 10) << key << " " << text;
        EXPECT_EQ (text.getFloatValue(), plain (p, key[0] == 'r' ? "r_mix" : key)) << key;
    }
}

TEST (UmbrelProcessor, PresetFileReading)
{
    struct Case
    {
        const char* xml;
        umbrel::ChannelRecord left, right;
        float noise;
        int stereoMode;
    };
    const umbrel::ChannelRecord d;
    const Case cases[] = {
        { R"(<UmbrelPreset threshold="0.3" mix="50"/>)", { 0.3f, 4, 0, 0, 50, 0 }, { 0.3f, 4, 0, 0, 50, 0 }, 0.0f, 0 },
        { R"(<UmbrelPreset scFilter="ON" right_threshold="2" right_scFilter="1"/>)", { 1, 4, 0, 0, 100, 1 }, { 2, 4, 0, 0, 100, 0 }, 0.0f, 0 },
        { R"(<UmbrelPreset scFilter="on" noise="-5" stereoMode="mid"/>)", { 1, 4, 0, 0, 100, 1 }, { 1, 4, 0, 0, 100, 1 }, 0.0f, 2 },
        { R"(<UmbrelPreset threshold="nan" output="99" input="-99" compression="abc" noise="150" stereoMode="what"/>)",
          { 1, 1, 20, -20, 100, 0 }, { 1, 1, 20, -20, 100, 0 }, 100.0f, 0 },
        { R"(<UmbrelPreset mix="nan" stereoMode="Duo"/>)", d, d, 0.0f, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        const auto e = juce::parseXML (c.xml);
        ASSERT_NE (e, nullptr);
        const auto r = umbrel::presetFromXml (*e);
        EXPECT_TRUE (umbrel::channelsEqual (r.left, c.left));
        EXPECT_TRUE (umbrel::channelsEqual (r.right, c.right));
        EXPECT_EQ (r.noise, c.noise);
        EXPECT_EQ (r.stereoMode, c.stereoMode);
    }
}

TEST (UmbrelProcessor, UserPresetFiles)
{
    qmtest::clearConfigHome();
    P p (Layout::stereo);
    setPlain (p, "threshold", 0.5f);
    setPlain (p, "stereo_mode", 1.0f);
    setPlain (p, "r_output", 5.0f);
    setPlain (p, "noise", 12.5f);
    ASSERT_TRUE (p.saveUserPreset ("My: Glue?"));
    EXPECT_EQ (p.getCurrentPresetName(), "My Glue");
    EXPECT_TRUE (p.isUserPresetActive());
    const auto file = umbrel::presetStore().fileForName ("My Glue");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory().getParentDirectory().getFileName(), "Umbrel");
    const auto xml = juce::parseXML (file);
    EXPECT_EQ (xml->getTagName(), "UmbrelPreset");
    EXPECT_EQ (xml->getStringAttribute ("name"), "My Glue");
    EXPECT_EQ (xml->getStringAttribute ("stereoMode"), "Duo");
    EXPECT_EQ (xml->getStringAttribute ("right_scFilter"), "Off");
    EXPECT_FALSE (p.saveUserPreset ("///"));

    P q (Layout::stereo);
    EXPECT_FALSE (q.loadUserPreset ("missing"));
    EXPECT_EQ (q.getCurrentPresetName(), "Default");
    ASSERT_TRUE (q.loadUserPreset ("My Glue"));
    EXPECT_FLOAT_EQ (plain (q, "threshold"), 0.5f);
    EXPECT_FLOAT_EQ (plain (q, "r_output"), 5.0f);
    EXPECT_FLOAT_EQ (plain (q, "noise"), 12.5f);
    EXPECT_EQ (plain (q, "stereo_mode"), 1.0f);
    EXPECT_FALSE (q.isEdited());

    // The mono build reads the same file, left and noise only, and writes a right channel too.
    P m (Layout::mono);
    ASSERT_TRUE (m.loadUserPreset ("My Glue"));
    EXPECT_FLOAT_EQ (plain (m, "threshold"), 0.5f);
    ASSERT_TRUE (m.saveUserPreset ("Mono one"));
    const auto monoXml = juce::parseXML (umbrel::presetStore().fileForName ("Mono one"));
    EXPECT_EQ (monoXml->getStringAttribute ("right_threshold"), monoXml->getStringAttribute ("threshold"));
    EXPECT_EQ (monoXml->getStringAttribute ("stereoMode"), "Stereo");

    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
    qmtest::clearConfigHome();
}

// The state round trip, with the linked right values saved as the audio plays them.
TEST (UmbrelProcessor, StateRoundTrip)
{
    P p (Layout::stereo);
    p.selectFactoryPreset (11);
    setPlain (p, "threshold", 0.3f);
    setPlain (p, "mix", 90.0f);
    p.collapsed.store (true);
    p.getEditorScale().scale.store (1.25f);
    const auto state = qmtest::stateXml (p);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "UmbrelState");
    EXPECT_EQ (state->getStringAttribute ("collapsed"), "1");
    EXPECT_EQ (state->getStringAttribute ("program"), "11");
    EXPECT_NE (state->getChildByName ("Loaded"), nullptr);
    // The timer has not run: the tree's right threshold is still the preset's, the state's the linked one.
    EXPECT_FLOAT_EQ (plain (p, "r_threshold"), 0.519f);
    const auto* tree = state->getChildByName ("PARAMETERS");
    for (const auto* child : tree->getChildIterator())
        if (child->getStringAttribute ("id") == "r_threshold")
        {
            EXPECT_NEAR (child->getDoubleAttribute ("value"), 0.3, 1e-6);
        }

    P q (Layout::stereo);
    qmtest::restoreState (q, *state);
    EXPECT_FLOAT_EQ (plain (q, "threshold"), 0.3f);
    EXPECT_FLOAT_EQ (plain (q, "r_threshold"), 0.3f);
    EXPECT_FLOAT_EQ (plain (q, "r_mix"), 90.0f);
    EXPECT_TRUE (q.collapsed.load());
    EXPECT_FLOAT_EQ (q.getEditorScale().scale.load(), 1.25f);
    EXPECT_EQ (q.getCurrentPresetName(), "Lead Vocal - Firm");
    EXPECT_TRUE (q.isEdited());
    EXPECT_TRUE (q.isLinkActive());
    EXPECT_EQ (q.getLinkOffset (0), 0.0f);
}

TEST (UmbrelProcessor, StateRestoreTable)
{
    struct Case
    {
        const char* xml;
        int program;
        const char* name;
        float uiScale;
        bool collapsed;
        bool edited;
    };
    const Case cases[] = {
        { R"(<UmbrelState program="40"/>)", 15, "Mid-Side - Wide Glue", 0.0f, false, false },
        { R"(<umbrelstate program="3" uiScale="5" collapsed="1"><PARAMETERS><PARAM id="output" value="3"/></PARAMETERS></umbrelstate>)", 3,
          "Snare - Snap", 2.0f, true, false },
        { R"(<UmbrelState presetName="Mine" userPreset="1"><Loaded output="-4"/><PARAMETERS><PARAM id="output" value="3"/></PARAMETERS></UmbrelState>)",
          0, "Mine", 0.0f, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        P p (Layout::stereo);
        p.getEditorScale().scale.store (1.5f);
        qmtest::restoreState (p, *juce::parseXML (c.xml));
        EXPECT_EQ (p.getCurrentProgram(), c.program);
        EXPECT_EQ (p.getCurrentPresetName(), c.name);
        EXPECT_FLOAT_EQ (p.getEditorScale().scale.load(), c.uiScale);
        EXPECT_EQ (p.collapsed.load(), c.collapsed);
        EXPECT_EQ (p.isEdited(), c.edited);
    }

    // Blocks that are not a state leave everything alone.
    P p (Layout::stereo);
    setPlain (p, "output", 4.0f);
    const char junk[] = "not a state block at all";
    p.setStateInformation (junk, (int) sizeof (junk));
    p.setStateInformation (nullptr, 0);
    qmtest::restoreState (p, *juce::parseXML (R"(<OtherState program="3"/>)"));
    EXPECT_FLOAT_EQ (plain (p, "output"), 4.0f);
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

// The stereo link's edge list, through the processor: each row moves one control and runs the
// timer's step, then checks both channels.
TEST (UmbrelProcessor, StereoLink)
{
    struct Step
    {
        const char* id;
        float value;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<Step> expected;
    };
    const Case cases[] = {
        { "left threshold moves the right", { { "threshold", 0.3f } }, { { "r_threshold", 0.3f } } },
        { "offset clamps at the end of travel and stays",
          { { "r_threshold", (float) umbrel::proportionToThreshold (umbrel::thresholdToProportion (1.0) + 0.1) }, { "threshold", 3.0f }, { "threshold", 1.0f } },
          { { "r_threshold", (float) umbrel::proportionToThreshold (umbrel::thresholdToProportion (1.0) + 0.1) } } },
        { "right output sets an offset, clamped later", { { "r_output", 3.0f }, { "output", 18.0f } }, { { "r_output", 20.0f }, { "output", 18.0f } } },
        { "right SC flips the left", { { "r_sc_filter", 1.0f } }, { { "sc_filter", 1.0f }, { "r_sc_filter", 1.0f } } },
        { "left SC flips the right", { { "sc_filter", 1.0f } }, { { "r_sc_filter", 1.0f } } },
        { "Duo keeps the right where it is", { { "stereo_mode", 1.0f }, { "threshold", 0.1f } }, { { "r_threshold", 1.0f } } },
        { "back to Stereo captures the difference",
          { { "stereo_mode", 1.0f }, { "r_mix", 50.0f }, { "stereo_mode", 0.0f }, { "mix", 80.0f } },
          { { "r_mix", 30.0f } } },
        { "compression in proportion", { { "r_compression", 6.0f }, { "compression", 3.0f } },
          { { "r_compression", (float) umbrel::proportionToCompression (umbrel::compressionToProportion (3.0) + 0.16) } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        P p (Layout::stereo);
        p.updateLink();
        for (const auto& s : c.steps)
        {
            setPlain (p, s.id, s.value);
            p.updateLink();
            p.updateLink();
        }
        for (const auto& e : c.expected)
            EXPECT_NEAR (plain (p, e.id), e.value, 1e-3f) << e.id;
    }

    // The audio follows the left at once, before the timer moves the right parameter.
    P p (Layout::stereo);
    setPlain (p, "threshold", 0.3f);
    EXPECT_NEAR (p.snapshotSettings().channel[1].threshold, 0.3, 1e-6);
    EXPECT_FLOAT_EQ (plain (p, "r_threshold"), 1.0f);

    // A right knob edit goes through the left: the right ends where it was turned.
    setPlain (p, "r_output", 2.0f);
    p.updateLink();
    EXPECT_TRUE (p.linkedRightEdit (2, 5.0f));
    EXPECT_FLOAT_EQ (plain (p, "output"), 3.0f);
    EXPECT_FLOAT_EQ (plain (p, "r_output"), 5.0f);
    setPlain (p, "stereo_mode", 2.0f);
    p.updateLink();
    EXPECT_FALSE (p.linkedRightEdit (2, 1.0f));
    p.setRightControl (2, 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "r_output"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "output"), 3.0f);

    // A factory preset in Stereo mode makes both channels equal with zero offsets.
    p.selectFactoryPreset (4);
    p.updateLink();
    for (int i = 0; i < UmbrelAudioProcessor::numLinked; ++i)
        EXPECT_EQ (p.getLinkOffset (i), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "r_output"), 19.1f);

    // The mono build has no link at all.
    P m (Layout::mono);
    EXPECT_FALSE (m.linkedRightEdit (0, 0.5f));
    EXPECT_FALSE (m.isLinkActive());
}
} // namespace

namespace
{
// A host saving and restoring the state on its own thread while the message thread keeps the link
// in step: the link bookkeeping stays consistent (one lock), nothing deadlocks, and the last
// restore's values stand once the threads are done.
TEST (UmbrelProcessor, StateCallsFromAHostThreadBesideTheLink)
{
    P p (Layout::stereo);
    setPlain (p, "r_output", 2.0f);
    p.updateLink();
    const auto saved = qmtest::stateXml (p);
    std::atomic<bool> done { false };
    std::thread host ([&]
                      {
                          for (int i = 0; i < 200; ++i)
                          {
                              juce::MemoryBlock block;
                              p.getStateInformation (block);
                              if (i % 4 == 0)
                                  qmtest::restoreState (p, *saved);
                          }
                          done = true;
                      });
    for (int i = 0; ! done.load(); ++i)
    {
        setPlain (p, "output", (float) (i % 7));
        p.updateLink();
    }
    host.join();
    qmtest::restoreState (p, *saved);
    p.updateLink();
    EXPECT_TRUE (p.isLinkActive());
    EXPECT_FLOAT_EQ (plain (p, "output"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "r_output"), 2.0f);
    EXPECT_FLOAT_EQ (p.getLinkOffset (2), 2.0f);
}
} // namespace

// The dynamic equalizer's processor: identity and buses, the sidechain and analyzer taps, every
// factory program on noise, presets in both builds, programs from other threads, the host state.
#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/Parameters.h"
#include "effects/kolvane/PresetFiles.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/Signals.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using Layout = qmfx::ChannelLayout;
using P = KolvaneAudioProcessor;
using namespace kolvane;
using qmtest::noiseBlock;
using qmtest::runBlocks;

float plain (P& p, const char* id) { return qmtest::plain (p, id); }
// Takes a juce::String so that ids built by bandParamId fit as well as literals. The raw pointer
// is valid only while id lives, which covers the call.
void setPlain (P& p, const juce::String& id, float v) { qmtest::setPlain (p, id.toRawUTF8(), v); }

// The sidechain is the second input bus and has its entry even when its set is disabled; the bus
// then carries no channels. The output has the main input's set.
juce::AudioProcessor::BusesLayout layoutOf (int mainChannels, juce::AudioChannelSet sidechain)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (qmfx::channelSetOf (mainChannels));
    l.inputBuses.add (sidechain);
    l.outputBuses.add (qmfx::channelSetOf (mainChannels));
    return l;
}

/** Two channels of independent noise (uniform, -12 dBFS RMS) through a stereo processor. */
std::array<std::vector<float>, 2> runStereo (P& p, const std::array<std::vector<float>, 2>& in, int block = 512)
{
    auto out = in;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < in[0].size(); start += (size_t) block)
    {
        const int n = (int) std::min<size_t> ((size_t) block, in[0].size() - start);
        // The last block can be shorter: 288000 samples in blocks of 512 leave 256 at the end. The
        // final argument keeps the existing allocation when the size shrinks.
        buffer.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, in[(size_t) c].data() + start, n);
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, out[(size_t) c].begin() + (long) start);
    }
    return out;
}

// A uniform value within ±0.435 has an RMS of 0.435 / √3 = 0.251, which is -12 dBFS. The fixed
// seed makes each run repeat the same samples, and different seeds give the independent channels.
std::vector<float> whiteNoise (size_t n, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> x (n);
    for (auto& v : x)
        v = 0.435f * (2.0f * random.nextFloat() - 1.0f);
    return x;
}

// Takes a power, hence the factor 10 and not 20. The floor turns silence into -300 dB, where the
// logarithm of zero would be minus infinity.
double dbOf (double power) { return 10.0 * std::log10 (std::max (power, 1e-30)); }
} // namespace

TEST (KolvaneProcessor, IdentityLatencyTailBusesAndPrograms)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        P p (layout);
        const bool mono = layout == Layout::mono;
        EXPECT_EQ (p.getName(), mono ? "QM Kolvane Dynamic Equalizer Mono" : "QM Kolvane Dynamic Equalizer Stereo");
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_FALSE (p.producesMidi());
        EXPECT_EQ (p.getNumPrograms(), 16);
        EXPECT_EQ (p.getProgramName (15), "Master - Gentle Balance");
        // Programs run from 0 to 15; the first index past the end gives an empty name.
        EXPECT_EQ (p.getProgramName (16), "");
        // The mono build has 8 parameters fewer, as many as there are mode choices: one for each
        // of the two filters and six bands.
        EXPECT_EQ (p.getParameters().processor.getParameters().size(), mono ? 84 : 92);
        EXPECT_EQ (p.getCurrentPresetName(), "Default");
        EXPECT_FALSE (p.isEdited());
        ASSERT_EQ (p.getBusCount (true), 2);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
        // The sidechain bus exists from the start but is off until a host asks for it, so a plain
        // insert needs no extra channels.
        EXPECT_FALSE (p.getBus (true, 1)->isEnabled());
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        const int n = mono ? 1 : 2;
        // 3 - n swaps the two channel counts: 1 gives 2 and 2 gives 1.
        const auto same = qmfx::channelSetOf (n), other = qmfx::channelSetOf (3 - n);
        EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (n, juce::AudioChannelSet::disabled())));
        EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (n, same)));
        EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (n, other))) << "a sidechain of another set is refused";
        EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (3 - n, juce::AudioChannelSet::disabled())));
        for (const auto rate : { 44100.0, 96000.0, 192000.0 })
        {
            p.prepareToPlay (rate, 256);
            EXPECT_EQ (p.getLatencySamples(), 0);
        }
    }
}

TEST (KolvaneProcessor, DefaultsPassBitForBit)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        P p (layout);
        p.prepareToPlay (48000.0, 512);
        const int n = layout == Layout::mono ? 1 : 2;
        const auto x = noiseBlock (8000, 2);
        // Blocks of 500 under a prepared maximum of 512, as a host may send. The bands are on in
        // the default program, so an exact match means that a band at rest must leave the samples
        // alone; even a filter of unity gain could round the last bit.
        const auto out = runBlocks (p, x, n, 500);
        EXPECT_EQ (out[0], x);
    }
}

TEST (KolvaneProcessor, StereoBuildFedMonoAndExtraChannels)
{
    qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<P>();
}

TEST (KolvaneProcessor, BlockSizesAndRatesAgree)
{
    qmtest::expectBlockSizesAndRatesAgree<P> ({ 44100.0, 48000.0, 96000.0, 192000.0 });
}

// Bypass and power off fade to the exact input within 10 ms; after a host reset the fade is taken
// at once.
TEST (KolvaneProcessor, BypassAndPowerFadeToTheExactInput)
{
    for (const bool viaBypass : { true, false })
    {
        P p (Layout::stereo);
        // The band and output gains make the processed signal differ from the input. With the
        // defaults the output would equal the input before the switch too, and the fade would
        // prove nothing.
        setPlain (p, "band4_gain", 9.0f);
        setPlain (p, "output_gain", -4.0f);
        p.prepareToPlay (48000.0, 480);
        const auto x = noiseBlock (4800, 5);
        runBlocks (p, x, 2, 480);
        if (viaBypass)
            p.getBypass().setValueNotifyingHost (1.0f);
        else
            setPlain (p, "power", 0.0f);
        const auto out = runBlocks (p, x, 1, 480);
        // An early sample still differs, so the switch is a fade and not a jump.
        EXPECT_NE (out[0][10], x[10]);
        // 10 ms at 48 kHz is 480 samples; from there on the match must be exact, without any
        // remainder of the processed signal.
        for (size_t i = 480; i < x.size(); ++i)
            ASSERT_EQ (out[0][i], x[i]) << i;
    }
    P p (Layout::stereo);
    setPlain (p, "band4_gain", 9.0f);
    setPlain (p, "power", 0.0f);
    p.prepareToPlay (48000.0, 480);
    // The reset ends the fade before any audio is played, so here the comparison covers the block
    // from its first sample.
    p.reset();
    const auto x = noiseBlock (960, 6);
    EXPECT_EQ (runBlocks (p, x, 1, 480)[0], x);
}

TEST (KolvaneProcessor, AudioThreadNeitherAllocatesNorLocksWithTheSidechainAndAnalyzer)
{
    P p (Layout::stereo);
    // The layout is set before prepareToPlay, so that the processor prepares for the sidechain
    // too. The four buffer channels below are main left and right, then key left and right.
    ASSERT_TRUE (p.setBusesLayout (layoutOf (2, juce::AudioChannelSet::stereo())));
    p.applyPresetValues (factoryPresets()[12].settings);
    setPlain (p, "band3_solo", 1.0f);
    setPlain (p, "hpf_freq", 200.0f);
    p.prepareToPlay (48000.0, 512);
    // The ring is fed only while this count is above zero; storing 1 stands in for an open
    // analyzer, so that its writes happen under the guard too.
    p.getAnalyzerUsers().store (1);
    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    // The lookup by name is done before the guard starts, and the loop then only stores to the
    // atomic. Going through the host-notifying setter would put listener calls under the guard.
    auto* freq = p.getParameters().getRawParameterValue ("band2_freq");
    // Counts from here on, so the buffer, the MIDI buffer and the parameter pointer must all be
    // ready above this line.
    qmtest::RealtimeGuard guard;
    for (int block = 0; block < 16; ++block)
    {
        // Switching between 120 and 900 Hz gives the filter a new design to compute in each block,
        // and block % 3 below moves the analyzer through all its taps.
        freq->store (block % 2 == 0 ? 120.0f : 900.0f);
        p.getAnalyzerSettings().set (analyzerPoint, block % 3);
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.3f * std::sin (0.01f * (float) (i * (c + 1))));
        p.processBlock (buffer, midi);
    }
    EXPECT_EQ (guard.hits(), 0);
    p.getAnalyzerUsers().store (0);
}

// Band 1 ducks a 60 Hz programme under an external key: 0 dBFS stereo key through the bus; with
// the bus off the band falls back to its internal key.
TEST (KolvaneProcessor, ExternalKeyThroughTheSidechainBus)
{
    struct Case
    {
        bool busOn;
        double expectedDb;
    };
    // The key is 30 dB above the -30 dB threshold and pulls the band nearly to the full -18 dB
    // range. With the bus off, the programme at -30 dB keys the band itself; it only reaches the
    // threshold, so the cut is much smaller.
    for (const auto& c : { Case { true, -16.5 }, Case { false, -4.3 } })
    {
        P p (Layout::stereo);
        ASSERT_TRUE (p.setBusesLayout (layoutOf (2, c.busOn ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled())));
        // Ids count bands from 1, while the meter read at the end counts from 0: band1 is
        // bandGainDb[0].
        const auto id = [] (const char* field) { return bandParamId (1, field); };
        setPlain (p, id ("freq"), 60.0f);
        setPlain (p, id ("q"), 0.8f);
        setPlain (p, id ("range"), -18.0f);
        setPlain (p, id ("threshold"), -30.0f);
        setPlain (p, id ("attack"), 1.0f);
        setPlain (p, id ("release"), 150.0f);
        setPlain (p, id ("sc_source"), 1.0f);
        setPlain (p, id ("sc_mode"), 1.0f);
        setPlain (p, "release_mode", 1.0f);
        p.prepareToPlay (48000.0, 512);
        const int channels = c.busOn ? 4 : 2;
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;
        // 100 blocks of 512 are 51200 samples, a little over a second, or about seven times the
        // 150 ms release, so the meter has settled when it is read.
        for (int block = 0; block < 100; ++block)
        {
            for (int i = 0; i < 512; ++i)
            {
                // Time runs on across blocks. Restarting the phase in each block would add clicks
                // that the detector would react to.
                const double t = (block * 512 + i) / 48000.0;
                const auto main = (float) (qmtest::dbToGain (-30.0) * std::sin (2 * M_PI * 60.0 * t));
                buffer.setSample (0, i, main);
                buffer.setSample (1, i, main);
                // With the bus off there are only two channels and this loop does nothing.
                for (int k = 2; k < channels; ++k)
                    buffer.setSample (k, i, (float) std::sin (2 * M_PI * 100.0 * t));
            }
            p.processBlock (buffer, midi);
        }
        EXPECT_NEAR (p.getEngine().bandGainDb[0].load(), c.expectedDb, 0.3) << (c.busOn ? "key" : "bus off");
    }
}

// The ring is fed at its tap only while the analyzer is on and an analyzer exists.
TEST (KolvaneProcessor, AnalyzerTap)
{
    struct Case
    {
        // Point 0 taps the input, 1 the output and 2 the sidechain, which falls back to the main
        // input when the bus is off: the row with point 2 and no bus expects 0.5.
        int on, users, point;
        bool sidechainBus;
        float expectedFirst; // the ring's newest left sample; NaN: nothing written
    };
    // Input 0.5 on the left, key 0.25, band 4 at +12 dB so the output differs.
    const Case cases[] = { { 1, 1, 0, false, 0.5f },  { 1, 1, 2, false, 0.5f }, { 1, 1, 2, true, 0.25f }, { 0, 1, 0, false, NAN },
                           { 1, 0, 0, false, NAN },   { 1, 1, 1, false, -1.0f } };
    for (const auto& c : cases)
    {
        P p (Layout::stereo);
        ASSERT_TRUE (p.setBusesLayout (layoutOf (2, c.sidechainBus ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled())));
        p.prepareToPlay (48000.0, 64);
        // Sets the output apart from the input: 0.5 raised by 6 dB is 0.5 × 1.995 = 0.998, which
        // the check near 1.0 below accepts.
        setPlain (p, "output_gain", 6.0f);
        // One block of 64 samples lasts 1.3 ms, too short for a gain to glide to its target, so
        // the reset has the new gain taken at once.
        p.reset();
        p.getAnalyzerSettings().set (analyzerOn, c.on);
        p.getAnalyzerSettings().set (analyzerPoint, c.point);
        p.getAnalyzerUsers().store (c.users);
        juce::AudioBuffer<float> buffer (c.sidechainBus ? 4 : 2, 64);
        buffer.clear();
        for (int i = 0; i < 64; ++i)
        {
            buffer.setSample (0, i, 0.5f);
            // Channel 2 is the first one after the two main channels, the key's left.
            if (c.sidechainBus)
                buffer.setSample (2, i, 0.25f);
        }
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        auto& ring = p.getAnalyzerRing();
        // NaN never compares equal, not even to itself, so the marker has to be tested with isnan.
        if (std::isnan (c.expectedFirst))
        {
            EXPECT_EQ (ring.getWritePosition(), 0u);
            continue;
        }
        ASSERT_EQ (ring.getWritePosition(), 64u);
        std::vector<float> l (16), r (16);
        std::uint64_t at = 0;
        ASSERT_TRUE (ring.readWindow (16, l.data(), r.data(), at));
        // A negative value marks the output tap. Processing is in place, so the buffer now holds
        // the output and its last sample is the reference. For the input tap this also means that
        // the ring must be fed before the buffer is overwritten.
        const float expected = c.expectedFirst < 0 ? buffer.getSample (0, 63) : c.expectedFirst;
        EXPECT_FLOAT_EQ (l[15], expected) << c.point;
        if (c.point == 1)
        {
            EXPECT_NEAR (l[15], 1.0f, 0.01f);
        }
    }
    P p (Layout::stereo);
    // A host may prepare with no valid rate; the ring then takes 48000, so that a reader never
    // divides by zero. A real rate replaces it on the next call.
    p.prepareToPlay (0.0, 64);
    EXPECT_EQ (p.getAnalyzerRing().getSampleRate(), 48000.0);
    p.prepareToPlay (96000.0, 64);
    EXPECT_EQ (p.getAnalyzerRing().getSampleRate(), 96000.0);
}

// A host's transport stop (reset) leaves the analyzer's ring and the filters empty: the window
// after it holds only the audio that came since, and silence after a ringing band is silence.
TEST (KolvaneProcessor, AResetEmptiesTheAnalyzerRingAndTheFilters)
{
    P p (Layout::stereo);
    p.prepareToPlay (48000.0, 64);
    // A narrow, strongly boosted band this low rings far longer than one 64-sample block, so any
    // state that survived the reset would be heard in the silence that follows.
    setPlain (p, "band1_freq", 40.0f);
    setPlain (p, "band1_gain", 18.0f);
    setPlain (p, "band1_q", 10.0f);
    p.getAnalyzerSettings().set (analyzerOn, 1);
    p.getAnalyzerSettings().set (analyzerPoint, 0);
    p.getAnalyzerUsers().store (1);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // 50 blocks give 3200 samples, more than the 1024-sample window read below, so the whole
    // window held signal before the reset.
    for (int block = 0; block < 50; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (c, i, (i + block) % 7 == 0 ? 0.5f : -0.1f);
        p.processBlock (buffer, midi);
    }
    buffer.clear();
    {
        // The reset and the block that clears the states neither allocate nor lock.
        qmtest::RealtimeGuard guard;
        // The block belongs under the guard with the reset, as part of the clearing is left to it.
        // The scope ends before the vectors below allocate.
        p.reset();
        p.processBlock (buffer, midi);
        EXPECT_EQ (guard.hits(), 0);
    }
    EXPECT_EQ (buffer.getMagnitude (0, 0, 64), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 64), 0.0f);
    std::vector<float> l (1024), r (1024);
    std::uint64_t at = 0;
    // Only 64 samples have come since the reset, so the other 960 of the window are older
    // positions; the read must still succeed and give zeros there.
    ASSERT_TRUE (p.getAnalyzerRing().readWindow (1024, l.data(), r.data(), at));
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_EQ (l[i], 0.0f) << i;
        ASSERT_EQ (r[i], 0.0f) << i;
    }
}

// Every factory program on -12 dBFS white noise (independent channels) and on an impulse: level,
// peaks and DC as an equalizer should give them, and each octave's change as the design functions
// give it at the meters' settled dynamic gains.
TEST (KolvaneProcessor, EveryProgramOnNoiseAndImpulse)
{
    const std::array<std::vector<float>, 2> noise { whiteNoise (6 * 48000, 11), whiteNoise (6 * 48000, 12) };
    // Octave energies summed over four 32768-sample frames of both channels after 1.5 s: the lowest
    // octave holds few bins, and one frame's estimate would wander by a decibel.
    const auto octaves = [] (const std::array<std::vector<float>, 2>& x)
    {
        std::vector<double> sum;
        for (const auto& channel : x)
            for (size_t frame = 0; frame < 4; ++frame)
            {
                // 72000 samples are 1.5 s, by when filters and detectors have settled. The fourth
                // frame ends at 203072, inside the 288000 samples of noise.
                const auto e = qmtest::octaveEnergies (channel, 72000 + frame * 32768, 48000.0);
                // Sizes the sum on the first frame with zeros; later calls with the same size
                // leave the totals as they are.
                sum.resize (e.size());
                for (size_t b = 0; b < e.size(); ++b)
                    sum[b] += e[b];
            }
        return sum;
    };
    // The input is measured on the same frames as the outputs, so the unevenness of this
    // particular noise cancels in the ratio.
    const auto inBands = octaves (noise);
    std::printf ("%-40s %7s %7s %9s %10s %8s\n", "program", "rms", "peak", "dc", "octave err", "imp.peak");
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& preset = factoryPresets()[(size_t) i];
        SCOPED_TRACE (preset.name);
        P p (Layout::stereo);
        p.setCurrentProgram (i);
        EXPECT_EQ (p.getCurrentPresetName(), preset.name);
        p.prepareToPlay (48000.0, 512);
        const auto out = runStereo (p, noise);

        double power = 0, peak = 0, dc = 0;
        const size_t from = 72000;
        for (size_t k = from; k < out[0].size(); ++k)
            for (const auto& ch : out)
            {
                power += (double) ch[k] * ch[k];
                peak = std::max (peak, (double) std::abs (ch[k]));
                dc += ch[k];
            }
        const double count = 2.0 * (double) (out[0].size() - from);
        // RMS comes from a power and takes the factor 10, peak and DC are amplitudes and take 20.
        // The small addend keeps the logarithm finite for a mean of zero, at -240 dB.
        const double rmsDb = dbOf (power / count), peakDb = 20 * std::log10 (peak), dcDb = 20 * std::log10 (std::abs (dc / count) + 1e-12);

        // The expected change per octave from the design functions: mid and side each carry half
        // the power of independent channels; every section and band acts on its own path.
        const auto& s = p.getEngine().getSettings();
        const auto outBands = octaves (out);
        double worst = 0;
        for (size_t b = 0; b < outBands.size(); ++b)
        {
            const double centre = 62.5 * std::pow (2.0, (double) b);
            double expected = 0;
            const int points = 64;
            for (int k = 0; k < points; ++k)
            {
                // The octave around 62.5 Hz runs from 44.2 to 88.4 Hz, and the response is sampled
                // at the middles of 64 steps. The steps are equal in hertz because white noise has
                // equal power per hertz.
                const double f = centre / std::sqrt (2.0) + (centre * std::sqrt (2.0) - centre / std::sqrt (2.0)) * (k + 0.5) / points;
                // The magnitudes of the mid and side paths. Sections in series multiply, so both
                // start at 1.
                double h[2] = { 1, 1 };
                for (const auto* section : { &s.hpf, &s.lpf })
                    if (section->on)
                    {
                        // The slope index plus one is the Butterworth order. The last argument is
                        // true only for the high-pass, told apart by its address since both
                        // filters share this loop.
                        const double m = dsp::magnitudeAt (dsp::designButterworth (section->slope + 1, section->freq, 48000, section == &s.hpf), f, 48000);
                        for (int c = 0; c < 2; ++c)
                            if (section->mode == 0 || section->mode == c + 1)
                                h[c] *= m;
                    }
                for (int band = 0; band < numBands; ++band)
                {
                    const auto& bs = s.bands[(size_t) band];
                    if (! bs.on)
                        continue;
                    // The meter is read after the run, so it holds the gain reached at the end. It
                    // counts only for bands with a range; a static band has its set gain alone.
                    const double gainDb = bs.gain + p.getEngine().bandGainDb[(size_t) band].load() * (bs.range != 0 ? 1 : 0);
                    // The cookbook biquads take the square root of the linear gain, hence 40 and
                    // not 20: 6 dB gives 1.41, and the peak reaches its square.
                    const double a = std::pow (10.0, gainDb / 40.0);
                    const auto biquad = dsp::rbjCoefficients (bs.type, a, std::cos (2 * M_PI * bs.freq / 48000), dsp::edgeMatchedAlpha (bs.freq, bs.q, 48000));
                    const double m = dsp::magnitudeAt (biquad, f, 48000);
                    for (int c = 0; c < 2; ++c)
                        if (bs.mode == 0 || bs.mode == c + 1)
                            h[c] *= m;
                }
                // The power averaged over both paths. A band that doubles only the mid gives (4 +
                // 1) / 2 = 2.5, or 4 dB and not 6.
                expected += (h[0] * h[0] + h[1] * h[1]) / 2;
            }
            // The sum becomes a mean over the points. The output gain is divided by 10 since it
            // scales a power here.
            expected *= std::pow (10.0, s.outputGainDb / 10.0) / points;
            worst = std::max (worst, std::abs (dbOf (outBands[b] / inBands[b]) - dbOf (expected)));
        }

        // A second processor, so that neither filter states nor detector levels left by the noise
        // reach the impulse response.
        P q (Layout::stereo);
        q.setCurrentProgram (i);
        q.prepareToPlay (48000.0, 512);
        std::vector<float> impulse (24000, 0.0f);
        impulse[100] = 1.0f;
        const auto response = runBlocks (q, impulse, 1, 512)[0];
        double impulsePeak = 0, tail = 0;
        for (size_t k = 0; k < response.size(); ++k)
        {
            impulsePeak = std::max (impulsePeak, (double) std::abs (response[k]));
            // From here about 0.4 s have passed since the impulse at sample 100, so even the
            // lowest filters must have died away.
            if (k > 20000)
                tail = std::max (tail, (double) std::abs (response[k]));
        }
        std::printf ("%-40s %7.2f %7.2f %9.1f %10.2f %8.3f\n", preset.name.toRawUTF8(), rmsDb, peakDb, dcDb, worst, impulsePeak);
        // The input is at -12 dBFS, so the bounds allow a program to lower the level by 12 dB or
        // raise it by 14.5 dB.
        EXPECT_GT (rmsDb, -24.0);
        EXPECT_LT (rmsDb, 2.5);
        EXPECT_LT (peakDb, 12.0);
        EXPECT_LT (dcDb, -60.0);
        EXPECT_LT (worst, 1.5) << "octave balance as designed";
        EXPECT_TRUE (std::isfinite (impulsePeak));
        EXPECT_LT (impulsePeak, 8.0);
        EXPECT_LT (tail, 1e-4) << "the impulse dies away";
    }
}

TEST (KolvaneProcessor, PresetsInBothBuilds)
{
    P stereo (Layout::stereo), mono (Layout::mono);
    for (auto* p : { &stereo, &mono })
        p->selectFactoryPreset (14);
    EXPECT_EQ (plain (stereo, "hpf_on"), 1.0f);
    EXPECT_EQ (plain (stereo, "hpf_mode"), 2.0f);
    EXPECT_EQ (plain (stereo, "band6_on"), 1.0f);
    EXPECT_EQ (plain (stereo, "band2_mode"), 1.0f);
    EXPECT_EQ (plain (mono, "hpf_on"), 0.0f) << "a side filter is off in the mono build";
    EXPECT_EQ (plain (mono, "band6_on"), 0.0f);
    EXPECT_EQ (plain (mono, "band4_on"), 0.0f);
    EXPECT_EQ (plain (mono, "band2_on"), 1.0f) << "a mid band plays on the only channel";
    EXPECT_FLOAT_EQ (plain (mono, "band2_gain"), -7.2f);
    // The sections switched off for mono do not count as edits, although the factory record has
    // them on.
    EXPECT_FALSE (mono.isEdited());
    EXPECT_FALSE (stereo.isEdited());

    // Presets never touch power.
    setPlain (stereo, "power", 0.0f);
    stereo.selectFactoryPreset (3);
    EXPECT_EQ (plain (stereo, "power"), 0.0f);
    EXPECT_EQ (stereo.getCurrentPresetName(), "Vocal - Mud Control");
    // The tolerance is the same as for the preset records: 0.04 still counts as the preset, 0.1 is
    // an edit.
    setPlain (stereo, "band2_gain", 0.04f);
    EXPECT_FALSE (stereo.isEdited());
    setPlain (stereo, "band2_gain", 0.1f);
    EXPECT_TRUE (stereo.isEdited());

    const int count = stereo.getPresetChangeCount();
    // An index outside 0 to 15 is ignored when selecting, without a change count that would make
    // an editor refresh. A restored state differs: there the index is clamped.
    stereo.selectFactoryPreset (20);
    EXPECT_EQ (stereo.getPresetChangeCount(), count);
    EXPECT_EQ (stereo.getCurrentProgram(), 3);
    stereo.setCurrentProgram (-1);
    EXPECT_EQ (stereo.getCurrentProgram(), 3);
}

TEST (KolvaneProcessor, ProgramFromAnotherThreadWaitsForTheTimerOrAStateSave)
{
    // A program chosen on the host thread waits (the high-pass stays off) until the timer's tick
    // applies it; a state save applies a waiting one at once.
    P p (Layout::stereo);
    qmtest::expectProgramFromAnotherThread (
        p, { 6, "Kick - Tighten Sub" }, { 3, "Vocal - Mud Control" }, [&p] { EXPECT_FLOAT_EQ (plain (p, "hpf_freq"), 28.0f); },
        [&p] { EXPECT_EQ (plain (p, "hpf_on"), 1.0f); }, [&p] { EXPECT_EQ (plain (p, "hpf_on"), 0.0f); });
}

TEST (KolvaneProcessor, StateLayout)
{
    P p (Layout::stereo);
    p.selectFactoryPreset (2);
    p.getEditorScale().scale.store (0.8f);
    p.getAnalyzerSettings().set (analyzerBanding, 4);
    p.getBypass().setValueNotifyingHost (1.0f);
    const auto state = qmtest::stateXml (p);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "KolvaneState");
    const char* attributes[] = { "version", "program", "presetName", "userPreset", "uiScale", "bypass" };
    // Both the number and the order of attributes are pinned, so a new or moved one fails here.
    // Saved sessions depend on this layout.
    ASSERT_EQ (state->getNumAttributes(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (state->getAttributeName (i), attributes[i]);
    EXPECT_EQ (state->getStringAttribute ("program"), "2");
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Vocal - De-Ess Gentle");
    EXPECT_EQ (state->getStringAttribute ("bypass"), "1");
    ASSERT_EQ (state->getNumChildElements(), 3);
    const auto* analyzer = state->getChildElement (0);
    EXPECT_EQ (analyzer->getTagName(), "Analyzer");
    ASSERT_EQ (analyzer->getNumAttributes(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (analyzer->getAttributeName (i), analyzerSettingKeys[(size_t) i]);
    EXPECT_EQ (analyzer->getIntAttribute ("banding"), 4);
    // Nothing set the point above, so this is its default; the banding next to it was changed to
    // 4.
    EXPECT_EQ (analyzer->getIntAttribute ("point"), 1);
    const auto* loaded = state->getChildElement (1);
    EXPECT_EQ (loaded->getTagName(), "Loaded");
    EXPECT_EQ (loaded->getStringAttribute ("releaseMode"), "Auto");
    // The loaded preset is stored with the same eight sections as a preset file, two filters and
    // six bands. That lets a restored session tell edits from the preset without the factory table
    // or the user's file.
    EXPECT_EQ (loaded->getNumChildElements(), 8);
    EXPECT_EQ (state->getChildElement (2)->getTagName(), "PARAMETERS");
    EXPECT_EQ (state->getChildElement (2)->getNumChildElements(), 92);
}

TEST (KolvaneProcessor, StateRestoreTable)
{
    P source (Layout::stereo);
    source.selectFactoryPreset (4);
    // Edits made on top of the preset, so the saved parameters differ from the Loaded record. Each
    // row can then check that a restore keeps the edits and does not load the program's values
    // over them.
    setPlain (source, "band3_gain", 2.0f);
    setPlain (source, "band3_mode", 2.0f);
    const auto saved = qmtest::stateXml (source);

    struct Row
    {
        // A null element means the state's root, a null value means that the attribute is removed.
        // The other fields are the results expected after the restore.
        const char *element, *attribute, *value;
        int program;
        float scale;
        int banding, point;
    };
    // The program is clamped to 0..15. A positive scale is clamped to 0.5..2, a negative one
    // becomes 0, the value of a state with no scale set. Analyzer choices wrap round instead: with
    // five bandings 7 gives 7 - 5 = 2 and -1 gives 4, and with three points -1 gives 2. Text that
    // is no number reads as 0.
    const Row rows[] = {
        { nullptr, "program", "-3", 0, 0.0f, 2, 1 },     { nullptr, "program", "40", 15, 0.0f, 2, 1 },
        { nullptr, "program", nullptr, 0, 0.0f, 2, 1 },   { nullptr, "uiScale", "3", 4, 2.0f, 2, 1 },
        { nullptr, "uiScale", "0.1", 4, 0.5f, 2, 1 },     { nullptr, "uiScale", "-1", 4, 0.0f, 2, 1 },
        { "Analyzer", "banding", "7", 4, 0.0f, 2, 1 },    { "Analyzer", "point", "-1", 4, 0.0f, 2, 2 },
        { "Analyzer", "banding", "-1", 4, 0.0f, 4, 1 },   { "Analyzer", "banding", "x", 4, 0.0f, 0, 1 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << (r.element ? r.element : "") << " " << r.attribute << "=" << (r.value ? r.value : "(none)"));
        P p (Layout::stereo);
        // Works on a copy, so each row damages an otherwise intact state.
        juce::XmlElement state (*saved);
        auto* target = r.element != nullptr ? state.getChildByName (r.element) : &state;
        if (r.value != nullptr)
            target->setAttribute (r.attribute, r.value);
        else
            target->removeAttribute (r.attribute);
        qmtest::restoreState (p, state);
        EXPECT_EQ (p.getCurrentProgram(), r.program);
        EXPECT_FLOAT_EQ (p.getEditorScale().scale.load(), r.scale);
        EXPECT_EQ (p.getAnalyzerSettings().get (analyzerBanding), r.banding);
        EXPECT_EQ (p.getAnalyzerSettings().get (analyzerPoint), r.point);
        EXPECT_FLOAT_EQ (plain (p, "band3_gain"), 2.0f) << "the factory values are not re-applied";
        EXPECT_EQ (plain (p, "band3_mode"), 2.0f);
        EXPECT_TRUE (p.isEdited()) << "the Loaded record is the program's";
        EXPECT_TRUE (p.isResetRequested());
    }

    // Equal parameters ask for no snap; no "Loaded" takes the parameters as loaded.
    {
        P p (Layout::stereo);
        qmtest::restoreState (p, *saved);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 16);
        buffer.clear();
        // The first restore changed parameters and asked for a reset; this block consumes the
        // request. Without it the check after the second restore could not tell an old request
        // from a new one.
        p.processBlock (buffer, midi);
        EXPECT_FALSE (p.isResetRequested());
        juce::XmlElement state (*saved);
        state.removeChildElement (state.getChildByName ("Loaded"), true);
        const int count = p.getPresetChangeCount();
        qmtest::restoreState (p, state);
        EXPECT_FALSE (p.isResetRequested());
        EXPECT_FALSE (p.isEdited());
        // The change count rises even though no parameter moved, because the loaded record did
        // change.
        EXPECT_EQ (p.getPresetChangeCount(), count + 1);
    }
    // Non-finite parameter values are unreadable: the default.
    {
        P p (Layout::stereo);
        juce::XmlElement state (*saved);
        for (auto* child : state.getChildByName ("PARAMETERS")->getChildIterator())
            if (child->getStringAttribute ("id") == "band3_freq" || child->getStringAttribute ("id") == "band3_q")
                child->setAttribute ("value", child->getStringAttribute ("id") == "band3_q" ? "inf" : "nan");
        qmtest::restoreState (p, state);
        // The defaults of band 3, not the values it had before saving. The other parameters of the
        // state are still read.
        EXPECT_FLOAT_EQ (plain (p, "band3_freq"), 353.0f);
        EXPECT_FLOAT_EQ (plain (p, "band3_q"), 1.0f);
    }
    // A stereo state in the mono build ignores the modes; a mono state in the stereo build keeps them.
    {
        P mono (Layout::mono);
        qmtest::restoreState (mono, *saved);
        EXPECT_FLOAT_EQ (plain (mono, "band3_gain"), 2.0f);
        P monoSource (Layout::mono);
        setPlain (monoSource, "band3_gain", 2.0f);
        const auto monoState = qmtest::stateXml (monoSource);
        P stereo (Layout::stereo);
        // Set before the restore, so that a mode left alone can be told from one put back to 0.
        // The mono state has no entry for it.
        setPlain (stereo, "band3_mode", 1.0f);
        qmtest::restoreState (stereo, *monoState);
        EXPECT_EQ (plain (stereo, "band3_mode"), 1.0f);
        EXPECT_FLOAT_EQ (plain (stereo, "band3_gain"), 2.0f);
    }
    // Bad, short and foreign blocks change nothing.
    qmtest::expectBadStateBlocksIgnored<P> ("band1_gain", -4.0f, "FenwitchState");
}

TEST (KolvaneProcessor, UserPresetFiles)
{
    // Starts from an empty preset folder, so files of an earlier run cannot decide the result; the
    // call at the end does the same for later tests.
    qmtest::clearConfigHome();
    P p (Layout::stereo);
    p.selectFactoryPreset (13);
    setPlain (p, "band3_gain", -3.3f);
    ASSERT_TRUE (p.saveUserPreset ("My: Room"));
    // The colon cannot stay in a file name and is dropped. The cleaned name is used throughout:
    // shown as current, looked up as a file and written into the XML.
    EXPECT_EQ (p.getCurrentPresetName(), "My Room");
    EXPECT_TRUE (p.isUserPresetActive());
    const auto file = presetStore().fileForName ("My Room");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Presets");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory().getFileName(), "Kolvane");
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "KolvanePreset");
    EXPECT_EQ (xml->getStringAttribute ("name"), "My Room");

    // Moves the value away from the saved one, so that the load has something to undo.
    setPlain (p, "band3_gain", 5.0f);
    ASSERT_TRUE (p.loadUserPreset ("My Room"));
    EXPECT_FLOAT_EQ (plain (p, "band3_gain"), -3.3f);
    EXPECT_EQ (plain (p, "band4_mode"), 1.0f);
    EXPECT_FALSE (p.isEdited());

    // The mono build switches a Side band of the file off.
    juce::XmlElement edited ("KolvanePreset");
    auto* band = edited.createNewChildElement ("Band");
    band->setAttribute ("index", 2);
    band->setAttribute ("mode", "Side");
    band->setAttribute ("gain", "nan");
    ASSERT_TRUE (presetStore().writeUserPreset ("Side", edited));
    P mono (Layout::mono);
    ASSERT_TRUE (mono.loadUserPreset ("Side"));
    EXPECT_EQ (plain (mono, "band2_on"), 0.0f);
    EXPECT_EQ (plain (mono, "band1_on"), 1.0f);
    EXPECT_EQ (plain (mono, "band2_gain"), 0.0f);

    const int count = p.getPresetChangeCount();
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    // Nothing is left of this name once the characters a file name cannot hold are removed, so the
    // save is refused. Neither failure may touch the change count.
    EXPECT_FALSE (p.saveUserPreset ("?*"));
    EXPECT_EQ (p.getPresetChangeCount(), count);
    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (p.isUserPresetActive());
    qmtest::clearConfigHome();
}

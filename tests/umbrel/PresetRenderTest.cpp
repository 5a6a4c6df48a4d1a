// Every factory program as a listener meets it, in both builds: on an impulse and on -12 dBFS
// RMS uniform noise (independent per channel, peaks at -7.2 dBFS). A VCA compressor passes a
// single impulse at its output gain and mix, brings the noise to the level measured for that
// program, adds no DC, keeps the octave balance, and follows its static curve: 6 dB more input
// gives (1 - slope) x 6 dB more output above the threshold. The factory table holds the values
// as they are printed; the mono build's program 15 sounds as program 7.
#include "effects/umbrel/FactoryPresets.h"
#include "effects/umbrel/UmbrelAudioProcessor.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/Signals.h"
#include "tests/umbrel/PlainEngine.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
using P = UmbrelAudioProcessor;
using Layout = qmfx::ChannelLayout;

constexpr double rate = 48000.0;
constexpr int block = 512;

std::vector<std::vector<float>> render (Layout layout, int program, const std::vector<std::vector<float>>& in)
{
    P p (layout);
    p.setCurrentProgram (program);
    p.prepareToPlay (rate, block);
    const int channels = layout == Layout::mono ? 1 : 2;
    auto out = in;
    out.resize ((size_t) channels);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < out[0].size(); start += block)
    {
        const int n = (int) std::min<size_t> (block, out[0].size() - start);
        buffer.setSize (channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, out[(size_t) c].data() + start, n);
        p.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, out[(size_t) c].begin() + (long) start);
    }
    return out;
}

constexpr size_t length = 3 * (size_t) rate;

// Uniform noise at -12 dBFS RMS (times `gain`).
std::vector<float> uniform (unsigned seed, float gain = 1.0f)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> x (length);
    for (auto& v : x)
        v = gain * 0.435f * (2.0f * random.nextFloat() - 1.0f);
    return x;
}

// Output RMS (dBFS) of each program on the noise, as measured: left and right of the stereo
// build, then the mono build.
constexpr double measuredRmsDb[3][16] = {
    { -19.28, -12.22, -19.24, -11.44, -21.87, -22.11, -19.74, -19.59, -12.22, -21.36, -16.61, -18.31, -23.97, -22.84, -18.03, -7.33 },
    { -19.25, -12.19, -19.21, -11.41, -21.84, -22.08, -19.71, -19.56, -12.19, -21.33, -16.58, -18.28, -23.94, -22.81, -18.00, -7.31 },
    { -17.95, -11.90, -18.16, -10.89, -20.33, -20.78, -18.55, -18.26, -12.19, -20.03, -15.66, -16.97, -22.48, -21.51, -16.70, -18.26 },
};

TEST (UmbrelPresets, EveryProgramOnImpulseAndNoise)
{
    const std::vector<std::vector<float>> noise { uniform (21), uniform (22) };
    std::vector<float> impulse ((size_t) rate / 2, 0.0f);
    impulse[100] = 1.0f;
    const size_t from = (size_t) rate; // the detector has settled after a second
    // The octave balance is judged on mid and side (the dimensions a mid/side program treats apart),
    // where the processing is one gain per dimension.
    auto midSide = [] (const std::vector<std::vector<float>>& x)
    {
        if (x.size() < 2)
            return x;
        std::vector<std::vector<float>> ms (2, std::vector<float> (x[0].size()));
        for (size_t k = 0; k < x[0].size(); ++k)
        {
            ms[0][k] = 0.5f * (x[0][k] + x[1][k]);
            ms[1][k] = 0.5f * (x[0][k] - x[1][k]);
        }
        return ms;
    };
    std::vector<std::vector<double>> inputBands;
    for (const auto& ch : midSide (noise))
        inputBands.push_back (qmtest::octaveEnergies (ch, from, rate));
    const auto monoBands = qmtest::octaveEnergies (noise[0], from, rate);
    // Peaks: the noise's own (-7.2 dBFS) through the program's gain; the mid/side program lifts
    // the side of this wholly uncorrelated noise by its 7.2 dB, so its peaks pass full scale.
    constexpr double margin = 0.3;

    std::printf ("%-34s %5s %8s %8s %8s %9s %16s\n", "program", "build", "imp.dB", "rms dB", "peak dB", "dc dB", "octaves (dB)");
    for (auto layout : { Layout::stereo, Layout::mono })
    {
        const bool mono = layout == Layout::mono;
        for (int i = 0; i < umbrel::numFactoryPresets; ++i)
        {
            const auto& row = umbrel::factoryPresets[(size_t) i];
            SCOPED_TRACE (testing::Message() << row.name << (mono ? " mono" : " stereo"));
            const auto& values = umbrel::factoryPresetValuesFor (i, mono);

            // The impulse passes once, 85 samples late, at the output gain and mix (mid/side
            // splits it over both halves of the matrix, which add up again).
            const auto response = render (layout, i, { impulse, impulse })[0];
            const double mixGain = values.left.mix / 100.0 + (1.0 - values.left.mix / 100.0) * 0.9535;
            const double expectedDb = values.left.output + values.left.input + 0.32 + qmtest::gainToDb (mixGain);
            const double impulseDb = qmtest::gainToDb (qmtest::peak (response));
            EXPECT_NEAR (impulseDb, expectedDb, 1.0);
            EXPECT_EQ (std::max_element (response.begin(), response.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); })
                           - response.begin(),
                       185);
            EXPECT_LT (qmtest::peak (response, 100 + 85 + 4800), 1e-4 * qmtest::peak (response)) << "nothing rings on after 100 ms";

            const auto out = render (layout, i, noise);
            const auto outMidSide = midSide (out);
            for (size_t c = 0; c < out.size(); ++c)
            {
                const double rmsDb = qmtest::gainToDb (qmtest::rms (out[c], from, length));
                const double peakDb = qmtest::gainToDb (qmtest::peak (out[c], from));
                const double dcDb = qmtest::gainToDb (std::abs (qmtest::mean (out[c], from, length)));
                const auto bands = qmtest::octaveEnergies (outMidSide[c], from, rate);
                double low = 1e9, high = -1e9;
                for (size_t b = 0; b < bands.size(); ++b)
                {
                    const double change = 10.0 * std::log10 (bands[b] / (mono ? monoBands : inputBands[c])[b]);
                    low = std::min (low, change);
                    high = std::max (high, change);
                }
                std::printf ("%-34s %5s %8.2f %8.2f %8.2f %9.1f %7.2f .. %6.2f\n", row.name, mono ? "mono" : c == 0 ? "L/M" : "R/S", impulseDb,
                             rmsDb, peakDb, dcDb, low, high);
                EXPECT_NEAR (rmsDb, measuredRmsDb[mono ? 2 : c][i], 1.0) << "as measured";
                EXPECT_LE (peakDb, (i == 15 && ! mono ? 0.9 : -4.8) + margin);
                EXPECT_LT (dcDb, -60.0);
                EXPECT_LT (high - low, 1.5) << "octave balance kept";
            }
        }
    }

    // The mono build's mid/side program is program 7 under its own name.
    const auto fifteen = render (Layout::mono, 15, noise);
    const auto seven = render (Layout::mono, 7, noise);
    EXPECT_EQ (fifteen[0], seven[0]);
}
} // namespace

namespace
{
// The static curve on noise: the same noise 6 dB apart (every detector reading moves by exactly
// 6 dB, the filters being linear), so each output dimension above its threshold rises by
// (1 - slope) x 6 dB, one below it by 6 dB. Programs that mix in the dry signal rise by between
// the two. Mono and stereo; the stereo build's mid/side program is judged on mid and side, where
// the side of this noise stays below its 3 V threshold.
TEST (UmbrelPresets, EveryProgramFollowsItsStaticCurve)
{
    const std::vector<std::vector<float>> loud { uniform (31), uniform (32) }, soft { uniform (31, 0.5f), uniform (32, 0.5f) };
    const double stepDb = qmtest::gainToDb (2.0);
    const size_t from = (size_t) rate;
    auto toMidSide = [] (std::vector<std::vector<float>> x)
    {
        for (size_t k = 0; k < x[0].size(); ++k)
        {
            const float m = 0.5f * (x[0][k] + x[1][k]), sd = 0.5f * (x[0][k] - x[1][k]);
            x[0][k] = m;
            x[1][k] = sd;
        }
        return x;
    };
    for (auto layout : { Layout::stereo, Layout::mono })
    {
        const bool mono = layout == Layout::mono;
        for (int i = 0; i < umbrel::numFactoryPresets; ++i)
        {
            SCOPED_TRACE (testing::Message() << umbrel::factoryPresets[(size_t) i].name << (mono ? " mono" : " stereo"));
            const auto& values = umbrel::factoryPresetValuesFor (i, mono);
            const bool midSide = values.stereoMode == 2 && ! mono;
            auto a = render (layout, i, loud), b = render (layout, i, soft);
            if (midSide)
            {
                a = toMidSide (a);
                b = toMidSide (b);
            }
            for (size_t c = 0; c < a.size(); ++c)
            {
                const auto& channel = c == 0 ? values.left : values.right;
                const double rise = qmtest::gainToDb (qmtest::rms (a[c], from, length) / qmtest::rms (b[c], from, length));
                const bool belowThreshold = midSide && c == 1;
                const double compressed = (1.0 - umbrel::test::slopeOfRatio (channel.compression)) * stepDb;
                std::printf ("%-34s %6s %zu: rises %.3f dB for 6.02 (curve %.3f, mix %.1f)\n", umbrel::factoryPresets[(size_t) i].name,
                             mono ? "mono" : "stereo", c, rise, belowThreshold ? stepDb : compressed, channel.mix);
                if (belowThreshold)
                    EXPECT_NEAR (rise, stepDb, 0.05);
                else if (channel.mix >= 100.0f)
                    EXPECT_NEAR (rise, compressed, 0.05);
                else
                {
                    EXPECT_GT (rise, compressed + 0.05);
                    EXPECT_LT (rise, stepDb);
                }
            }
        }
    }
}

// The factory programs as they are printed, typed in here once: name, then threshold (V), ratio,
// output (dB), input (dB), mix (%) and the SC filter of both channels alike (Stereo mode), but for
// the mid/side program, whose side is 3.0 V at 1:1 with the same output, and which the mono
// build plays as "Drum Bus - Tight".
TEST (UmbrelPresets, FactoryTableHoldsThePrintedValues)
{
    struct Printed
    {
        const char* name;
        float threshold, compression, output, input, mix;
        int scFilter;
    };
    const Printed printed[] = {
        { "Default", 1.0f, 4.0f, 0.0f, 0.0f, 100.0f, 0 },
        { "Kick - Punch", 0.62f, 2.71f, -7.5f, 20.0f, 82.8f, 0 },
        { "Kick - Deep Thud", 0.113f, 2.5f, 10.0f, 0.0f, 100.0f, 0 },
        { "Snare - Snap", 0.723f, 4.0f, 6.3f, 0.0f, 68.0f, 0 },
        { "Snare - Ring Control", 0.067f, 8.0f, 19.1f, 0.0f, 100.0f, 0 },
        { "Bass - Locked", 0.248f, 4.0f, 6.9f, 0.0f, 100.0f, 1 },
        { "Bass - Finger Even", 0.457f, 3.0f, 4.4f, 0.0f, 100.0f, 0 },
        { "Drum Bus - Tight", 0.252f, 4.0f, 9.3f, 0.0f, 100.0f, 0 },
        { "Drum Bus - Parallel Slam", 0.066f, 100.0f, 4.3f, 0.0f, 40.0f, 0 },
        { "Toms - Round", 0.163f, 4.0f, 10.4f, 0.0f, 100.0f, 0 },
        { "Overheads - Gentle", 0.281f, 2.0f, 6.8f, 0.0f, 100.0f, 0 },
        { "Lead Vocal - Firm", 0.519f, 4.0f, 6.5f, 0.0f, 100.0f, 1 },
        { "Backing Vocals - Level", 0.218f, 6.0f, 8.2f, 0.0f, 100.0f, 1 },
        { "Electric Guitar - Chug", 0.3f, 4.0f, 4.5f, 0.0f, 100.0f, 0 },
        { "Acoustic Guitar - Pick Control", 0.657f, 4.0f, 5.2f, 0.0f, 100.0f, 0 },
        { "Mid-Side - Wide Glue", 0.256f, 3.0f, 7.2f, 0.0f, 100.0f, 0 },
    };
    const Printed side { "", 3.0f, 1.0f, 7.2f, 0.0f, 100.0f, 0 };
    auto expectChannel = [] (const umbrel::ChannelRecord& c, const Printed& p)
    {
        EXPECT_EQ (c.threshold, p.threshold);
        EXPECT_EQ (c.compression, p.compression);
        EXPECT_EQ (c.output, p.output);
        EXPECT_EQ (c.input, p.input);
        EXPECT_EQ (c.mix, p.mix);
        EXPECT_EQ (c.scFilter, p.scFilter);
    };
    ASSERT_EQ (umbrel::factoryPresets.size(), std::size (printed));
    for (size_t i = 0; i < std::size (printed); ++i)
    {
        const auto& row = umbrel::factoryPresets[i];
        SCOPED_TRACE (printed[i].name);
        EXPECT_STREQ (row.name, printed[i].name);
        expectChannel (row.record.left, printed[i]);
        const bool midSide = i == 15;
        expectChannel (row.record.right, midSide ? side : printed[i]);
        EXPECT_EQ (row.record.noise, 0.0f);
        EXPECT_EQ (row.record.stereoMode, midSide ? 2 : 0);
        EXPECT_EQ (row.monoRedirect, midSide ? 7 : -1);
    }
}
} // namespace

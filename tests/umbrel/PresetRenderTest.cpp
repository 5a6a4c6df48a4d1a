// Every factory program as a listener meets it, in both builds: on an impulse and on -12 dBFS
// RMS uniform noise (independent per channel, peaks at -7.2 dBFS). A VCA compressor passes a single impulse at its output gain and
// mix, brings the noise into a sensible range below clipping, adds no DC and leaves the octave
// balance alone; the mono build's program 15 sounds as program 7.
#include "effects/umbrel/FactoryPresets.h"
#include "effects/umbrel/UmbrelAudioProcessor.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/Signals.h"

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

TEST (UmbrelPresets, EveryProgramOnImpulseAndNoise)
{
    const size_t length = 3 * (size_t) rate;
    auto uniform = [length] (unsigned seed)
    {
        juce::Random random ((juce::int64) seed);
        std::vector<float> x (length);
        for (auto& v : x)
            v = 0.435f * (2.0f * random.nextFloat() - 1.0f);
        return x;
    };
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
    // The bounds are those a model of this compressor gives on such noise, widened by 0.3 dB for
    // the noise realisation.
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
                EXPECT_GE (rmsDb, -24.0 - margin);
                EXPECT_LE (rmsDb, -7.4 + margin);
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

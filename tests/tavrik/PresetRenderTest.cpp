#include "effects/tavrik/TavrikAudioProcessor.h"
#include "tests/tavrik/EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#include <cstdio>

namespace tavrik::test
{
namespace
{
constexpr double rate = 48000;

struct Render
{
    double levelDb = 0;  // output RMS relative to input RMS
    double peak = 0;     // largest output magnitude
    double dc = 0;       // mean of the output
    std::vector<double> octaveDb; // output relative to input per octave band
};

/** Energy per octave (centres 63 Hz .. 16 kHz) of a signal, from one long FFT. */
std::vector<double> octaveEnergies (const std::vector<float>& x)
{
    constexpr int order = 17;
    constexpr int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) (2 * size), 0.0f);
    std::copy_n (x.begin(), std::min ((size_t) size, x.size()), data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());
    std::vector<double> energy;
    for (double centre = 62.5; centre <= 16000.0; centre *= 2)
    {
        double sum = 0;
        const int from = (int) (centre / std::sqrt (2.0) * size / rate), to = (int) (centre * std::sqrt (2.0) * size / rate);
        for (int bin = from; bin < to; ++bin)
            sum += (double) data[(size_t) bin] * data[(size_t) bin];
        energy.push_back (sum);
    }
    return energy;
}

Render renderPreset (int index, const std::vector<float>& input, size_t settle)
{
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (index);
    p.prepareToPlay (rate, 512);
    juce::AudioBuffer<float> buffer (2, (int) input.size());
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, input.data(), (int) input.size());
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += 512)
    {
        const int n = std::min (512, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, n);
        p.processBlock (view, midi);
    }
    std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());

    Render r;
    double inSquares = 0, outSquares = 0, sum = 0;
    for (size_t i = settle; i < out.size(); ++i)
    {
        inSquares += (double) input[i - 64] * input[i - 64];
        outSquares += (double) out[i] * out[i];
        sum += out[i];
        r.peak = std::max (r.peak, (double) std::abs (out[i]));
    }
    r.levelDb = 10.0 * std::log10 (outSquares / inSquares);
    r.dc = sum / (double) (out.size() - settle);
    const std::vector<float> tailIn (input.begin() + (long) settle - 64, input.end() - 64);
    const std::vector<float> tailOut (out.begin() + (long) settle, out.end());
    const auto ei = octaveEnergies (tailIn), eo = octaveEnergies (tailOut);
    for (size_t b = 0; b < ei.size(); ++b)
        r.octaveDb.push_back (10.0 * std::log10 (eo[b] / ei[b]));
    return r;
}
} // namespace

// Every factory preset on white noise peaking at -12 dBFS: a mastering multiband compressor's
// presets compress and make up, never clip, add no DC, and tilt the spectrum by a few decibels
// (the heavy loudness preset by more: its low bands are made up hardest).
TEST (TavrikFactoryPresets, NoiseAtMinus12Dbfs)
{
    auto noise = seededNoise (4 * (int) rate, 0.25, 2024);
    // Zero mean over the part that is measured (after a settling second, 64 samples late).
    double mean = 0;
    for (size_t i = (size_t) rate - 64; i < noise.size() - 64; ++i)
        mean += noise[i];
    mean /= (double) (noise.size() - (size_t) rate);
    for (auto& v : noise)
        v = (float) (v - mean);
    // The level change each preset measures here, in program order, held to 1 dB.
    const double measuredLevelDb[] {
        -5.46, -1.33, -4.19, 0.22, -1.72, -3.09, -0.06, 0.80,
        -0.52, -2.12, -4.86, -2.21, -3.02, -0.03, 1.16, -1.07,
    };
    std::printf ("%-30s %7s %7s %9s  octave gains 63 Hz .. 16 kHz (dB)\n", "preset", "level", "peak", "dc");
    for (int i = 0; i < 16; ++i)
    {
        const auto r = renderPreset (i, noise, (size_t) rate);
        std::printf ("%-30s %+7.2f %7.3f %+9.2e ", factoryPresets()[(size_t) i].name.toRawUTF8(), r.levelDb, r.peak, r.dc);
        for (double g : r.octaveDb)
            std::printf (" %+5.1f", g);
        std::printf ("\n");

        SCOPED_TRACE (factoryPresets()[(size_t) i].name);
        EXPECT_LT (r.peak, 1.0);
        EXPECT_LT (std::abs (r.dc), 1e-4);
        EXPECT_NEAR (r.levelDb, measuredLevelDb[i], 1.0);
        const auto [lo, hi] = std::minmax_element (r.octaveDb.begin(), r.octaveDb.end());
        EXPECT_LT (*hi - *lo, 15.0) << "octave balance";
    }
}

// Every factory preset on a -12 dBFS impulse: it comes out 64 samples late, finite, and without a
// wild boost (the compressor cannot catch a lone click, so the band gains show); its response at
// DC is the lowest band's gain.
TEST (TavrikFactoryPresets, ImpulseAtMinus12Dbfs)
{
    // What each preset measures here, in program order, held to 1 dB: the impulse's energy gain
    // and its response sum (the gain at DC).
    const struct
    {
        double energyDb, sum;
    } measured[] {
        { -0.90, 1.000 }, { 2.22, 1.333 }, { 3.79, 1.585 }, { 2.02, 1.564 },
        { 1.96, 1.258 }, { 1.22, 1.259 }, { 0.15, 1.259 }, { 0.89, 1.123 },
        { 2.82, 1.116 }, { -0.32, 0.995 }, { 1.37, 1.419 }, { 0.86, 1.412 },
        { -1.20, 1.000 }, { -1.28, 1.000 }, { -2.80, 0.708 }, { 5.12, 3.169 },
    };
    const float amplitude = 0.25f;
    std::vector<float> impulse ((size_t) rate, 0.0f);
    impulse[1000] = amplitude;
    for (int i = 0; i < 16; ++i)
    {
        TavrikAudioProcessor p (qmfx::ChannelLayout::mono);
        p.setCurrentProgram (i);
        p.prepareToPlay (rate, 512);
        juce::AudioBuffer<float> buffer (1, (int) impulse.size());
        buffer.copyFrom (0, 0, impulse.data(), (int) impulse.size());
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        const float* out = buffer.getReadPointer (0);

        double energy = 0, sum = 0, peak = 0;
        int first = -1;
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            ASSERT_TRUE (std::isfinite (out[n]));
            energy += (double) out[n] * out[n];
            sum += out[n];
            peak = std::max (peak, (double) std::abs (out[n]));
            if (first < 0 && out[n] != 0.0f)
                first = n;
        }
        const double gainDb = 10.0 * std::log10 (energy / (amplitude * amplitude));
        std::printf ("%-30s impulse energy %+6.2f dB, peak %.3f, response sum %+.3f\n", factoryPresets()[(size_t) i].name.toRawUTF8(),
                     gainDb, peak, sum / amplitude);
        SCOPED_TRACE (factoryPresets()[(size_t) i].name);
        EXPECT_EQ (first, 1064);
        EXPECT_LT (peak, 1.0);
        EXPECT_NEAR (gainDb, measured[i].energyDb, 1.0);
        EXPECT_NEAR (20.0 * std::log10 (std::abs (sum) / amplitude), 20.0 * std::log10 (measured[i].sum), 1.0) << "gain at DC";
    }
}
} // namespace tavrik::test

// Every factory preset as a listener meets it, through the stereo processor at 48 kHz: an impulse
// (finite, no DC, nothing left after the noise floor's fade) and -12 dBFS pink-ish noise (level
// and reduction where a console compressor puts them, peaks under full scale where the limiter
// is in, no DC, and the same octave balance out as in: the gain is broadband).
#include "effects/istrova/IstrovaAudioProcessor.h"
#include "tests/support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

std::vector<std::vector<float>> render (int program, const std::vector<float>& left, const std::vector<float>& right)
{
    IstrovaAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (program);
    p.prepareToPlay (rate, block);
    std::vector<std::vector<float>> out { left, right };
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < left.size(); start += block)
    {
        const auto n = (int) std::min<size_t> (block, left.size() - start);
        buffer.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, out[(size_t) c].data() + start, n);
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, out[(size_t) c].data() + start);
    }
    return out;
}

/** Energy per octave band centred on 63 Hz .. 16 kHz, averaged over Hann-windowed frames. */
std::vector<double> octaveEnergies (const std::vector<float>& x, size_t from)
{
    constexpr int order = 13, size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<double> bands (9, 0.0);
    std::vector<float> frame (2 * size);
    for (size_t start = from; start + size <= x.size(); start += size / 2)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < size; ++i)
            frame[(size_t) i] = x[start + (size_t) i] * (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * i / size));
        fft.performFrequencyOnlyForwardTransform (frame.data());
        for (int k = 1; k < size / 2; ++k)
        {
            const auto hz = k * rate / size;
            const auto band = (int) std::floor (std::log2 (hz / 63.0 * std::sqrt (2.0)));
            if (band >= 0 && band < 9)
                bands[(size_t) band] += (double) frame[(size_t) k] * frame[(size_t) k];
        }
    }
    return bands;
}

/** Noise with a gentle low tilt (one-pole), scaled to an RMS level. */
std::vector<float> programNoise (size_t n, unsigned seed, double rmsDb)
{
    auto white = qmtest::noise (n, seed, 0.0);
    double y = 0.0;
    for (auto& v : white)
        v = (float) (y = 0.6 * y + 0.4 * v);
    const auto scale = qmtest::dbToGain (rmsDb) / qmtest::rms (white, 0, n);
    for (auto& v : white)
        v = (float) (v * scale);
    return white;
}
} // namespace

TEST (IstrovaFactorySound, EveryPresetOnNoiseAndOnAnImpulse)
{
    const auto n = (size_t) (6 * rate);
    const auto left = programNoise (n, 11u, -12.0), right = programNoise (n, 12u, -12.0);
    const auto settled = (size_t) (3 * rate);
    const auto inBands = octaveEnergies (left, settled);
    // The output RMS dBFS each program measures here, in program order, each held to 1 dB.
    const double measuredLevelDb[] {
        -18.13, -18.13, -15.81, -22.73, -21.34, -14.68, -12.69, -14.98,
        -15.88, -20.25, -16.84, -15.22, -17.09, -19.50, -16.50, -23.20,
    };
    ASSERT_EQ (std::size (measuredLevelDb), (size_t) istrova::numFactoryPresets);
    std::printf ("preset                             out RMS   peak     DC        octave spread\n");
    for (int program = 0; program < istrova::numFactoryPresets; ++program)
    {
        const auto& preset = istrova::factoryPresets[(size_t) program];
        SCOPED_TRACE (preset.name);
        const auto out = render (program, left, right);
        const auto level = qmtest::gainToDb (qmtest::rms (out[0], settled, n));
        const auto peak = qmtest::peak (out[0], settled, n);
        const auto dc = qmtest::mean (out[0], settled, n);
        const auto outBands = octaveEnergies (out[0], settled);
        const auto overall = 10.0 * std::log10 (std::accumulate (outBands.begin(), outBands.end(), 0.0)
                                                / std::accumulate (inBands.begin(), inBands.end(), 0.0));
        double spread = 0.0;
        for (size_t b = 0; b < inBands.size(); ++b)
            spread = std::max (spread, std::abs (10.0 * std::log10 (outBands[b] / inBands[b]) - overall));
        std::printf ("%-34s %6.2f  %6.3f  %9.2e  %5.2f dB\n", preset.name, level, peak, dc, spread);

        EXPECT_NEAR (level, measuredLevelDb[program], 1.0);
        if (preset.values.limiter != 0)
        {
            EXPECT_LT (peak, 1.0);
        }
        EXPECT_LT (std::abs (dc), 2e-3);
        // A broadband gain: every octave moves with the whole within 1 dB.
        EXPECT_LT (spread, 1.0);
        for (auto v : out[1])
            ASSERT_TRUE (std::isfinite (v));

        std::vector<float> impulse ((size_t) (2 * rate), 0.0f);
        impulse[100] = 1.0f;
        const auto hit = render (program, impulse, std::vector<float> (impulse.size(), 0.0f));
        EXPECT_GT (std::abs (hit[0][100]), 0.05f);
        EXPECT_LT (std::abs (qmtest::mean (hit[0], 0, hit[0].size())), 1e-4);
        // The analog floor holds 50 ms after the impulse and fades over a second; then silence.
        for (size_t i = (size_t) (1.2 * rate); i < hit[0].size(); ++i)
            ASSERT_EQ (hit[0][i], 0.0f) << i;
        for (size_t i = 101; i < (size_t) (1.2 * rate); ++i)
            ASSERT_LT (std::abs (hit[0][i]), 1e-3f) << i;
    }
}

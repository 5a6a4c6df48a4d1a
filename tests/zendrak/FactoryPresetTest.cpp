// Every factory program of both builds on an impulse and on -12 dBFS white and pink noise, as a
// listener meets them: level, peaks, DC and the balance of the octaves from 31 Hz to 16 kHz.
#include "effects/zendrak/ZendrakAudioProcessor.h"
#include "tests/support/OctaveBands.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace
{
// Plays repeatable noise and a unit impulse through a fresh processor for each factory program and
// holds the output to fixed limits. noise() makes a white and a pink signal of equal RMS, play()
// pushes one through the processor in blocks of up to 512 samples and reduces the output to a
// Reading, and octaveDb() gives the band levels whose output-minus-input difference is the gain.
// The noise lasts settle plus 2^16 = 65536 samples, so one full FFT window remains after the
// settling time.
constexpr int fftOrder = 16;
constexpr int length = 1 << fftOrder;
// Half a second at 48 kHz, kept out of every statistic so that start-up transients do not count.
constexpr int settle = 24000;
// Entry k labels entry k of Reading::gain, so the order and the first centre must agree with the
// 31.25 Hz passed to octaveEnergies.
const double centres[] { 31.25, 62.5, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0 };

/** White or pink (Voss-McCartney, 16 rows) noise scaled to -12 dBFS RMS. The pink noise's
    wander below 10 Hz is taken out (two one-pole high-passes), so what is measured as DC is the
    effect's own. */
std::vector<float> noise (bool pink, int n)
{
    std::mt19937 gen (pink ? 17u : 13u);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> x ((size_t) n);
    double rows[16] {}, sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        if (pink)
        {
            // Counting the trailing zeros of 0 is undefined, so sample 0 refreshes row 15 by hand.
            // After that i = 12 (binary 1100) redraws row 2, and at i = 65536 the modulo turns 16
            // into row 0, which keeps the index inside the array.
            const int changed = i == 0 ? 15 : __builtin_ctz ((unsigned) i) % 16;
            // Swapping one row's old value for its new one keeps the sum current without adding up
            // 16 rows per sample.
            sum -= rows[changed];
            rows[changed] = uniform (gen);
            sum += rows[changed];
            x[(size_t) i] = sum + uniform (gen);
        }
        else
            x[(size_t) i] = uniform (gen);
    }
    if (pink)
        for (int pass = 0; pass < 2; ++pass)
        {
            const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * 10.0 / 48000.0);
            double previousIn = 0.0, previousOut = 0.0;
            for (auto& v : x)
            {
                const double y = a * (previousOut + v - previousIn);
                // The unfiltered sample has to be saved before v is overwritten in place.
                previousIn = v;
                v = previousOut = y;
            }
        }
    double mean = 0.0, power = 0.0;
    for (double v : x)
        mean += v / n;
    for (double& v : x)
    {
        v -= mean;
        power += v * v / n;
    }
    // The target RMS is 10^(-12/20), about 0.251; power is already the mean square around the
    // removed mean.
    const double scale = std::pow (10.0, -12.0 / 20.0) / std::sqrt (power);
    std::vector<float> out ((size_t) n);
    for (int i = 0; i < n; ++i)
        out[(size_t) i] = (float) (x[(size_t) i] * scale);
    return out;
}

// Octave centres 31.25 Hz .. 16 kHz (printed rounded).
constexpr int numBands = 10;

std::vector<double> octaveDb (const std::vector<float>& x, size_t from)
{
    auto bands = qmtest::octaveEnergies (x, from, 48000.0, fftOrder, 31.25);
    // The tiny floor turns an empty band into -300 dB instead of minus infinity.
    for (auto& b : bands)
        b = 10.0 * std::log10 (b + 1e-30);
    return bands;
}

struct Reading
{
    // The peak stays linear, while the two other values are in dB.
    double rmsDb, peak, dcDb;
    std::vector<double> gain;
};

Reading play (ZendrakAudioProcessor& p, const std::vector<float>& input)
{
    p.prepareToPlay (48000.0, 512);
    const int n = (int) input.size();
    std::vector<float> left ((size_t) n), right ((size_t) n);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int s = 0; s < n; s += 512)
    {
        const int len = std::min (512, n - s);
        // The last block is shorter: 89536 samples are 174 blocks of 512 and one of 448. The final
        // argument keeps the memory already allocated.
        buffer.setSize (2, len, false, false, true);
        for (int i = 0; i < len; ++i)
        {
            buffer.setSample (0, i, input[(size_t) (s + i)]);
            // The Mono-Stereo build gets silence on the right, as its input is the left channel
            // alone.
            buffer.setSample (1, i, p.channelMode() == 2 ? input[(size_t) (s + i)] : 0.0f);
        }
        p.processBlock (buffer, midi);
        for (int i = 0; i < len; ++i)
        {
            left[(size_t) (s + i)] = buffer.getSample (0, i);
            right[(size_t) (s + i)] = buffer.getSample (1, i);
        }
    }
    Reading r {};
    double power = 0.0, mean = 0.0;
    for (int i = settle; i < n; ++i)
    {
        for (float v : { left[(size_t) i], right[(size_t) i] })
        {
            power += (double) v * v;
            mean += v;
            r.peak = std::max (r.peak, (double) std::abs (v));
        }
    }
    // Both channels go into one sum, hence two values per frame.
    const double count = 2.0 * (n - settle);
    r.rmsDb = 10.0 * std::log10 (power / count + 1e-30);
    r.dcDb = 20.0 * std::log10 (std::abs (mean / count) + 1e-30);
    const auto out = octaveDb (left, (size_t) settle);
    // The input window starts one latency earlier than the output window, so both cover the same
    // stretch of signal. The latency is read after prepareToPlay, which sets it for the rate.
    const auto in = octaveDb (input, (size_t) (settle - p.getLatencySamples()));
    for (int k = 0; k < numBands; ++k)
        r.gain.push_back (out[(size_t) k] - in[(size_t) k]);
    return r;
}
} // namespace

TEST (ZendrakPrograms, EveryProgramOnWhiteAndPinkNoise)
{
    const int n = settle + length;
    const auto white = noise (false, n), pink = noise (true, n);
    for (const auto layout : { qmfx::ChannelLayout::stereo, qmfx::ChannelLayout::monoToStereo })
    {
        std::printf ("%s build: RMS (dBFS), peak (dBFS), DC (dBFS) on white | pink, then the gain per octave on pink (dB)\n",
                     layout == qmfx::ChannelLayout::stereo ? "Stereo" : "Mono-Stereo");
        std::printf ("%-26s %21s | %21s |", "", "", "");
        for (double c : centres)
            std::printf (" %5.0f", c);
        std::printf ("\n");
        for (int program = 0; program < zendrak::numFactoryPresets; ++program)
        {
            SCOPED_TRACE (zendrak::factoryPresets[(size_t) program].name);
            ZendrakAudioProcessor p (layout);
            p.setCurrentProgram (program);
            const auto w = play (p, white);
            // A second processor, so the pink reading does not start from the state the white
            // noise left behind.
            ZendrakAudioProcessor q (layout);
            q.setCurrentProgram (program);
            const auto k = play (q, pink);
            std::printf ("%-26s %6.1f %6.1f %7.1f | %6.1f %6.1f %7.1f |", zendrak::factoryPresets[(size_t) program].name, w.rmsDb,
                         20.0 * std::log10 (w.peak), w.dcDb, k.rmsDb, 20.0 * std::log10 (k.peak), k.dcDb);
            for (double g : k.gain)
                std::printf (" %5.1f", g);
            std::printf ("\n");
            for (const auto& r : { w, k })
            {
                EXPECT_GT (r.rmsDb, -24.0);
                EXPECT_LT (r.rmsDb, -3.0);
                // 4.7 dBFS is a linear peak of about 1.718.
                EXPECT_LE (r.peak, std::pow (10.0, 4.7 / 20.0));
                EXPECT_LT (r.dcDb, -50.0);
            }
            // A bass strip keeps its bass: 63 to 250 Hz within 15 dB of 1 kHz, and no octave from
            // 63 Hz to 8 kHz lifted or cut by more than 20 dB against the pink input.
            for (int band = 1; band <= 3; ++band)
                EXPECT_GT (k.gain[(size_t) band] - k.gain[5], -15.0) << centres[band];
            // The outermost octaves, 31.25 Hz and 16 kHz, are printed but not limited.
            for (int band = 1; band <= 8; ++band)
                EXPECT_LT (std::abs (k.gain[(size_t) band]), 20.0) << centres[band];
        }
    }
}

// An impulse through every program of the Stereo build: finite, it starts at the latency and
// its peak stays under the ceiling.
TEST (ZendrakPrograms, EveryProgramOnAnImpulse)
{
    for (int program = 0; program < zendrak::numFactoryPresets; ++program)
    {
        SCOPED_TRACE (zendrak::factoryPresets[(size_t) program].name);
        ZendrakAudioProcessor p (qmfx::ChannelLayout::stereo);
        p.setCurrentProgram (program);
        p.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        double peak = 0.0;
        int first = -1;
        for (int block = 0; block < 48; ++block)
        {
            // processBlock writes its output into the same buffer, so without the clear each block
            // would feed the last output back in.
            buffer.clear();
            if (block == 0)
                buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);
            p.processBlock (buffer, midi);
            for (int i = 0; i < 512; ++i)
            {
                const float v = buffer.getSample (0, i);
                ASSERT_TRUE (std::isfinite (v));
                // An exact comparison: even the smallest non-zero sample before the latency would
                // move the start.
                if (first < 0 && v != 0.0f)
                    first = block * 512 + i;
                peak = std::max (peak, (double) std::abs (v));
            }
        }
        EXPECT_EQ (first, 134);
        EXPECT_GT (peak, 0.05);
        EXPECT_LE (peak, 1.72);
    }
}

// Every factory preset as a listener hears it: clean material (noise at -12 dBFS, a sine at
// -12 dBFS) keeps its level, DC, peaks and octave balance, and clicks on the sine are taken out.
#include "effects/ostrel/OstrelAudioProcessor.h"
#include "tests/ostrel/CrackleSignals.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
// The latency of 4173 samples that both tests count on belongs to this rate; another rate needs
// another figure, for example 7782 at 88200 Hz.
constexpr double kRate = 48000.0;

std::vector<float> renderMono (int program, const std::vector<float>& input)
{
    // A new processor for each call keeps one preset's history out of the next render. The result
    // is as long as the input but late by the latency, so callers make their input longer by that
    // much.
    OstrelAudioProcessor p (qmfx::ChannelLayout::mono);
    p.setCurrentProgram (program);
    p.prepareToPlay (kRate, 512);
    p.reset();
    std::vector<float> io = input;
    juce::MidiBuffer midi;
    for (size_t done = 0; done < io.size(); done += 512)
    {
        // The buffer only refers to this memory, so processBlock writes its output straight into
        // io. The last block may be short: 139341 samples leave 77 after 272 full blocks.
        float* ptr[1] = { io.data() + done };
        juce::AudioBuffer<float> buffer (ptr, 1, (int) std::min<size_t> (512, io.size() - done));
        p.processBlock (buffer, midi);
    }
    return io;
}

/** Energy in octave bands centred at 63 Hz .. 16 kHz, in dB, by a direct DFT over the bins. */
std::vector<double> octaveBandsDb (const std::vector<float>& x, size_t from, size_t count)
{
    // Order 15 gives 32768 points, or bins 1.46 Hz apart, so even the lowest octave (44 to 88 Hz)
    // holds about 30 bins. The transform works in place and needs a buffer of twice its size.
    juce::dsp::FFT fft (15);
    const size_t n = 1 << 15;
    std::vector<std::vector<double>> frames;
    std::vector<double> power (n / 2, 0.0);
    std::vector<float> buffer (2 * n);
    // Hann-windowed frames overlap by half: 131072 samples give 7 frames. Their power is summed,
    // not averaged, so only results from ranges of equal length can be compared. A range shorter
    // than one frame adds nothing and leaves each band at -300 dB.
    for (size_t start = from; start + n <= from + count; start += n / 2)
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        for (size_t i = 0; i < n; ++i)
            buffer[i] = x[start + i] * (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / n));
        fft.performFrequencyOnlyForwardTransform (buffer.data());
        for (size_t k = 0; k < n / 2; ++k)
            power[k] += (double) buffer[k] * buffer[k];
    }
    std::vector<double> bands;
    // Centres run from 62.5 Hz to 16 kHz, nine bands. The top one ends near 22.6 kHz, still below
    // half the sample rate.
    for (double centre = 62.5; centre < 20000.0; centre *= 2.0)
    {
        double sum = 0.0;
        for (size_t k = 1; k < n / 2; ++k)
        {
            const double f = (double) k * kRate / (double) n;
            if (f >= centre / std::sqrt (2.0) && f < centre * std::sqrt (2.0))
                sum += power[k];
        }
        bands.push_back (10.0 * std::log10 (sum + 1e-30));
    }
    return bands;
}

// The small constant makes silence read -300 dB instead of minus infinity. The count must not be
// zero.
double rmsDb (const std::vector<float>& x, size_t from, size_t count)
{
    double s = 0.0;
    for (size_t i = from; i < from + count; ++i)
        s += (double) x[i] * x[i];
    return 10.0 * std::log10 (s / (double) count + 1e-30);
}

// Looks at sample values only, not at the curve between them; an empty range gives 0.
double peakOf (const std::vector<float>& x, size_t from, size_t count)
{
    double p = 0.0;
    for (size_t i = from; i < from + count; ++i)
        p = std::max (p, (double) std::abs (x[i]));
    return p;
}

double meanOf (const std::vector<float>& x, size_t from, size_t count)
{
    double s = 0.0;
    for (size_t i = from; i < from + count; ++i)
        s += x[i];
    return s / (double) count;
}

TEST (OstrelFactoryPresets, CleanMaterialKeepsLevelPeaksDcAndOctaveBalance)
{
    const int latency = 4173;
    // Four FFT lengths are measured, after 4096 samples for the start-up to settle.
    const size_t measure = 4 * 32768;
    const size_t n = (size_t) latency + 4096 + measure;
    const auto noise = ostrel::test::noiseAt ((int) n, -12.0);
    std::vector<float> sine (n);
    // The factor sqrt(2) makes -12 dB the RMS level, so the peak is about 0.355.
    for (size_t i = 0; i < n; ++i)
        sine[i] = (float) (std::pow (10.0, -12.0 / 20.0) * std::sqrt (2.0) * std::sin (2.0 * M_PI * 997.0 * (double) i / kRate));

    // Output is read from 8269 and input from 4096, which are the same samples once the latency is
    // taken off. The output range ends exactly at n.
    const size_t from = (size_t) latency + 4096;
    const auto noiseBands = octaveBandsDb (noise, from - (size_t) latency, measure);
    for (int program = 0; program < ostrel::kNumFactoryPresets; ++program)
    {
        SCOPED_TRACE (ostrel::factoryPresets[(size_t) program].name);
        const bool listening = ostrel::factoryPresets[(size_t) program].settings.monitor == 1;
        const auto out = renderMono (program, noise);
        const double levelChange = rmsDb (out, from, measure) - rmsDb (noise, from - (size_t) latency, measure);
        const auto bands = octaveBandsDb (out, from, measure);
        double worstBand = 0.0;
        for (size_t b = 0; b < bands.size(); ++b)
            worstBand = std::max (worstBand, std::abs (bands[b] - noiseBands[b]));
        std::printf ("  %-30s noise: level %+.3f dB, worst octave %.3f dB", ostrel::factoryPresets[(size_t) program].name,
                     levelChange, worstBand);
        const auto sineOut = renderMono (program, sine);
        const double sineChange = rmsDb (sineOut, from, measure) - rmsDb (sine, from - (size_t) latency, measure);
        std::printf (", sine: level %+.4f dB\n", sineChange);
        // For these presets the noise figures are printed but not tested.
        if (listening)
        {
            // "Difference" plays only what is removed: clean material gives (nearly) silence.
            EXPECT_LT (rmsDb (sineOut, from, measure), -60.0);
            continue;
        }
        EXPECT_LT (std::abs (levelChange), 0.1);
        EXPECT_LT (worstBand, 0.5);
        EXPECT_LT (std::abs (sineChange), 0.01);
        EXPECT_LT (std::abs (meanOf (out, from, measure)), 1e-3);
        // Only a rise is limited, to 6 % or about 0.5 dB; a lower noise peak passes. The sine's
        // peak is held from both sides.
        EXPECT_LE (peakOf (out, from, measure), peakOf (noise, from - (size_t) latency, measure) * 1.06);
        EXPECT_NEAR (peakOf (sineOut, from, measure), peakOf (sine, from - (size_t) latency, measure), 1e-3);
    }
}

TEST (OstrelFactoryPresets, ClicksOnASineAreTakenOut)
{
    const int latency = 4173;
    const int n = latency + 96000;
    std::vector<float> sine ((size_t) n);
    for (int i = 0; i < n; ++i)
        sine[(size_t) i] = (float) (0.25 * std::sin (2.0 * M_PI * 997.0 * i / kRate));
    const auto where = ostrel::test::regularClicks (6000, n - latency - 1000, 1200, 1);
    const auto c = ostrel::test::clicks (n, where, 0.25);
    auto dirty = sine;
    for (size_t i = 0; i < dirty.size(); ++i)
        dirty[i] += c[i];
    // Program 0 is left out because the default settings only delay the signal and would leave
    // each click in place.
    for (int program = 1; program < ostrel::kNumFactoryPresets; ++program)
    {
        if (ostrel::factoryPresets[(size_t) program].settings.monitor == 1)
            continue;
        const auto out = renderMono (program, dirty);
        double clickEnergy = 0.0, left = 0.0;
        // Nine samples around each click are compared with the clean sine, so damage next to the
        // click counts as well. Each position must be at least 4 and at most 95995 to stay inside
        // both vectors.
        for (const auto& k : where)
            for (int i = k.position - 4; i < k.position + 5; ++i)
            {
                clickEnergy += (double) c[(size_t) i] * c[(size_t) i];
                const double e = out[(size_t) (i + latency)] - sine[(size_t) i];
                left += e * e;
            }
        const double down = 10.0 * std::log10 (clickEnergy / (left + 1e-30));
        std::printf ("  %-30s clicks on a sine: %.1f dB down\n", ostrel::factoryPresets[(size_t) program].name, down);
        // The reduction control mixes the repair in: a click is left at (1 - amount) of itself.
        const double amount = ostrel::dsp::repairAmountFor (ostrel::factoryPresets[(size_t) program].settings.reduction);
        // A full repair would put log10(0) in the formula below, so it gets a plain 100 dB limit.
        // With an amount of 0.9 a tenth of the click is left, and 20 dB is expected, give or take
        // 1.
        if (amount >= 1.0)
            EXPECT_GT (down, 100.0);
        else
            EXPECT_NEAR (down, -20.0 * std::log10 (1.0 - amount), 1.0);
    }
}
} // namespace

#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/VessarinAudioProcessor.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"
#include "tests/vessarin/dsp/ReverbMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace reverbmeasure;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr float noisePeak = 0.25f; // -12 dBFS

/** Renders input through a factory preset offline (the processor waits for its engine), from a
    freshly reset processor. Every channel of `in` feeds its input. */
std::vector<std::vector<float>> render (qmfx::ChannelLayout layout, int preset, const std::vector<std::vector<float>>& in)
{
    VessarinAudioProcessor p (layout);
    p.setNonRealtime (true);
    p.setCurrentProgram (preset);
    p.prepareToPlay (rate, block);
    const auto channels = (int) in.size();
    const auto n = in.front().size();
    std::vector<std::vector<float>> out ((size_t) channels, std::vector<float> (n));
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (size_t o = 0; o < n; o += block)
    {
        const auto m = (int) std::min<size_t> (block, n - o);
        buffer.setSize (channels, m, false, false, true);
        for (int c = 0; c < channels; ++c)
            std::copy_n (in[(size_t) c].begin() + (std::ptrdiff_t) o, m, buffer.getWritePointer (c));
        p.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            std::copy_n (buffer.getReadPointer (c), m, out[(size_t) c].begin() + (std::ptrdiff_t) o);
    }
    p.releaseResources();
    return out;
}

struct PresetSound
{
    double powerGainDb = 0, dcGainDb = 0, peakDbfs = 0, t30 = 0;
    std::array<double, 8> octaves {};
};

PresetSound measure (qmfx::ChannelLayout layout, int preset)
{
    const int channels = layout == qmfx::ChannelLayout::stereo ? 2 : 1;
    const auto& values = vessarin::factoryPresets()[(size_t) preset].values;
    const auto seconds = std::clamp (1.0 * values.time + 1.0, 3.0, 12.0);
    const auto n = (size_t) (seconds * rate);

    // One impulse per input channel gives every input-output path.
    std::vector<std::vector<float>> paths;
    for (int c = 0; c < channels; ++c)
    {
        std::vector<std::vector<float>> in ((size_t) channels, std::vector<float> (n, 0.0f));
        in[(size_t) c][0] = 1.0f;
        for (auto& r : render (layout, preset, in))
            paths.push_back (std::move (r));
    }

    PresetSound s;
    s.dcGainDb = -200.0;
    // DC: a constant on one input or on all of them, at every output.
    for (int out = 0; out < channels; ++out)
    {
        double all = 0.0;
        for (int c = 0; c < channels; ++c)
        {
            double sum = 0.0;
            for (const auto v : paths[(size_t) (c * channels + out)])
                sum += v;
            all += sum;
            s.dcGainDb = std::max (s.dcGainDb, toDb (sum * sum));
        }
        s.dcGainDb = std::max (s.dcGainDb, toDb (all * all));
    }

    const auto fftSize = fftSizeFor (n);
    std::vector<double> power (fftSize / 2 + 1, 0.0);
    std::vector<const std::vector<float>*> all;
    for (const auto& r : paths)
    {
        const auto p = powerSpectrum (r, fftSize);
        for (size_t k = 0; k < p.size(); ++k)
            power[k] += p[k];
        all.push_back (&r);
    }
    s.octaves = octaveBalanceDb (power, rate);
    s.t30 = decayTimes (all, rate).t30;

    // Independent -12 dBFS noise on every input; the power gain is read once the tail has built.
    const auto noiseLength = (size_t) (std::min (seconds, 6.0) * rate);
    std::vector<std::vector<float>> in;
    for (int c = 0; c < channels; ++c)
        in.push_back (vessarintest::noise (noiseLength, 11u + (unsigned) c, noisePeak));
    const auto out = render (layout, preset, in);
    const auto from = noiseLength / 2;
    double inPower = 0, outPower = 0, peak = 0;
    for (int c = 0; c < channels; ++c)
    {
        for (size_t i = from; i < noiseLength; ++i)
        {
            inPower += (double) in[(size_t) c][i] * in[(size_t) c][i];
            outPower += (double) out[(size_t) c][i] * out[(size_t) c][i];
        }
        for (const auto v : out[(size_t) c])
            peak = std::max (peak, (double) std::abs (v));
    }
    s.powerGainDb = toDb (outPower) - toDb (inPower);
    s.peakDbfs = 20.0 * std::log10 (std::max (peak, 1e-12));
    return s;
}

class PresetSoundTest : public ::testing::TestWithParam<qmfx::ChannelLayout>
{
};

std::string layoutName (const ::testing::TestParamInfo<qmfx::ChannelLayout>& info)
{
    return info.param == qmfx::ChannelLayout::stereo ? "Stereo" : "Mono";
}
} // namespace

// Every factory preset as a user first hears it, 100 % wet: a level near the dry signal's, no
// clipping on -12 dBFS noise, no DC thump and no boom below the 1 kHz octave beyond what the
// preset's own bass decay and low EQ ask for.
TEST_P (PresetSoundTest, EveryFactoryPresetHasAProfessionalLevelAndBalance)
{
    const auto layout = GetParam();
    const auto& presets = vessarin::factoryPresets();
    std::printf ("%-26s %8s %8s %8s %7s   octaves 63..8k re 1 kHz (dB)\n", "preset", "gain dB", "DC dB", "peak", "T30 s");
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        const auto& preset = presets[(size_t) i];
        SCOPED_TRACE (preset.name.toStdString());
        const auto s = measure (layout, i);
        std::printf ("%-26s %8.1f %8.1f %8.1f %7.2f  ", preset.name.toRawUTF8(), s.powerGainDb, s.dcGainDb, s.peakDbfs, s.t30);
        for (const auto o : s.octaves)
            std::printf (" %5.1f", o);
        std::printf ("\n");

        // The mono build hears one of the stereo build's two paths per field (the same-side early
        // reflections, the left tail from the left input): 3 dB under the stereo build by its
        // structure, so its floor sits 3 dB lower.
        EXPECT_GE (s.powerGainDb, layout == qmfx::ChannelLayout::stereo ? -12.0 : -15.0);
        EXPECT_LE (s.powerGainDb, 6.0);
        EXPECT_LT (s.peakDbfs, 0.0);
        EXPECT_LE (s.dcGainDb, 0.0);
        // The allowance grows by what the preset itself asks for: a longer bass decay, a low EQ
        // boost, and a treble EQ that already takes from the 1 kHz band (closed at -24 dB it is
        // the first-order low-pass at f / sqrt 3).
        const auto& v = preset.values;
        const bool lowPass = v.highEqGain <= -24.0f;
        const auto x2 = std::pow (1000.0 / (lowPass ? v.highEqFreq / std::sqrt (3.0) : (double) v.highEqFreq), 2.0);
        const auto g2 = lowPass ? 0.0 : std::pow (10.0, v.highEqGain / 10.0);
        const auto bassLift = 10.0 * std::log10 (std::max (1.0, (double) v.bassDecay)) + std::max (0.0, (double) v.lowEqGain)
                            - 10.0 * std::log10 ((1.0 + g2 * x2) / (1.0 + x2));
        for (size_t b = 0; b < 4; ++b)
            EXPECT_LE (s.octaves[b], 6.0 + bassLift) << octaveCentres()[b] << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (BothBuilds, PresetSoundTest,
                          ::testing::Values (qmfx::ChannelLayout::stereo, qmfx::ChannelLayout::mono),
                          layoutName);

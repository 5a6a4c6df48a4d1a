#pragma once

#include "effects/yolvet/dsp/FilterDesign.h"
#include "effects/yolvet/dsp/Settings.h"
#include "framework/MeterHandOver.h"
#include "framework/dsp/Biquad.h"

#include <array>
#include <atomic>
#include <vector>

namespace yolvet::dsp
{
/** The de-esser. Each channel is split into a band (the sibilance region, above a crossover or
    around a centre) and a complementary rest whose sum is an allpass of the input. The mean band,
    high-passed at 0.6 x frequency, drives a fast peak detector against a threshold that rises with
    the rest's power; the excess, limited by the range, becomes a gain applied after a lookahead
    delay: to the band alone (Split) or to the whole input (Wideband). Listen outputs the delayed
    detector signal. Output modes and the filter type crossfade over 10 ms; frequency and Q glide.

    Audio thread: process. The editor takes peakReduction and outputPeak (raised to each block's
    value, so a frame gets the largest since the last one, or nothing when no block came) and
    reads currentReduction and sampleRate; prepare may run on any thread while audio is stopped.
    The reductions are the cut the output gets, so powered off (or bypassed) they read 0. */
class Engine
{
public:
    Engine();

    void prepare (double sampleRate, int channelCount);
    /** Clears every filter state, line, envelope and meter; weights jump to their targets. */
    void reset() noexcept;
    /** Output weights straight to their targets, lines and filters kept (a host reset). */
    void snapWeights() noexcept;
    void updateFilters() noexcept;
    void process (float* const* channelData, int numSamples) noexcept;

    int getLookahead() const noexcept { return lookahead; }
    int getChannels() const noexcept { return channels; }

    /** The reported delay for a rate: 64 samples below 60 kHz, 128 below 120 kHz, else 256. */
    static int lookaheadFor (double sampleRate) noexcept;

    std::atomic<float> currentReduction { 0.0f }; // dB, >= 0, of the last sample processed
    qmfx::PeakHandOver peakReduction;              // dB, largest since the editor took it
    qmfx::PeakHandOver outputPeak;                 // linear, largest |output| since taken
    Settings settings;
    std::atomic<double> sampleRate { 48000.0 };

private:
    struct Weights
    {
        double dry = 0.0, split = 1.0, wideband = 0.0, listen = 0.0, bandPass = 0.0;
        bool equals (const Weights& o) const noexcept
        {
            return dry == o.dry && split == o.split && wideband == o.wideband && listen == o.listen && bandPass == o.bandPass;
        }
    };

    Settings sanitised() const noexcept;
    static Weights targetsFor (const Settings& s) noexcept;

    int channels = 1, lookahead = 64, lineLength = 65, writeIndex = 0, refreshCounter = 0;
    double rate = 48000.0;
    double smoothedFrequency = 5506.0, smoothedQ = 0.6;
    double detectorAttack = 0, detectorRelease = 0, holdRelease = 0, restAttack = 0, restRelease = 0;
    double gainAttack = 0, gainRelease = 0, tuneSmoothing = 0;
    double rampStep = 0.01;

    FilterDesign design;
    // Per channel: crossover allpass, two crossover low-passes, centre allpass, two band-passes.
    struct ChannelFilters
    {
        qmfx::dsp::BiquadState crossoverAllpass, lowPass1, lowPass2, centreAllpass, bandPass1, bandPass2;
    };
    std::array<ChannelFilters, 2> filters;
    qmfx::dsp::BiquadState detector1, detector2; // shared by the channels (they see the mean band)

    std::array<double, 2> restPower { 0.0, 0.0 };
    double detectorEnvelope = 0.0, heldLevel = 0.0, depth = 0.0;
    Weights weights;

    std::array<std::vector<double>, 2> inputLine, restLine, bandLine;
    std::vector<double> detectorLine;
};
} // namespace yolvet::dsp

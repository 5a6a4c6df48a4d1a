#pragma once

#include "effects/umbrel/dsp/Settings.h"

#include <array>
#include <cstdint>

namespace umbrel::test
{
/** The share of the overshoot a ratio control removes, from the fitted table (0.0163 at 1:1,
    0.7388 at 4:1, 0.9819 at 100:1): a static curve of 1 : 1 / (1 - slope) above the threshold. */
double slopeOfRatio (double ratio);
/** The detector level (dBFS, sine-peak scale) a threshold in volts stands for. */
double thresholdLevelOfVolts (double volts);

/** The VCA compressor's maths written out once more, sample by sample and stage after stage as
    they read, with its own tables, coefficients and filters: the reference the shipped engine
    (which runs each stage over a chunk, two channels as a pair, with cheaper equivalent forms)
    is compared with. Nothing here is shared with the engine but the settings record. */
class PlainEngine
{
public:
    struct Meters
    {
        std::array<double, 2> inputPeakDb {}, outputPeakDb {}, gainReductionDb {};
        std::array<bool, 2> over {};
    };

    void prepare (double sampleRate, int channelMode);
    /** Processes the first `channels` (1 or 2) buffers in place; returns the block's meters. */
    Meters process (float* const* channels, int numSamples);

    dsp::Settings settings;

private:
    struct Biquad
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;
        double run (double x);
    };
    struct OnePole
    {
        double b0 = 1, b1 = 0, a1 = 0, s = 0;
        double run (double x);
    };
    struct Glide
    {
        double value = 0, target = 0;
    };
    struct Channel
    {
        Biquad highPass, peak, shelf;
        OnePole detectorHighPass, detectorLowPass, sideShelf, harmonic, hiss;
        Glide input, output, mix, threshold, slope;
        double ms1 = 0, ms2 = 0;
        std::array<double, 32> grRing {};
        int grWrite = 0;
        std::array<float, 128> wetLine {}, dryLine {};
        int lineIndex = 0;
    };

    void targets();
    void switchModes();

    int n = 1;
    double fs = 48000;
    std::array<Channel, 2> ch;
    double glideCoefficient = 1, voicingGain = 1, k1 = 1, k2 = 1, grFraction = 0;
    int grWhole = 0, latency = 0;
    double linked1 = 0, linked2 = 0, cross1 = 0, cross2 = 0;
    double modeStep = 1, onOffStep = 1, onOff = 1, modeFade = 1;
    int mode = 0, monitor = 2;
    double hissPower = 1, hissShare = 1;
    int tones = 0;
    std::array<double, 24> toneC {}, toneS {}, toneCos {}, toneSin {}, toneAmp {};
    uint64_t noise = 0x9E3779B97F4A7C15ull;
};
} // namespace umbrel::test

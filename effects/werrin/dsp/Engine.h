#pragma once

#include "effects/werrin/dsp/RateDesign.h"
#include "effects/werrin/dsp/Saturation.h"
#include "effects/werrin/dsp/Settings.h"
#include "framework/dsp/Pair.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace werrin::dsp
{
/** The compressor's signal path, in the manner of an optical leveler: a feed-forward detector
    (a fixed filter plus an adjustable high-frequency emphasis) drives a soft-knee static curve
    whose target reduction two ballistic stages follow, the larger of them applied; the gain acts
    through a first-order shelf that opens its top as the reduction grows, then makeup gain, a
    table-driven asymmetric saturation, a DC blocker and a gentle output shelf; optional mains
    hum and hiss; a 10 ms crossfade to the dry input when switched off. No latency.

    All rate-dependent values come from the rate design (designFor), so the engine sounds the same
    at every rate. Arithmetic is in double precision; non-finite input samples count as 0, so the
    filters and table reads stay finite.

    Threads: `prepare` and the first `setSettings` where the processor prepares (never the audio
    thread: a new rate may run a fit); `setSettings` and `process` on the audio thread, where they
    neither allocate nor lock. The meters are plain values the processor reads after each block. */
class Engine
{
public:
    static constexpr int maxChannels = 2;

    Engine();

    /** Coefficients for the rate (its design is fetched and copied), channel count clamped to
        1..2; then every state cleared, and the next setSettings lands without ramps. */
    void prepare (double sampleRate, int channels);
    /** Whether prepare() may pick the AVX2 build of the pass where the processor has it (the
        default); off, the baseline build runs. Both give the same bits. */
    void allowWideKernel (bool allow) noexcept { wideAllowed = allow; }
    /** Whether prepare() may pick, before the AVX2 build, the one with fused multiply-add where the
        processor has it (the default): each a * b + c on the pass's chains from frame to frame is
        one step, rounded once, so its output differs from the baseline's in the last bits. */
    void allowFusedKernel (bool allow) noexcept { fusedAllowed = allow; }
    /** The block's controls: peak, gain, power and hum ramp to their new values; emphasis and
        mode act from the next sample. */
    void setSettings (const Settings& settings) noexcept;
    /** Back to the just-prepared state for the same rate (a host's transport stop): filters,
        detector, ballistics, hum phase, hiss and meters cleared; the next setSettings lands
        without ramps. No allocation. */
    void reset() noexcept;

    /** In place on `getChannelCount()` channels. */
    void process (float* const* channels, int numSamples) noexcept;
    /** One frame of every channel at `index`. */
    void processSample (float* const* channels, int index) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    int getChannelCount() const noexcept { return channelCount; }
    const RateDesign& getDesign() const noexcept { return design; }
    const Settings& getSettings() const noexcept { return settings; }

    // Meters: smoothed squared samples (10 ms) and the applied reduction in dB (0 while switched
    // off), as at the last sample.
    double gainReduction = 0.0;
    double inputMeter = 0.0;
    double outputMeter = 0.0;

    /** The largest of each meter since the last take: a host block's peak, whatever its length,
        so a meter reads the same at every block size. Audio thread. */
    struct MeterPeaks
    {
        double input = 0.0, output = 0.0, reduction = 0.0;
    };
    MeterPeaks takeMeterPeaks() noexcept
    {
        const auto taken = meterPeaks;
        meterPeaks = {};
        return taken;
    }

    /** The threshold in dB of a peak-reduction setting (before the Limit offset). */
    static double thresholdFor (double peak) noexcept;
    /** The emphasis weight and linear gain at a setting (the design's p4 not applied). */
    static void emphasisCurve (double emphasis, double& weight, double& gainDb) noexcept;

    /** The detector's level in dB (a sine's peak level when the sidechain passes it at 0 dB). */
    double detectorLevelDb() const noexcept { return 10.0 * std::log10 (2.0 * env2 + 1e-12); }
    /** The two ballistics stages (for tests). */
    double stage1() const noexcept { return gr1; }
    double stage2() const noexcept { return gr2; }

private:
    struct Ramp
    {
        double current = 0.0, target = 0.0, step = 0.0;
        int remaining = 0;

        void jump (double value) noexcept
        {
            current = target = value;
            step = 0.0;
            remaining = 0;
        }
        void retarget (double value, int length) noexcept;
        void advance() noexcept
        {
            if (remaining > 0)
            {
                current += step;
                if (--remaining == 0)
                    current = target;
            }
        }
    };

    using Pair = qmfx::dsp::Pair;

    // Both channels' filter states, one lane each (a mono engine runs its channel in both lanes).
    struct ChannelPair
    {
        Pair emphasisInput, emphasisOutput;
        Pair detectorLow;
        Pair presenceInput, presenceOutput;
        Pair saturatedPrevious, dcOutput;
        Pair noiseLow, outputLow;
        Pair shelfInput, shelfOutput;
    };

    // Frames handled per pass: each stage runs over the pass before the next, so the logarithms,
    // exponentials and roots of frames that do not wait on each other go two at a time.
    static constexpr int passFrames = 32;

    void clearState() noexcept;
    Pair readFrame (float* const* channels, int index) noexcept;
    void processPass (float* const* channels, int start, int count) noexcept;
    /** processPass built for AVX2 (no fused multiply-add: the same bits), where the processor has it. */
    void processPassAvx2 (float* const* channels, int start, int count) noexcept;
    /** processPass built for AVX2 with fused multiply-add. */
    void processPassFused (float* const* channels, int start, int count) noexcept;
    void passBody (float* const* channels, int start, int count) noexcept;
    double targetReduction (double peakSetting, double detected, double levelDb) noexcept;
    void advanceBallistics (double target) noexcept;
    void shelfPair (const double* reduction, ShelfCoefficients* out) const noexcept;
    void shelfFourFrames (const double* reduction, ShelfCoefficients* out) const noexcept;

    double sampleRate = 48000.0;
    int channelCount = 2;
    Settings settings;

    // Coefficients
    double release1 = 0.0, attack2 = 0.0, release2 = 0.0;
    double attackBase = 0.0, attackDecay = 0.0; // stage 1's attack: 1 / (tau fs) and its exp (-)
    double aE = 0.0, dcR = 0.0, aO = 0.0, c05 = 0.0, c10 = 0.0, aL = 0.0, aP = 0.0;
    double norm = 1.0, presenceWeight = 1.499, emphasisMultiplier = 1.0;
    double halfRate = 24000.0;
    // Per level entry: the shelf pole's coefficient and 1 / ((rate/2 / pole)^2 + 1), used where the
    // pole stays put between two entries.
    std::array<double, levelEntries> polePole {}, poleTerm {};
    // The pass's build, chosen while preparing: processPassFused, else processPassAvx2, else the baseline.
    bool wideAllowed = true, wideKernel = false, fusedAllowed = true, fusedKernel = false;
    bool polesMove = false; // the design's pole leaves its 0 dB place somewhere in the tables
    // The shelf of the last reduction, and the threshold of the last peak setting.
    ShelfCoefficients shelf;
    double shelfReduction = 0.0;
    double thresholdPeak = 0.0, thresholdDb = 0.0, kneeStartPower = 0.0;
    bool thresholdLimit = false;

    double gr1 = 0.0, gr2 = 0.0;
    RateDesign design;
    double aN = 0.0, noiseAmplitude = 0.0;
    int rampMain = 960, rampPower = 480, rampHum = 2400;
    Ramp peak, gain, power, humAmount;
    bool firstSettings = true;
    MeterPeaks meterPeaks;
    double wE = 0.0, gE = 1.0;
    double env1 = 0.0, env2 = 0.0;
    double phi = 0.0, humHz = 50.0;
    ChannelPair state {};
    const SaturationSegments* segments;
    std::array<std::uint32_t, maxChannels> noise {};
};
} // namespace werrin::dsp

#pragma once

#include "effects/bressik/dsp/RateRecord.h"
#include "framework/dsp/Pair.h"

#include <atomic>
#include <cstdint>

namespace bressik::dsp
{
/** Seeds of the colour stages' hiss; every stage prepared takes the next one (atomic add). */
extern std::atomic<std::uint32_t> noiseSeedCounter;

/** The colour of the delay's wet signal: the linear-phase lo-fi low-pass, one of four measured
    analog curves and a faint hiss whose level belongs to the curve. The data come from the rate
    record nearest the sample rate (by |ln ratio|). Audio thread only; no allocation. */
class ColourStage
{
public:
    /** Picks the record, seeds the hiss and clears the state. */
    void prepare (double sampleRate) noexcept;
    void clear() noexcept;
    /** The hiss from this preparation's seed again (a reset repeats a run exactly). */
    void restartNoise() noexcept
    {
        noise[0] = seeded[0];
        noise[1] = seeded[1];
    }

    /** Starts the hiss again from the given seeds (nonzero), kept until the next preparation. */
    void seedNoise (std::uint32_t left, std::uint32_t right) noexcept
    {
        seeded[0] = left | 1u;
        seeded[1] = right | 1u;
        restartNoise();
    }

    /** One sample pair in place (wetR stays 0 with one channel). */
    void process (bool lofi, int analog, bool hissAllowed, double& wetL, double& wetR, int channels) noexcept;
    /** A run of sample pairs in place, each as process would take it one after the other; the
        hiss plays on sample i where hissAllowed[i] (wetR is not read with one channel). */
    void processBlock (bool lofi, int analog, const bool* hissAllowed, double* wetL, double* wetR, int count, int channels) noexcept;
    /** The same while the lo-fi filter fades in or out: the wet runs through the filter, then
        each sample goes plain + amount x (filtered - plain) into the curve (the plain reads are
        the wet's own without the filter's read-ahead, so the two are aligned). */
    void processBlockFading (const double* lofiAmount, const double* plainL, const double* plainR, int analog, const bool* hissAllowed,
                             double* wetL, double* wetR, int count, int channels) noexcept;
    /** Sets the lo-fi filter's history (the 2 x latency samples before the next one, oldest
        first) of a channel, so that switching it on starts it settled. */
    void primeLowPass (int channel, const double* history) noexcept;

    /** The lo-fi filter's delay in samples at the chosen rate. */
    int latency() const noexcept { return record->latency; }
    const RateRecord& rateRecord() const noexcept { return *record; }

    /** The RMS of the hiss of a curve (1..4), as a linear level. */
    static double hissLevel (int analog) noexcept;

private:
    // The lo-fi filter's history is kept ahead of each run (the taps - 1 samples before it), so the
    // convolution reads one contiguous line; runs longer than this go through in parts.
    static constexpr int runRoom = 256;
    static constexpr int historyRoom = RateRecord::maxTaps - 1;
    static constexpr int firGroup = 16; // outputs worked out together (past a run's end as well)

    /** One channel's sample through a curve (0 passes it unchanged) on that curve's own state. */
    double runCurve (int analog, int channel, double x) noexcept;
    /** Both channels through a curve at once; each lane equals runCurve on that channel. */
    qmfx::dsp::Pair runCurvePair (int analog, qmfx::dsp::Pair x) noexcept;
    template <typename V>
    V runCurveOf (int analog, int channel, V x) noexcept;
    /** Up to runRoom samples; `lofiAmount` (with the plain reads) only while the lo-fi fades. */
    void processRun (bool lofi, int analog, const bool* hissAllowed, double* wetL, double* wetR, int count, int channels,
                     const double* lofiAmount = nullptr, const double* plainL = nullptr, const double* plainR = nullptr) noexcept;
    /** The lo-fi low-pass over a run of one channel, in place. */
    void lowPassRun (int channel, double* wet, int count) noexcept;
    /** A run of both channels through a curve of `sections` sections, its states held in registers. */
    template <int sections>
    void runCurveSteady (int level, double* wetL, double* wetR, int count) noexcept;

    const RateRecord* record = &rateRecords[1];
    // Each channel's FIR input: the history, then the run being filtered (and room for the slack).
    double line[2][historyRoom + runRoom + firGroup] {};
    // Every curve keeps its own section states: one curve's states run through another's
    // coefficients burst far past full scale. A change of curve starts the new one from rest and
    // crossfades to it from the old one.
    // Per curve and section the two states, each as left and right side by side.
    double state[4][RateRecord::maxSections][2][2] {};
    // The curves' coefficients spread over both lanes, so a stereo sample loads them as they are.
    struct SectionPair
    {
        qmfx::dsp::Pair b0, b1, b2, a1, a2;
    };
    SectionPair spread[4][RateRecord::maxSections];
    int sounding = -1; // the curve heard now (0 none); -1 after a clear, when nothing is held
    int fadingFrom = 0;
    int fadeLength = 480, fadeLeft = 0;
    std::uint32_t noise[2] { 1, 1 }, seeded[2] { 1, 1 };
};
} // namespace bressik::dsp

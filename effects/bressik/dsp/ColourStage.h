#pragma once

#include "effects/bressik/dsp/RateRecord.h"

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

    /** One sample pair in place (wetR stays 0 with one channel). */
    void process (bool lofi, int analog, bool hissAllowed, double& wetL, double& wetR, int channels) noexcept;

    /** The lo-fi filter's delay in samples at the chosen rate. */
    int latency() const noexcept { return record->latency; }
    const RateRecord& rateRecord() const noexcept { return *record; }

    /** The RMS of the hiss of a curve (1..4), as a linear level. */
    static double hissLevel (int analog) noexcept;

private:
    static constexpr int ringRoom = RateRecord::maxTaps;

    const RateRecord* record = &rateRecords[1];
    // Each channel's FIR history written twice (index and index + taps), so the convolution reads
    // one contiguous run without wrapping.
    double ring[2][2 * ringRoom] {};
    int ringIndex = 0;
    double state[2][RateRecord::maxSections][2] {};
    std::uint32_t noise[2] { 1, 1 }, seeded[2] { 1, 1 };
};
} // namespace bressik::dsp

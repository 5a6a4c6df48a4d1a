#pragma once

#include "effects/vessarin/dsp/TailVoicing.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vessarin::dsp
{
/** The late reverberation: a six-line feedback delay network. Each line has a delay, a broadband
    loss and two damping shelves; the six line signals then pass three cascaded six-channel
    diffusion stages (lattice allpasses whose delays are cross-coupled by a mixing matrix) before
    they are written back. Input enters through two delayed channels (lines 0, 3, 4 take the left,
    1, 2, 5 the right) and optional input taps; the outputs sum output taps read from the lines.

    With orthogonal matrices and unit-gain sections every stage is allpass, so the loss of the
    network comes from the line and diffusion gains and the damping sections alone.

    `prepare` allocates; `process`, `clear` and `scaleState` do not. Every delay is a masked index
    into a power-of-two ring, indexed by the low 31 bits of a running sample counter (every ring is
    at most 2^31 long, so the wrap keeps the indexing continuous). Double precision throughout. */
class TailNetwork
{
public:
    /** Copies the voicing, sizes every buffer and clears. Never on the audio thread. Negative
        delays in a voicing count as 0. Where the processor has them and `fusedAllowed`, the
        network runs with fused multiply-adds (the last bits differ from the plain build). */
    void prepare (const TailVoicing& voicing, bool fusedAllowed = true);

    /** n samples; inR may be null (right input silent), outR may be null (right output not
        written, although the right-fed lines still run). */
    void process (const double* inL, const double* inR, double* outL, double* outR, int n) noexcept;

    /** Zeroes every buffer, ring, section state and the sample counter. */
    void clear() noexcept;

    /** Multiplies every buffer, ring and section state by s (the gate's renormalisation). */
    void scaleState (double s) noexcept;

    const TailVoicing& getVoicing() const noexcept { return voicing; }

private:
    using Ring = std::vector<double>;
    using PerLine = std::array<double, tailLineCount>;

    /** One first-order section per line, side by side, so a step over the six lines is one vector
        loop; each lane computes exactly what `SectionState::process` does. */
    struct SectionBank
    {
        PerLine b0 {}, b1 {}, a1 {}, x1 {}, y1 {};

        void setCoefficients (const std::array<FirstOrderSection, tailLineCount>& sections) noexcept;
        void clear() noexcept;
        void scale (double s) noexcept;

        void process (PerLine& v) noexcept
        {
            for (size_t j = 0; j < (size_t) tailLineCount; ++j)
            {
                const auto y = b0[j] * v[j] + (b1[j] * x1[j] - a1[j] * y1[j]);
                x1[j] = v[j];
                y1[j] = y;
                v[j] = y;
            }
        }
    };

    /** An input or output tap with its ring, line slot and total delay resolved at prepare. */
    struct ResolvedTap
    {
        const double* ring;
        uint32_t delay;
        double gain;
        size_t slot; // input taps: 0..5 before the line, 6..11 after the diffusion; output taps: unused
    };

    void processPlain (const double* inL, const double* inR, double* outL, double* outR, int n) noexcept;
    void processFused (const double* inL, const double* inR, double* outL, double* outR, int n) noexcept;
    void run (const double* inL, const double* inR, double* outL, double* outR, int n) noexcept;

    TailVoicing voicing;
    bool fusedKernel = false;

    std::array<Ring, tailLineCount> lineBuffers, dampedBuffers;
    uint32_t lineMask = 0;
    std::array<std::array<Ring, tailLineCount>, tailStageCount> diffusionBuffers;
    uint32_t diffusionMask = 0;
    Ring inputRingL, inputRingR;
    uint32_t inputRingMask = 0;

    std::array<std::array<PerLine, tailLineCount>, tailStageCount> mixColumns {}; // [stage][column][row]
    std::vector<ResolvedTap> inputTaps;
    std::array<std::vector<ResolvedTap>, 2> outputTaps; // per channel, each in the voicing's order

    SectionBank lineLow, lineHigh, inputLow, inputHigh;
    std::array<SectionBank, tailStageCount> diffusionLow, diffusionHigh;

    int64_t sampleCounter = 0;
};
} // namespace vessarin::dsp

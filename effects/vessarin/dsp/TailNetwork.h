#pragma once

#include "effects/vessarin/dsp/TailVoicing.h"

#include <array>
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
        delays in a voicing count as 0. */
    void prepare (const TailVoicing& voicing);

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

    TailVoicing voicing;

    std::array<Ring, tailLineCount> lineBuffers, dampedBuffers;
    uint32_t lineMask = 0;
    std::array<std::array<Ring, tailLineCount>, tailStageCount> diffusionBuffers;
    uint32_t diffusionMask = 0;
    Ring inputRingL, inputRingR;
    uint32_t inputRingMask = 0;

    std::array<SectionState, tailLineCount> lineLowState {}, lineHighState {};
    std::array<SectionState, tailLineCount> inputLowState {}, inputHighState {};
    std::array<std::array<SectionState, tailLineCount>, tailStageCount> diffusionLowState {}, diffusionHighState {};

    int64_t sampleCounter = 0;
};
} // namespace vessarin::dsp

#pragma once

#include "effects/vessarin/dsp/EchoVoicing.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vessarin::dsp
{
/** The echo tail: six lines share one long loop delay, so the tail is a train of diffuse echoes
    one loop apart. Each pass runs through the loop delay, the loop gain and two damping sections
    (input joins after the damping), then three stages of short per-line delays each followed by a
    6x6 mixing matrix, and back into the loop. Output taps read the damped line signals. Left
    input feeds lines 0, 3 and 4, right input lines 1, 2 and 5.

    `prepare` allocates (build thread); `process`, `clear` and `scaleState` never do. Every buffer
    is a power-of-two ring indexed by the low 31 bits of a running sample counter. */
class EchoNetwork
{
public:
    /** Copies the voicing, sizes every buffer and clears. Negative delays count as 0, a loop delay
        below 1 as 1. */
    void prepare (const EchoVoicing& voicing);

    /** n samples; inR may be null (right input silent), outR may be null (not written). */
    void process (const double* inL, const double* inR, double* outL, double* outR, int n) noexcept;

    /** Zeroes every buffer, section state and the sample counter. */
    void clear() noexcept;

    /** Multiplies every buffer and section state by s (the gate's renormalisation). */
    void scaleState (double s) noexcept;

    const EchoVoicing& getVoicing() const noexcept { return voicing; }
    int getBufferSize() const noexcept { return (int) bufferSize; }

private:
    using Ring = std::vector<double>;
    using Lines = std::array<Ring, echoLineCount>;
    using PerLine = std::array<double, echoLineCount>;

    EchoVoicing voicing;
    uint32_t bufferSize = 0;
    uint32_t bufferMask = 0;
    Ring inputRingL, inputRingR;
    std::array<Lines, echoStageCount> stageInputs;
    Lines loopLines, dampedLines;
    std::array<std::array<PerLine, echoLineCount>, echoStageCount> stageColumns {}; // [stage][column][row]
    std::array<SectionState, echoLineCount> lowState {}, highState {};
    int64_t sampleCounter = 0;
};
} // namespace vessarin::dsp

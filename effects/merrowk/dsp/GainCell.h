#pragma once

#include "effects/merrowk/dsp/Ballistics.h"
#include "effects/merrowk/dsp/Curves.h"
#include "effects/merrowk/dsp/FilterSet.h"

namespace merrowk::dsp
{
/** The modelled FET gain cell for one frame of up to two channels: input lowpass and staging, a
    gain read from the measured reduction curve, a feedback detector (it listens to the gain-reduced
    signal) with a program-dependent two-store release, and the colouration path of the revision:
    even and odd distortion, an asymmetric soft clip, a DC blocker and a 40 Hz section.

    Plain data: the engine copies a cell whole (settings and states) to crossfade between models. */
class GainCell
{
public:
    /** Sets ratio (0..4, 4 = "All"), revision (0 Early, 1 Late) and compression; the states stay. */
    void setModel (int newRatio, int newRevision, bool newCompression) noexcept;

    /** Clears every store and filter state and the gain reduction. */
    void clear() noexcept;

    /** One sample per channel (n is 1 or 2). inputGain is the staging gain of the cell's revision.
        The output is not yet scaled by the output staging. */
    void process (const double* input, int n, double inputGain, const Ballistics& ballistics,
                  const FilterSet& filters, double* output) noexcept;

    /** `count` frames (at most maxChunk) as process() would take them one by one; the gain
        reduction after each frame goes to `reductions`. */
    void processChunk (const double (*input)[2], int count, int n, double inputGain, const Ballistics& ballistics,
                       const FilterSet& filters, double (*output)[2], double* reductions) noexcept;
    /** processChunk built for AVX2 with fused multiply-add (where the processor has it: see
        qmfx::dsp::cpuHasAvx2Fma); its results differ from processChunk's only in the last bits. */
    void processChunkFused (const double (*input)[2], int count, int n, double inputGain, const Ballistics& ballistics,
                            const FilterSet& filters, double (*output)[2], double* reductions) noexcept;
    static constexpr int maxChunk = 64;

    int ratio = 0;
    int revision = 1;
    bool compression = true;

    double fast = 0.0;
    double reservoir = 0.0;
    double slow = 0.0;
    double attackIncrement = 0.0;
    double lowpassState[2] {};
    double highpassState[2] {};
    double dcState[2] {};
    double bumpState1[2] {};
    double bumpState2[2] {};
    double squareHighpassState[2] {};
    double peakFollower[2] {};
    double gainReduction = 0.0;

private:
    void chunk (const double (*input)[2], int count, int n, double inputGain, const Ballistics& ballistics,
                const FilterSet& filters, double (*output)[2], double* reductions) noexcept;

    const std::array<double, Curves::gainReductionSize>* curve = &Curves::get().gainReduction[Curves::gainReductionIndex (1, 0)];
    double offset = Curves::offset (1, 0);
};
} // namespace merrowk::dsp

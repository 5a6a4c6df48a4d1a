#pragma once

namespace merrowk::dsp
{
/** Coefficients of the gain cell's fixed filters for one sample rate, shared by both cells.
    Arrays indexed by revision (0 Early, 1 Late) hold the revision-dependent corners. */
struct FilterSet
{
    double lowpassA = 0.0, lowpassC = 0.0;
    double highpassK[2] {}, highpassP[2] {};
    double squareHighpassK[2] {}, squareHighpassP[2] {};
    double peakRelease[2] {};
    double bumpB0 = 1.0, bumpB1 = 0.0, bumpB2 = 0.0, bumpA1 = 0.0, bumpA2 = 0.0;
    double relaxation = 0.0;

    /** Fills the set for a sample rate in Hz. */
    void design (double sampleRate) noexcept;

    /** Corner of the input lowpass in Hz at a sample rate: the measured corners at the standard
        rates, interpolated between them and kept at most 0.45 of other rates. */
    static double lowpassCornerHz (double sampleRate) noexcept;
};
} // namespace merrowk::dsp

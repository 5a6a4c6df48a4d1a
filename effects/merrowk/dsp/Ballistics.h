#pragma once

namespace merrowk::dsp
{
/** The detector's time constants at one pair of knob positions: the attack charge and the exact
    per-sample transition of the two-store release network
        dS/dt = -(C + L) S + L R,    dR/dt = H S - H R
    (S the slow store, R its reservoir), with H, L and C from the release laws. */
struct Ballistics
{
    double attackRate = 0.0;
    double attackSmoothing = 0.0;
    double attackStep = 0.0;
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0;

    void design (double sampleRate, double attackPosition, double releasePosition) noexcept;
};
} // namespace merrowk::dsp

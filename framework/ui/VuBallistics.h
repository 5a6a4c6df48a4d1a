#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qmfx::ui
{
/** The VU scale: a fraction 0..1.06 of the dial from a level in VU dB (+3 dB is 1, 0 dB 0.7079,
    below -60 dB 0). */
float vuFraction (float db) noexcept;

/** The needle angle of a level (radians, clockwise from 12 o'clock): ±47 degrees over the scale. */
float needleAngle (float db) noexcept;

/** The point at the needle angle of a level and a distance from the pivot. */
juce::Point<float> needleTip (juce::Point<float> pivot, float radius, float db) noexcept;

/** 20·log10(gain) above 1e-7, else -140. */
float gainToDecibels (float gain) noexcept;

/** The needle level of engine peaks for a meter mode (0 input, 1 gain reduction, 2 output): a
    level peak reads (its dB - 3.01) + 18 VU, the reduction its negative dB. */
float vuMeterLevel (int mode, float inputPeak, float outputPeak, float gainReductionPeak) noexcept;

/** A VU needle's mass-and-spring model and its backlight, apart from any face: the owner writes
    `levelDb` and `powered` every frame and advances it. Message thread. */
struct VuBallistics
{
    float levelDb = -40.0f; ///< level the needle moves towards, VU dB
    float needle = 0.0f;    ///< scale fraction, 0 left end, 1 at +3 dB
    float velocity = 0.0f;  ///< scale fractions per second
    float lamp = 1.0f;      ///< backlight 0..1
    bool powered = true;

    static constexpr float stiffness = 174.0998f; // (2π·2.1 Hz)²
    static constexpr float damping = 21.3754f;    // 2·0.81·2π·2.1 Hz
    static constexpr int subSteps = 8;
    static constexpr float lowStop = -0.02f, highStop = 1.08f;

    /** Jumps the needle to a level (0 when not powered) and the backlight to a brightness. */
    void jumpTo (float db, float lampBrightness) noexcept;

    /** One frame of dt seconds; true when the needle or the backlight moved visibly. */
    bool step (float dt) noexcept;
};
} // namespace qmfx::ui

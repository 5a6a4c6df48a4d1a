#pragma once

#include "effects/cobrevin/dsp/Matrix.h"
#include "effects/cobrevin/dsp/Settings.h"

namespace cobrevin::dsp
{
/** The imager's signal path: one 2x2 matrix on every left/right sample pair. A new setting moves
    the target matrix; the applied matrix glides there through two one-pole stages (25.3 ms each),
    so width or rotation moves never click. Bypass is a 10 ms linear crossfade to the dry input.
    No latency, no audio state: when the applied matrix is exactly the identity and no fade runs,
    the block is left untouched (bit-exact); a non-finite sample always enters as silence.

    Threads: prepare while audio is stopped; setSettings, snap and process on the audio thread,
    without allocating or locking. */
class Engine
{
public:
    void prepare (double sampleRate) noexcept;
    void setSettings (const Settings& s) noexcept;
    /** Jumps the glide and the fade to where they are heading (after a host reset or a restore). */
    void snap() noexcept;
    /** Channel 0 and, with two or more channels, channel 1 in place. One channel is processed as
        the left with a silent right; only the left is written then. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    const Matrix& getTarget() const noexcept { return target; }
    /** The matrix on the audio now. */
    Matrix getApplied() const noexcept;
    bool isSmoothing() const noexcept { return smoothing; }
    double getFade() const noexcept { return fade; }
    double getSmoothingCoefficient() const noexcept { return smoothingCoefficient; }

    /** The glide's time constant per stage, in seconds. */
    static constexpr double stageSeconds = 0.025295832025698673;

private:
    /** One sample of the two-stage glide on the stages' distances from the target; true (both
        distances zero) once settled. */
    static bool glideStep (Matrix& d1, Matrix& d2, double b) noexcept;
    void smoothingStep() noexcept;
    int processFading (float* left, float* right, int numSamples) noexcept;
    static bool sameSettings (const Settings& a, const Settings& b) noexcept;

    double sampleRate = 48000.0;
    double smoothingCoefficient = 0.0;
    double fade = 1.0; // 1 = fully processed, 0 = dry
    double fadeStep = 1.0 / 480.0;
    bool bypassed = false;
    Settings settings;
    Matrix target = identityMatrix;
    // The two glide stages as distances from the target (stage = target + offset): the glide is
    // then two multiplies and an add per element, and a settled stage is the target exactly.
    // The second stage is the matrix on the audio.
    Matrix offset1 {};
    Matrix offset2 {};
    bool smoothing = false;
    bool hasSettings = false;
};
} // namespace cobrevin::dsp

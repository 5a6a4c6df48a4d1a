/*
 * Maps VU levels to dial fractions and needle angles, and moves a damped needle towards the
 * fraction of the current level. The fraction is the shared unit: step integrates it, and the
 * angle follows from it linearly.
 */
#include "framework/ui/VuBallistics.h"

#include "framework/ui/PanelStyle.h"

#include <cmath>

namespace qmfx::ui
{
using namespace panel;

float vuFraction (float db) noexcept
{
    // Written as a negation so that NaN also gives 0.
    if (! (db >= -60.0f))
        return 0.0f;
    // The divisor is the amplitude ratio of +3 dB, about 1.4125, so 0 dB gives 0.708; the upper
    // limit is reached near +3.5 dB.
    return juce::jlimit (0.0f, 1.06f, std::pow (10.0f, db / 20.0f) / std::pow (10.0f, 0.15f));
}

float needleAngle (float db) noexcept
{
    return (2.0f * vuFraction (db) - 1.0f) * 0.8203048f;
}

juce::Point<float> needleTip (juce::Point<float> pivot, float radius, float db) noexcept
{
    return pointAt (pivot.x, pivot.y, needleAngle (db), radius);
}

void VuBallistics::jumpTo (float db, float lampBrightness) noexcept
{
    levelDb = db;
    needle = powered ? vuFraction (db) : 0.0f;
    velocity = 0.0f;
    lamp = lampBrightness;
}

bool VuBallistics::step (float dt) noexcept
{
    const auto target = powered ? vuFraction (levelDb) : 0.0f;
    const auto oldNeedle = needle, oldLamp = lamp;
    const auto h = dt / (float) subSteps;
    for (int i = 0; i < subSteps; ++i)
    {
        // Velocity is updated before position and the frame is split into 8 parts, which keeps the
        // spring stable at ordinary frame times.
        velocity += ((target - needle) * stiffness - velocity * damping) * h;
        needle += velocity * h;
    }
    // Targets lie within 0 to 1.06, so only overshoot reaches a stop; clearing the velocity there
    // lets the needle leave it at once.
    if (needle < lowStop)
    {
        needle = lowStop;
        velocity = 0.0f;
    }
    else if (needle > highStop)
    {
        needle = highStop;
        velocity = 0.0f;
    }
    // The lamp takes 0.25 s to light fully and 0.15 s to go out.
    lamp = powered ? juce::jmin (lamp + 4.0f * dt, 1.0f) : juce::jmax (lamp - dt / 0.15f, 0.0f);
    return std::abs (needle - oldNeedle) > 0.0001f || std::abs (lamp - oldLamp) > 0.0001f;
}
float gainToDecibels (float gain) noexcept
{
    return gain > 1e-7f ? 20.0f * std::log10 (gain) : -140.0f;
}

float vuMeterLevel (int mode, float inputPeak, float outputPeak, float gainReductionPeak) noexcept
{
    if (mode == 1)
        return -gainReductionPeak;
    const auto x = mode == 0 ? inputPeak : outputPeak;
    // A peak of 0.178, about -15 dB, reads 0 VU.
    return (gainToDecibels (x) - 3.01f) + 18.0f;
}
} // namespace qmfx::ui

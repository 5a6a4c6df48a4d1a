#include "effects/cobrevin/dsp/Engine.h"

#include "framework/dsp/NonFinite.h"

#include <algorithm>
#include <cmath>

namespace cobrevin::dsp
{
void Engine::prepare (double rate) noexcept
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    smoothingCoefficient = std::exp (-1.0 / (sampleRate * stageSeconds));
    fadeStep = 1.0 / std::max (1.0, 0.01 * sampleRate);
    target = computeMatrix (settings);
    offset1 = {};
    offset2 = {};
    smoothing = false;
    hasSettings = true;
    fade = bypassed ? 0.0 : 1.0;
}

Matrix Engine::getApplied() const noexcept
{
    return { target[0] + offset2[0], target[1] + offset2[1], target[2] + offset2[2], target[3] + offset2[3] };
}

bool Engine::sameSettings (const Settings& a, const Settings& b) noexcept
{
    return a.gain == b.gain && a.width == b.width && a.rotation == b.rotation && a.asymmetry == b.asymmetry
           && a.swap == b.swap && a.invertLeft == b.invertLeft && a.invertRight == b.invertRight
           && a.midSideInput == b.midSideInput && a.active == b.active;
}

void Engine::setSettings (const Settings& s) noexcept
{
    // The bypass state is the fade's business alone: it never moves the matrix.
    bypassed = s.bypassed;
    settings.bypassed = s.bypassed;
    if (hasSettings && sameSettings (s, settings))
        return;

    settings = s;
    const auto next = computeMatrix (s);
    // The stages stay where they are; only their distances to the new target change.
    for (size_t k = 0; k < 4; ++k)
    {
        offset1[k] = (target[k] + offset1[k]) - next[k];
        offset2[k] = (target[k] + offset2[k]) - next[k];
    }
    target = next;
    hasSettings = true;
    if (offset1 != Matrix {} || offset2 != Matrix {})
        smoothing = true;
}

void Engine::snap() noexcept
{
    offset1 = {};
    offset2 = {};
    smoothing = false;
    hasSettings = true;
    fade = bypassed ? 0.0 : 1.0;
}

bool Engine::glideStep (Matrix& d1, Matrix& d2, double b) noexcept
{
    // The largest distance of either stage from the target, without branches, so the four
    // elements go through the vector unit together.
    double worst = 0.0;
    for (size_t k = 0; k < 4; ++k)
    {
        d1[k] = b * d1[k];
        d2[k] = b * d2[k] + (1.0 - b) * d1[k];
        const double a1 = std::abs (d1[k]), a2 = std::abs (d2[k]);
        worst = a1 > worst ? a1 : worst;
        worst = a2 > worst ? a2 : worst;
    }
    if (worst > 1.0e-9)
        return false;
    d1 = {};
    d2 = {};
    return true;
}

void Engine::smoothingStep() noexcept
{
    if (glideStep (offset1, offset2, smoothingCoefficient))
        smoothing = false;
}

int Engine::processFading (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (! bypassed && fade >= 1.0)
            return i;
        if (smoothing)
            smoothingStep();
        fade = bypassed ? std::max (0.0, fade - fadeStep) : std::min (1.0, fade + fadeStep);
        if (fade <= 0.0)
            continue;

        const double l = left[i];
        const double r = right != nullptr ? (double) right[i] : 0.0;
        const auto m = getApplied();
        left[i] = (float) ((m[1] * r + m[0] * l) * fade + (1.0 - fade) * l);
        if (right != nullptr)
            right[i] = (float) ((1.0 - fade) * r + fade * (m[3] * r + m[2] * l));
    }
    return numSamples;
}

void Engine::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels < 1 || numSamples < 1)
        return;

    float* left = channels[0];
    float* right = numChannels >= 2 ? channels[1] : nullptr;
    // A NaN or infinity from the host is silence here, even where the identity would pass it on:
    // a bad sample must not reach the host's mix or the other channel through the matrix.
    qmfx::dsp::silenceNonFinite (left, numSamples);
    if (right != nullptr)
        qmfx::dsp::silenceNonFinite (right, numSamples);
    int i = 0;
    if (bypassed || fade < 1.0)
    {
        i = processFading (left, right, numSamples);
        if (i >= numSamples)
            return;
    }

    if (smoothing)
    {
        // The glide on local copies: the stages stay in registers through the block.
        Matrix d1 = offset1, d2 = offset2;
        const Matrix t = target;
        const double b = smoothingCoefficient;
        bool moving = true;
        for (; moving && i < numSamples; ++i)
        {
            moving = ! glideStep (d1, d2, b);
            const double l = left[i];
            const double r = right != nullptr ? (double) right[i] : 0.0;
            left[i] = (float) ((t[0] + d2[0]) * l + (t[1] + d2[1]) * r);
            if (right != nullptr)
                right[i] = (float) ((t[2] + d2[2]) * l + (t[3] + d2[3]) * r);
        }
        offset1 = d1;
        offset2 = d2;
        smoothing = moving;
    }
    if (i >= numSamples || target == identityMatrix)
        return;

    // Settled: four multiplies and two adds per frame.
    const double m0 = target[0], m1 = target[1], m2 = target[2], m3 = target[3];
    if (right != nullptr)
    {
        for (; i < numSamples; ++i)
        {
            const double l = left[i], r = right[i];
            left[i] = (float) (m0 * l + m1 * r);
            right[i] = (float) (m2 * l + m3 * r);
        }
    }
    else
    {
        for (; i < numSamples; ++i)
            left[i] = (float) (m0 * (double) left[i]);
    }
}
} // namespace cobrevin::dsp

#include "effects/cobrevin/dsp/Engine.h"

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
    stage1 = target;
    stage2 = target;
    smoothing = false;
    hasSettings = true;
    fade = bypassed ? 0.0 : 1.0;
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
    target = computeMatrix (s);
    hasSettings = true;
    if (stage1 != target || stage2 != target)
        smoothing = true;
}

void Engine::snap() noexcept
{
    stage1 = target;
    stage2 = target;
    smoothing = false;
    hasSettings = true;
    fade = bypassed ? 0.0 : 1.0;
}

bool Engine::glideStep (Matrix& s1, Matrix& s2, const Matrix& t, double b) noexcept
{
    // The largest distance of either stage from the target, without branches, so the four
    // elements go through the vector unit together.
    double worst = 0.0;
    for (size_t k = 0; k < 4; ++k)
    {
        s1[k] = (1.0 - b) * t[k] + b * s1[k];
        s2[k] = b * s2[k] + (1.0 - b) * s1[k];
        const double d1 = std::abs (s1[k] - t[k]), d2 = std::abs (s2[k] - t[k]);
        worst = d1 > worst ? d1 : worst;
        worst = d2 > worst ? d2 : worst;
    }
    if (worst > 1.0e-9)
        return false;
    s1 = t;
    s2 = t;
    return true;
}

void Engine::smoothingStep() noexcept
{
    if (glideStep (stage1, stage2, target, smoothingCoefficient))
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
        const auto& m = stage2;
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
        Matrix s1 = stage1, s2 = stage2;
        const Matrix t = target;
        const double b = smoothingCoefficient;
        bool moving = true;
        for (; moving && i < numSamples; ++i)
        {
            moving = ! glideStep (s1, s2, t, b);
            const double l = left[i];
            const double r = right != nullptr ? (double) right[i] : 0.0;
            left[i] = (float) (s2[0] * l + s2[1] * r);
            if (right != nullptr)
                right[i] = (float) (s2[2] * l + s2[3] * r);
        }
        stage1 = s1;
        stage2 = s2;
        smoothing = moving;
    }
    if (i >= numSamples || stage2 == identityMatrix)
        return;

    // Settled: four multiplies and two adds per frame.
    const double m0 = stage2[0], m1 = stage2[1], m2 = stage2[2], m3 = stage2[3];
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

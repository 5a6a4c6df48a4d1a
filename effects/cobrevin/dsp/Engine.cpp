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

void Engine::smoothingStep() noexcept
{
    const double b = smoothingCoefficient;
    bool settled = true;
    for (size_t k = 0; k < 4; ++k)
    {
        stage1[k] = (1.0 - b) * target[k] + b * stage1[k];
        stage2[k] = b * stage2[k] + (1.0 - b) * stage1[k];
        settled = settled && std::abs (stage1[k] - target[k]) <= 1.0e-9 && std::abs (stage2[k] - target[k]) <= 1.0e-9;
    }
    if (settled)
    {
        stage1 = target;
        stage2 = target;
        smoothing = false;
    }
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

    const auto apply = [&] (int index)
    {
        const double l = left[index];
        const double r = right != nullptr ? (double) right[index] : 0.0;
        left[index] = (float) (stage2[0] * l + stage2[1] * r);
        if (right != nullptr)
            right[index] = (float) (stage2[2] * l + stage2[3] * r);
    };

    for (; smoothing && i < numSamples; ++i)
    {
        smoothingStep();
        apply (i);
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

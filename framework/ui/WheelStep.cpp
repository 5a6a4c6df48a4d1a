#include "framework/ui/WheelStep.h"

#include <algorithm>
#include <cmath>

namespace qmfx::ui
{
namespace
{
// Halvings that narrow a widened step down to the first legal value past the current one: far
// finer than any range's resolution.
constexpr int refinements = 24;
}

float wheelStepTarget (const juce::NormalisableRange<float>& range, float current, float share)
{
    const float from = range.snapToLegalValue (current);
    if (share == 0.0f)
        return from;

    const bool up = share > 0.0f;
    const float position = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (from));
    const auto landing = [&] (float magnitude)
    { return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, position + (up ? magnitude : -magnitude)))); };
    const auto moves = [&] (float v) { return up ? v > from : v < from; };

    float reach = std::abs (share);
    if (const float v = landing (reach); moves (v))
        return v;

    // Snapping took the step back: widen it until it lands on another value (or the end is
    // reached), then narrow it to the smallest that still does, which lands on the next one.
    float stays = reach;
    for (;;)
    {
        reach = std::min (2.0f * reach, 1.0f);
        if (moves (landing (reach)))
            break;
        if (reach >= 1.0f)
            return from;
        stays = reach;
    }
    for (int i = 0; i < refinements; ++i)
    {
        const float middle = 0.5f * (stays + reach);
        (moves (landing (middle)) ? reach : stays) = middle;
    }
    return landing (reach);
}

void stepByWheel (juce::RangedAudioParameter& parameter, float current, const juce::MouseEvent& event,
                  const juce::MouseWheelDetails& wheel, const std::function<void (float)>& apply)
{
    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    const float s = wheel.isReversed ? -delta : delta;
    if (s == 0.0f)
        return;

    const auto& range = parameter.getNormalisableRange();
    float step = event.mods.isShiftDown() ? 0.001f : 0.005f;
    step = std::max (step, range.interval / (range.end - range.start));
    apply (wheelStepTarget (range, current, s > 0.0f ? step : -step));
}
} // namespace qmfx::ui

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace qmfx::ui
{
/** The plain value one wheel step lands on from `current`: the legal value at the snapped current
    value's proportion moved by `share` (its sign is the direction), clamped to the range. Where that
    is the value again (a step finer than the range's resolution, which snapping takes back), it is
    the next legal value in that direction instead, so a step always moves until the range's end. */
float wheelStepTarget (const juce::NormalisableRange<float>& range, float current, float share);

/** One wheel notch on a parameter: 0.005 of the normalised range (0.001 with shift), never less
    than one range interval; only the sign of the delta counts (the vertical one, or the
    horizontal one when the vertical is 0). Hands the plain value wheelStepTarget lands on to
    apply; a zero delta calls nothing. The breath remover's sliders and knobs and the click
    remover's knobs use it. */
void stepByWheel (juce::RangedAudioParameter& parameter, float current, const juce::MouseEvent& event,
                  const juce::MouseWheelDetails& wheel, const std::function<void (float)>& apply);
} // namespace qmfx::ui

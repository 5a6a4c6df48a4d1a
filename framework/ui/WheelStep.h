#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace qmfx::ui
{
/** One wheel notch on a parameter: 0.005 of the normalised range (0.001 with shift), never less
    than one range interval; only the sign of the delta counts (the vertical one, or the
    horizontal one when the vertical is 0). Hands the snapped plain value to apply; a zero delta
    calls nothing. The breath remover's sliders and knobs and the click remover's knobs use it. */
void stepByWheel (juce::RangedAudioParameter& parameter, float current, const juce::MouseEvent& event,
                  const juce::MouseWheelDetails& wheel, const std::function<void (float)>& apply);
} // namespace qmfx::ui

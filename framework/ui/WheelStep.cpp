#include "framework/ui/WheelStep.h"

#include <algorithm>

namespace qmfx::ui
{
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
    const float position = range.convertTo0to1 (range.snapToLegalValue (current));
    const float n = juce::jlimit (0.0f, 1.0f, position + (s > 0.0f ? step : -step));
    apply (range.snapToLegalValue (range.convertFrom0to1 (n)));
}
} // namespace qmfx::ui

/*
 * A click sends the opposite of the stored switch value as one gesture, then marks the control
 * hovered so that the bubble appears.
 */
#include "framework/ui/LitButton.h"

namespace qmfx::ui
{
LitButton::LitButton (juce::RangedAudioParameter& parameter, ValueBubble& bubbleIn, juce::Point<float> anchor)
    : ParamControl (parameter, bubbleIn, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

LitButton::~LitButton() = default;

void LitButton::mouseDown (const juce::MouseEvent&)
{
    setValueAsCompleteGesture (value > 0.5f ? 0.0f : 1.0f);
    hovered = true;
    showBubble();
}
} // namespace qmfx::ui

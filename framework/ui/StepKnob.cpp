/*
 * Maps vertical drags and wheel events to a parameter, working in proportions of its range.
 * pressed() sets the starting point that each dragged() call then moves on.
 */
#include "framework/ui/StepKnob.h"


namespace qmfx::ui
{
StepKnob::StepKnob (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble, juce::Point<float> anchor, float diameterIn)
    : GestureControl (parameter, valueBubble, anchor), diameter (diameterIn)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

float StepKnob::proportionOf (float plain) const
{
    return juce::jlimit (0.0f, 1.0f, param.getNormalisableRange().convertTo0to1 (snap (plain)));
}

void StepKnob::pressed (const juce::MouseEvent& e)
{
    dragProportion = proportionOf (value);
    lastDragY = e.position.y;
}

void StepKnob::dragged (const juce::MouseEvent& e)
{
    const float dy = e.position.y - lastDragY;
    lastDragY = e.position.y;
    // Each event adds only its own movement, so overshoot at an end is dropped and toggling shift
    // mid-drag causes no jump. Moving up 30 px adds 0.1, or 0.015 with shift. The sum is kept
    // unsnapped, so slow movements still add up.
    dragProportion = juce::jlimit (0.0f, 1.0f, dragProportion - dy / (e.mods.isShiftDown() ? fineDragPixels : dragPixels));
    sendDuringGesture (param.getNormalisableRange().convertFrom0to1 (dragProportion));
}

void StepKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    stepWheel (e, wheel, wheelStep, fineWheelStep);
}

bool StepKnob::hitTest (int x, int y)
{
    return juce::Point<float> ((float) x, (float) y).getDistanceFrom (getLocalBounds().toFloat().getCentre()) <= diameter / 2.0f + 4.0f;
}

float StepKnob::pointerAngle() const
{
    return proportionOf (value) * 5.2359877f - 2.6179938f;
}
} // namespace qmfx::ui

#include "effects/elkmoor/ui/NickelLever.h"

#include "effects/elkmoor/ui/ControlDrawing.h"

namespace elkmoor::ui
{
NickelLever::NickelLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubbleIn, juce::Point<float> anchor,
                          float onValueIn)
    : qmfx::ui::ParamControl (parameter, bubbleIn, anchor), onValue (onValueIn)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void NickelLever::mouseDown (const juce::MouseEvent&)
{
    setValueAsCompleteGesture (pointsUp() ? 1.0f - onValue : onValue);
    hovered = true;
    showBubble();
}

void NickelLever::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    drawLeverBase (g, cx, cy);
    drawLever (g, cx, cy, pointsUp() ? 0.0f : juce::MathConstants<float>::pi, 26.0f);
}
} // namespace elkmoor::ui

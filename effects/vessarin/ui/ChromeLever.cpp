/*
 * A two-position switch over one parameter: a press flips it to the opposite end of 0..1, and
 * painting takes the position back from isUp.
 */
#include "effects/vessarin/ui/ChromeLever.h"

#include "effects/vessarin/ui/ControlDrawing.h"

namespace vessarin::ui
{
namespace
{
constexpr float leverLength = 26.0f;
} // namespace

ChromeLever::ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble,
                          juce::Point<float> anchor)
    : ParamControl (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ChromeLever::~ChromeLever() = default;

void ChromeLever::mouseDown (const juce::MouseEvent&)
{
    setValueAsCompleteGesture (isUp() ? 0.0f : 1.0f);
    showBubble();
}

void ChromeLever::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    drawLeverBase (g, centre.x, centre.y, 1.0f);
    // Up is angle 0 and down is half a turn, both about the component's centre.
    drawLever (g, centre.x, centre.y, isUp() ? 0.0f : juce::MathConstants<float>::pi, leverLength, 1.0f);
}
} // namespace vessarin::ui

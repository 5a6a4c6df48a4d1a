/*
 * Adds wheel steps, a round click area and the pointer angle to the press, drag and double-click
 * handling inherited from its base classes.
 */
#include "framework/ui/RotaryKnob.h"

namespace qmfx::ui
{
namespace
{
constexpr float wheelStep = 0.02f;
constexpr float fineWheelStep = 0.002f;
} // namespace

RotaryKnob::RotaryKnob (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble, juce::Point<float> anchor,
                        float knobDiameter)
    : DoubleClickAction (parameter, valueBubble, anchor), diameter (knobDiameter)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

RotaryKnob::~RotaryKnob() = default;

float RotaryKnob::pointerAngle (float normalised) noexcept
{
    // The factors are 300 and 150 degrees in radians, so 0.5 points straight up and 0.75 gives +75
    // degrees.
    return juce::jlimit (0.0f, 1.0f, normalised) * 5.2359877f - 2.6179938f;
}

void RotaryKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    stepNormalised (e, wheel, wheelStep, fineWheelStep);
}

bool RotaryKnob::hitTest (int x, int y)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    // Comparing squares avoids a root. A diameter of 40 gives a radius of 22.
    const float r = 0.5f * diameter + 2.0f;
    return centre.getDistanceSquaredFrom ({ (float) x, (float) y }) <= r * r;
}
} // namespace qmfx::ui

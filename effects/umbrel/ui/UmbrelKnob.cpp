/*
 * Turns wheel movement into fixed value steps offered through the base knob's gesture path, and
 * draws a cached body with the pointer painted live from the normalised value.
 */
#include "effects/umbrel/ui/UmbrelKnob.h"

#include "framework/ui/ChromeDrawing.h"

namespace umbrel::ui
{
namespace
{
// Brushed aluminium; its skirt shadow falls a little darker than the family's chrome knobs'.
const juce::Colour capColour (0xffd9dcdf);
constexpr float shadowOpacity = 0.7f;
} // namespace

UmbrelKnob::UmbrelKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& b, juce::Point<float> anchor, float d, float step)
    : CreamKnob (parameter, b, anchor, d, step)
{
}

float UmbrelKnob::pointerAngle (float t) noexcept
{
    // The travel is symmetric about 0: t = 0.5 gives 0, t = 0 gives -150 degrees (-2.618 rad) and
    // t = 1 gives +150.
    return (juce::jlimit (0.0f, 1.0f, t) * 300.0f - 150.0f) * juce::MathConstants<float>::pi / 180.0f;
}

void UmbrelKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    if (delta == 0.0f)
        return;
    // Only the sign of delta counts, so a fast spin moves no further per event; a wheelStep of
    // 0.02 becomes 0.002 with shift.
    const float step = e.mods.isShiftDown() ? wheelStep / 10.0f : wheelStep;
    offerAsCompleteGesture (plainValueOf (normalisedValue() + (delta > 0.0f ? step : -step)));
    hovered = true;
    showBubble();
}

void UmbrelKnob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float cx = w / 2.0f, cy = h / 2.0f;
    // The pointer stays out of the cached art, so a new value does not need the body drawn again.
    face.draw (g, w, h, [this, cx, cy] (juce::Graphics& art, float) { qmfx::ui::drawKnobBody (art, cx, cy, diameter, capColour, shadowOpacity); });

    qmfx::ui::drawSlimKnobPointer (g, cx, cy, diameter, pointerAngle (normalisedValue()));
}
} // namespace umbrel::ui

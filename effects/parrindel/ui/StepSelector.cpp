/*
 * Turns presses, vertical drags and wheel movement into whole step numbers and draws a knob whose
 * bar points at the current one. The handlers work out a target step and pass it to setStep, which
 * converts it to a plain value and sends it only if it differs from the held one. A press records
 * the starting step, drags count from that record, and the release decides whether the press was a
 * click, so the three must run in that order.
 */
#include "effects/parrindel/ui/StepSelector.h"

#include "effects/parrindel/ui/Knurl.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace parrindel::ui
{
namespace
{
constexpr float pixelsPerStep = 18.0f;

int roundHalfAway (float x) { return (int) std::round (x); }
} // namespace

StepSelector::StepSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                            float diameterIn, float sweep)
    : qmfx::ui::ParamControl (parameter, valueBubble, anchor), diameter (diameterIn), sweepDegrees (sweep)
{
}

// The result is at least 2, so callers can divide by count - 1 without a zero check.
int StepSelector::stepCount() const
{
    const int n = param.getNumSteps();
    return n < 3 ? 2 : n;
}

// Snaps the held value, then scales its 0..1 position to the step range. With three steps, a
// position of 0.5 gives 2 * 0.5 = 1, the middle step.
int StepSelector::currentStep() const
{
    const int n = stepCount();
    const float p = param.convertTo0to1 (param.getNormalisableRange().snapToLegalValue (value));
    return juce::jlimit (0, n - 1, roundHalfAway ((float) (n - 1) * p));
}

// With three steps over 90 degrees the angles are -45, 0 and +45 degrees, returned in radians.
float StepSelector::stepAngle (int step, int count, float sweep)
{
    const float t = count < 2 ? 0.0f : (float) step / (float) (count - 1);
    return (t * sweep - sweep / 2.0f) * juce::MathConstants<float>::pi / 180.0f;
}

void StepSelector::setStep (int step)
{
    const int n = stepCount();
    const float plain = param.getNormalisableRange().snapToLegalValue (
        param.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, (float) step / (float) (n - 1))));
    // Without this test, each mouse event within the same step would send another gesture to the
    // host.
    if (std::abs (plain - value) > 0.0001f)
        attachment.setValueAsCompleteGesture (plain);
}

void StepSelector::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    moved = false;
    dragAccumulator = 0.0f;
    lastDragY = e.position.y;
    startStep = currentStep();
    showBubble();
}

void StepSelector::mouseDrag (const juce::MouseEvent& e)
{
    if (e.position.y != lastDragY)
        moved = true;
    // The travel is summed from the press and is not limited, so overshoot past an end must be
    // dragged back before the step changes. Upward counts as positive: from step 1, 9 px up gives
    // 0.5, which rounds away from zero to step 2.
    dragAccumulator += lastDragY - e.position.y;
    lastDragY = e.position.y;
    const int k = juce::jlimit (0, stepCount() - 1, startStep + roundHalfAway (dragAccumulator / pixelsPerStep));
    setStep (k);
}

void StepSelector::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    // Any vertical movement rules out a click, even if the pointer came back to where it started.
    // With three steps, a click on step 2 wraps to 0.
    if (! moved)
        setStep ((startStep + 1) % stepCount());
    showBubble();
}

void StepSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& w)
{
    float delta = w.deltaY != 0.0f ? w.deltaY : w.deltaX;
    if (w.isReversed)
        delta = -delta;
    if (delta == 0.0f)
        return;
    // Only the sign of the delta counts, so a large wheel movement still moves one step per event.
    setStep (juce::jlimit (0, stepCount() - 1, currentStep() + (delta > 0.0f ? 1 : -1)));
    hovered = true;
    showBubble();
}

void StepSelector::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f, c = diameter / 2.0f;
    const float angle = stepAngle (currentStep(), stepCount(), sweepDegrees);

    juce::Path circle;
    circle.addEllipse (cx - c, cy - c, 2.0f * c, 2.0f * c);
    qmfx::ui::drawPathShadow (g, circle, 1.5f, 3.0f, 4.0f, 0.65f);
    drawKnurl (g, { cx, cy }, 0.72f * c, c, 56, juce::Colour (0xffc8c6c0));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff5f4f0), cx - 0.4f * c, cy - 0.45f * c, juce::Colour (0xff6b6964),
                                             cx + 0.5f * c, cy + 0.6f * c, true));
    g.fillEllipse (cx - 0.72f * c, cy - 0.72f * c, 1.44f * c, 1.44f * c);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawEllipse (cx - c, cy - c, 2.0f * c, 2.0f * c, 0.8f);

    juce::Path bar;
    bar.addRoundedRectangle (-0.17f * c, -0.95f * c, 0.34f * c, 1.9f * c, 0.12f * c);
    // The bar is built around the origin and rotated there; moving it to the knob's centre first
    // would swing it around the component's corner. The shadow's offset is added after the
    // rotation, so it falls the same way at every step.
    bar.applyTransform (juce::AffineTransform::rotation (angle));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.fillPath (bar, juce::AffineTransform::translation (cx + 1.0f, cy + 1.8f));
    const auto placed = juce::AffineTransform::translation (cx, cy);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3837), cx - 0.3f * c, cy - 0.6f * c, juce::Colour (0xff0d0c0c),
                                             cx + 0.3f * c, cy + 0.6f * c, false));
    g.fillPath (bar, placed);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.strokePath (bar, juce::PathStrokeType (0.6f), placed);

    // The bar reaches equally far on both sides of the centre, so this line on one half is what
    // shows which end points at the step.
    g.setColour (juce::Colour (0xfff1e9d8));
    g.drawLine ({ pointAt ({ cx, cy }, angle, 0.45f * c), pointAt ({ cx, cy }, angle, 0.85f * c) }, 1.6f);
}
} // namespace parrindel::ui

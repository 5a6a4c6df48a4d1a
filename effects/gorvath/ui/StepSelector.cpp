/*
 * Gives the step selector its look: a chrome ring, a dark face and a bakelite pointer turned to
 * the current position. Stepping, dragging and gestures come from the base class, which receives
 * the drag distance per step through the constructor.
 */
#include "effects/gorvath/ui/StepSelector.h"

#include "effects/gorvath/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace gorvath::ui
{
StepSelector::StepSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble,
                            juce::Point<float> anchor, int steps, float knobDiameter)
    : qmfx::ui::ClickStepSelector (parameter, valueBubble, anchor, steps, knobDiameter, pixelsPerStep)
{
}

StepSelector::~StepSelector() = default;

void StepSelector::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    const auto r = getDiameter() / 2.0f;

    juce::Path body;
    body.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    qmfx::ui::drawPathShadow (g, body, 1.8f, 3.0f, 4.0f, 0.5f);
    g.setGradientFill (chromeGradient (c.x - r, c.y - r, c.x + r, c.y + r));
    g.fillPath (body);
    g.setColour (juce::Colour (0xff121311));
    g.fillEllipse (c.x - (r - 3.0f), c.y - (r - 3.0f), 2.0f * (r - 3.0f), 2.0f * (r - 3.0f));

    const auto theta = angleForIndex (currentIndex());
    juce::Path pointer;
    // The outline is built around the origin, pointing up and mirrored in x, with the tip at 1.05
    // r so that it reaches just past the ring.
    pointer.startNewSubPath (0.0f, -1.05f * r);
    pointer.quadraticTo (0.42f * r, -0.35f * r, 0.4f * r, 0.3f * r);
    pointer.quadraticTo (0.0f, 0.62f * r, -0.4f * r, 0.3f * r);
    pointer.quadraticTo (-0.42f * r, -0.35f * r, 0.0f, -1.05f * r);
    pointer.closeSubPath();
    // Rotation comes before the move; the other way round the pointer would swing about the
    // component's corner.
    const auto placed = juce::AffineTransform::rotation (theta).translated (c.x, c.y);
    pointer.applyTransform (placed);
    qmfx::ui::drawPathShadow (g, pointer, 2.0f, 3.0f, 3.5f, 0.6f);
    // The gradient is set in component coordinates after the transform, so the light stays at the
    // upper left as the pointer turns.
    g.setGradientFill (juce::ColourGradient (juce::Colour (colours::bakeliteLight), c.x - 0.6f * r, c.y - 0.8f * r,
                                             juce::Colour (0xff050505), c.x + 0.6f * r, c.y + 0.6f * r, false));
    g.fillPath (pointer);
    g.setColour (black (0xcc));
    g.strokePath (pointer, juce::PathStrokeType (0.8f));
    drawPointerLine (g, c.x, c.y, theta, 0.1f * r, 0.92f * r, 2.0f);
}
} // namespace gorvath::ui

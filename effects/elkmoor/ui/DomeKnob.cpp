/*
 * Draws a round knob and handles its wheel steps. The body goes through a cached picture, while
 * the pointer dot is drawn afresh over it on each paint because it follows the value. Anything
 * that depends on the value therefore belongs in paint, not in renderCache.
 */
#include "effects/elkmoor/ui/DomeKnob.h"

#include "framework/ui/WheelStep.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace elkmoor::ui
{
void DomeKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The helper works out the step and hands the new value to the lambda, which writes it as one
    // complete gesture. The hover state and bubble follow whatever the helper does with the event.
    qmfx::ui::stepByWheel (param, value, e, wheel, [this] (float v) { setValueAsCompleteGesture (v); });
    hovered = true;
    showBubble();
}

void DomeKnob::renderCache (juce::Graphics& g, float) const
{
    // The knob is centred in the component and sized by diameter, not by the bounds, so the bounds
    // need spare room for the shadow.
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f, r = diameter / 2.0f;
    juce::Path circle;
    circle.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    qmfx::ui::drawPathShadow (g, circle, 3.0f, 5.0f, 7.0f, 0.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4744), cx - r, cy - r, juce::Colour (0xff050505), cx + r, cy + r, false));
    g.fillPath (circle);
    g.setColour (juce::Colour (0xd9000000));
    g.strokePath (circle, juce::PathStrokeType (0.9f));

    const float r2 = 0.86f * r;
    juce::ColourGradient cap (juce::Colour (0xff3c3a37), cx - 0.42f * r2, cy - 0.48f * r2, juce::Colour (0xff030303),
                              cx + 0.9f * r2, cy + 0.9f * r2, true);
    cap.addColour (0.55, juce::Colour (0xff141312));
    g.setGradientFill (cap);
    g.fillEllipse (cx - r2, cy - r2, 2.0f * r2, 2.0f * r2);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x6bffffff), cx - 0.38f * r2, cy - 0.5f * r2, juce::Colour (0x00ffffff),
                                             cx - 0.38f * r2, cy - 0.05f * r2, true));
    g.fillEllipse (cx - 0.78f * r2, cy - 0.86f * r2, 0.86f * r2, 0.62f * r2);

    // rim1 lights the cap's lower right edge (about 109 to 183 degrees clockwise from the top),
    // rim2 the outer edge on the left (about -132 to -29).
    juce::Path rim1, rim2;
    rim1.addCentredArc (cx, cy, r2 - 1.0f, r2 - 1.0f, 0.0f, 1.9f, 3.2f, true);
    rim2.addCentredArc (cx, cy, r - 0.8f, r - 0.8f, 0.0f, -2.3f, -0.5f, true);
    g.setColour (juce::Colour (0x1fffffff));
    g.strokePath (rim1, juce::PathStrokeType (1.2f));
    g.setColour (juce::Colour (0x2effffff));
    g.strokePath (rim2, juce::PathStrokeType (0.8f));
}

void DomeKnob::paint (juce::Graphics& g)
{
    body.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& ig, float s) { renderCache (ig, s); });

    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    const float a = pointerAngle (normalisedValue());
    const float radius = 0.32f * diameter;
    const float x = cx + radius * std::sin (a), y = cy - radius * std::cos (a);
    // The dot's radius scales with the knob but stops at 3, which takes effect below a diameter of
    // about 54.5: 90 gives 4.95 and 62 gives 3.41.
    const float rd = std::max (0.055f * diameter, 3.0f);
    g.setColour (juce::Colour (0xb2000000));
    // The dark surround shows 0.6 above the dot and 1.0 below it, so the dot looks slightly
    // raised.
    g.fillEllipse (x - rd - 0.8f, y - rd - 0.6f, 2.0f * rd + 1.6f, 2.0f * rd + 1.6f);
    const juce::Colour dot (0xfff7f4ec);
    g.setGradientFill (juce::ColourGradient (dot, x - 0.4f * rd, y - 0.5f * rd, dot.darker (0.25f), x + rd, y + rd, true));
    g.fillEllipse (x - rd, y - rd, 2.0f * rd, 2.0f * rd);
}
} // namespace elkmoor::ui

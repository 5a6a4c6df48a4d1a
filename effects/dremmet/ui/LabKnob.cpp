/*
 * Draws a rotary knob in two layers and feeds its gestures to the RotaryKnob base. paint() takes
 * the still body from the cached image that renderKnob() fills, then draws the pointer live at the
 * angle of the current normalised value. A value change therefore needs no new body picture.
 */
#include "effects/dremmet/ui/LabKnob.h"

#include "effects/dremmet/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace dremmet::ui
{
LabKnob::LabKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float knobDiameter)
    : RotaryKnob (parameter, valueBubble, anchor, knobDiameter)
{
    onDoubleClick = [this]
    {
        // Tested when the double-click happens, so the callback may be set after construction or
        // left empty.
        if (onOpenEntry != nullptr)
            onOpenEntry();
    };
}

LabKnob::~LabKnob() = default;

void LabKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    stepWheel (e, wheel, wheelStep, fineWheelStep);
}

float LabKnob::currentPointerAngle() const
{
    return pointerAngle (normalisedValue());
}

void LabKnob::paint (juce::Graphics& g)
{
    knobImage.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& ig, float) { renderKnob (ig); });

    const auto centre = getLocalBounds().toFloat().getCentre();
    // The cap's radius, which must match r in renderKnob() for the pointer to stay on the cap. A
    // 50 wide knob gives 20, and the pointer runs from 5.6 to 19.4.
    const float r = 0.8f * diameter / 2.0f;
    const float theta = currentPointerAngle();
    const auto from = qmfx::ui::polar (centre, 0.28f * r, theta), to = qmfx::ui::polar (centre, 0.97f * r, theta);
    const juce::Point<float> shadowOffset (0.5f, 0.7f);
    g.setColour (qmfx::ui::black (128));
    // The shadow is drawn first and slightly wider, so a dark edge remains around the bone line.
    strokeLine (g, from + shadowOffset, to + shadowOffset, 2.6f);
    g.setColour (juce::Colour (colours::bone));
    strokeLine (g, from, to, 2.2f);
}

void LabKnob::renderKnob (juce::Graphics& g) const
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float cx = centre.x, cy = centre.y, R = diameter / 2.0f, r = 0.8f * R;

    const auto body = qmfx::ui::circle (cx, cy, R);
    qmfx::ui::drawPathShadow (g, body, 3.0f, 5.0f, 7.0f, 0.55f);
    juce::ColourGradient skirt (juce::Colour (0xff4a4d52), cx - 0.75f * R, cy - 0.85f * R, juce::Colour (0xff050506), cx + 0.7f * R,
                                cy + 0.8f * R, false);
    skirt.addColour (0.35, juce::Colour (colours::cap).brighter (0.25f));
    skirt.addColour (0.7, juce::Colour (0xff0b0c0d));
    g.setGradientFill (skirt);
    g.fillPath (body);

    for (int i = 0; i < 60; ++i)
    {
        const float phi = (float) i / 60.0f * juce::MathConstants<float>::twoPi;
        // One ridge every 6 degrees. Opacity peaks at 0.16 where phi is about 3.927, and max()
        // holds half of the turn at 0.06.
        g.setColour (qmfx::ui::white (qmfx::ui::alphaByte (0.06f + 0.1f * std::max (0.0f, std::cos (phi + 2.356f)))));
        // The inner ends reach 0.6 under the bevel, which is painted later and hides them.
        strokeLine (g, qmfx::ui::polar (centre, r + 2.2f, phi), qmfx::ui::polar (centre, R - 0.8f, phi), 0.6f);
    }

    g.setColour (qmfx::ui::black (204));
    g.strokePath (body, juce::PathStrokeType (1.0f));

    juce::Path bevel;
    bevel.addEllipse (cx - (r + 2.8f), cy - (r + 2.8f), 2.0f * (r + 2.8f), 2.0f * (r + 2.8f));
    bevel.addEllipse (cx - (r + 0.8f), cy - (r + 0.8f), 2.0f * (r + 0.8f), 2.0f * (r + 0.8f));
    // Even-odd filling turns the two circles into a ring. With non-zero winding the whole disc
    // would fill, and bone would show in the 0.8 gap around the cap.
    bevel.setUsingNonZeroWinding (false);
    const juce::Colour bone (colours::bone);
    g.setGradientFill (juce::ColourGradient (bone, cx - r - 1.2f, cy - r - 1.2f, bone.darker (0.35f), cx + r + 1.2f, cy + r + 1.2f, false));
    g.fillPath (bevel);

    const auto capPath = qmfx::ui::circle (cx, cy, r);
    g.setColour (juce::Colour (colours::cap));
    g.fillPath (capPath);
    // A radial highlight centred up and left of the middle, fading out over about 1.4 times the
    // cap radius.
    g.setGradientFill (juce::ColourGradient (qmfx::ui::white (41), cx - 0.6f * r, cy - 0.7f * r, qmfx::ui::white (0), cx + 0.3f * r, cy + 0.4f * r,
                                             true));
    g.fillPath (capPath);
    g.setColour (qmfx::ui::black (153));
    g.strokePath (capPath, juce::PathStrokeType (0.7f));
}
} // namespace dremmet::ui

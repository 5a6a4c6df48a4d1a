/*
 * Draws the noise reducer's selector and handles its wheel, while the base class supplies the
 * index, the angles and the other gestures. paint keeps no state: it reads the current index and
 * builds the picture from back to front, so the order of its layers matters.
 */
#include "effects/dremmet/ui/StepSelector.h"

#include "effects/dremmet/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace dremmet::ui
{
StepSelector::StepSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, int count,
                            float size)
    : ClickStepSelector (parameter, valueBubble, anchor, count, size, dragStepPixels, true)
{
}

StepSelector::~StepSelector() = default;

void StepSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float delta = qmfx::ui::wheelDelta (wheel);
    // Only the sign of the delta counts, so a fast flick moves one position per event just as a
    // slow one does.
    if (delta != 0.0f)
        setIndex (currentIndex() + (delta > 0.0f ? 1 : -1));
}

void StepSelector::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float cx = centre.x, cy = centre.y, e = getDiameter() / 2.0f;
    const float a = angleForIndex (currentIndex());

    const auto body = qmfx::ui::circle (cx, cy, e);
    qmfx::ui::drawPathShadow (g, body, 2.0f, 3.5f, 5.0f, 0.5f);
    g.setGradientFill (makeChromeGradient ({ cx - e, cy - e }, { cx + e, cy + e }));
    g.fillPath (body);
    g.setColour (qmfx::ui::black (153));
    g.strokePath (body, juce::PathStrokeType (0.8f));

    // The face leaves a chrome rim 3 px wide, and the ticks below run exactly across it. A size of
    // 40 gives e = 20 and f = 17.
    const float f = e - 3.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4d52), cx - f, cy - f, juce::Colour (0xff060607), cx + f, cy + f, false));
    g.fillPath (qmfx::ui::circle (cx, cy, f));

    g.setColour (qmfx::ui::black (191));
    for (int i = 0; i < getStepCount(); ++i)
    {
        const float ai = angleForIndex (i);
        strokeLine (g, qmfx::ui::polar (centre, e - 3.0f, ai), qmfx::ui::polar (centre, e, ai), 1.4f);
    }

    // The bar, drawn upright about the centre and turned to the position.
    const float barWidth = 0.72f * e, barLength = 1.96f * e;
    juce::Path bar;
    // The corner radius is half the bar's width, so both ends are round. With e = 20 the bar is
    // 14.4 wide and 39.2 long.
    bar.addRoundedRectangle (-barWidth / 2.0f, -barLength / 2.0f, barWidth, barLength, 0.36f * e);
    // The rotation must come before the translation, because the bar is built around the origin.
    const auto place = juce::AffineTransform::rotation (a).translated (cx, cy);
    bar.applyTransform (place);
    qmfx::ui::drawPathShadow (g, bar, 2.0f, 3.0f, 3.5f, 0.6f);
    // The gradient's end points go through the same transform, so the shading turns with the bar.
    const auto tailLeft = juce::Point<float> (-barWidth / 2.0f, barLength / 2.0f).transformedBy (place);
    const auto tipRight = juce::Point<float> (barWidth / 2.0f, -barLength / 2.0f).transformedBy (place);
    juce::ColourGradient fill (juce::Colour (0xff3b3e43), tailLeft, juce::Colour (0xff060607), tipRight, false);
    fill.addColour (0.4, juce::Colour (colours::cap).brighter (0.15f));
    g.setGradientFill (fill);
    g.fillPath (bar);
    g.setColour (qmfx::ui::white (46));
    g.strokePath (bar, juce::PathStrokeType (0.7f));

    g.setColour (juce::Colour (colours::bone));
    // The bar looks the same at both ends, so this line tells which one points. With e = 20 it
    // runs from about 2.9 to 16.9 px from the centre.
    strokeLine (g, qmfx::ui::polar (centre, 0.15f * 0.98f * e, a), qmfx::ui::polar (centre, 0.86f * 0.98f * e, a), 2.0f);
}
} // namespace dremmet::ui

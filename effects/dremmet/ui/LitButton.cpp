/*
 * Paints a chrome button with a lit face and limits where it can be clicked. The layers go down in
 * order: amber halo, shadow, chrome body, then the lit face. The halo follows level directly,
 * while the face uses litLevel().
 */
#include "effects/dremmet/ui/LitButton.h"

#include "effects/dremmet/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"

namespace dremmet::ui
{
LitButton::LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float bodyWidth,
                      float bodyHeight)
    : qmfx::ui::LitButton (parameter, valueBubble, anchor), width (bodyWidth), height (bodyHeight)
{
}

LitButton::~LitButton() = default;

bool LitButton::hitTest (int x, int y)
{
    // The body plus 2 on each side takes clicks; the halo and shadow beyond that do not.
    return getLocalBounds().toFloat().withSizeKeepingCentre (width + 4.0f, height + 4.0f).contains ((float) x, (float) y);
}

void LitButton::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const auto body = juce::Rectangle<float> (width, height).withCentre (centre);
    const float lit = litLevel();

    // The halo needs both the on state and a visible level. Drawn first, it is covered by the body
    // and shows around it.
    if (isOn() && level > 0.01f)
    {
        const juce::Colour amber (colours::amber);
        const float radius = 0.95f * width;
        g.setGradientFill (juce::ColourGradient (amber.withAlpha (qmfx::ui::alphaByte (0.3f * level)), centre, amber.withAlpha ((juce::uint8) 0),
                                                 centre.translated (radius, 0.0f), true));
        g.fillPath (qmfx::ui::circle (centre.x, centre.y, radius));
    }

    juce::Path shape;
    shape.addRoundedRectangle (body, 4.0f);
    qmfx::ui::drawPathShadow (g, shape, 1.5f, 3.0f, 4.0f, 0.55f);
    g.setGradientFill (makeChromeGradient (body.getTopLeft(), body.getBottomRight()));
    g.fillPath (shape);
    g.setColour (qmfx::ui::black (140));
    g.strokePath (shape, juce::PathStrokeType (0.8f));

    // Leaves a chrome rim 5 wide all round. max() stops bodies under 10 from giving the face a
    // negative size.
    drawLitFace (g, { body.getX() + 5.0f, body.getY() + 5.0f, std::max (0.0f, width - 10.0f), std::max (0.0f, height - 10.0f) }, lit, 2.2f);
}
} // namespace dremmet::ui

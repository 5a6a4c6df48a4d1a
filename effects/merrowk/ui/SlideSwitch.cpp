/*
 * Draws and operates a slide switch whose parameter value is the position index itself, counted
 * from 0 at the left. A click turns the pointer's x into an index and sets it in one complete
 * gesture, with no dragging; painting rounds the value back to an index to place the thumb.
 */
#include "effects/merrowk/ui/SlideSwitch.h"

#include "effects/merrowk/ui/PanelStyle.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace merrowk::ui
{
SlideSwitch::SlideSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                          int count)
    : ParamControl (parameter, valueBubble, anchor),
      positions (count)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Splits the width into equal zones and clamps the result. With 3 positions over 56 px, x = 18
// gives 0.96 and so 0, x = 20 gives 1.07 and so 1, and x = 56 gives 3, clamped to 2. Negative x
// ends at 0, and the minimum width of 1 avoids dividing by zero.
int SlideSwitch::positionAt (float x) const
{
    const auto width = juce::jmax (1, getWidth());
    const auto i = (int) (x / (float) width * (float) positions); // truncated towards zero
    return juce::jlimit (0, positions - 1, i);
}

void SlideSwitch::mouseDown (const juce::MouseEvent& e)
{
    setValueAsCompleteGesture ((float) positionAt (e.position.x));
}

void SlideSwitch::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // The lower limits keep the sizes from going negative when the component has no area yet.
    const auto w = juce::jmax (W - 2.0f, 0.0f), h = juce::jmax (H - 4.0f, 0.0f);

    const auto plate = roundedRect (1.0f, 2.0f, w, h, 4.0f);
    qmfx::ui::drawPathShadow (g, plate, 0.8f, 1.6f, 2.5f, 0.45f);
    g.setGradientFill (chromeGradient (2.0f, 2.0f + h));
    g.fillPath (plate);

    const auto slotY = 2.0f + 0.3f * h, slotH = juce::jmax (0.4f * h, 0.0f), slotW = juce::jmax (w - 8.0f, 0.0f);
    g.setColour (colours::well);
    g.fillPath (roundedRect (5.0f, slotY, slotW, slotH, slotH / 2.0f));
    g.setColour (withAlphaByte (juce::Colours::white, 140));
    drawLine (g, 8.0f, slotY + slotH + 0.6f, slotW + 2.0f, slotY + slotH + 0.6f, 0.7f);

    const auto idx = juce::jlimit (0, positions - 1, (int) std::round (value));
    // Centre of the chosen zone on the plate, which starts at x = 1. At 56 px wide w is 54, so
    // three positions put the thumb at 10, 28 and 46.
    const auto X = (2.0f * (float) idx + 1.0f) * w / (2.0f * (float) positions) + 1.0f;
    const auto thumbW = positions == 2 ? 16.0f : 14.0f;
    const auto thumbH = h + 1.0f;
    // This works out at 1.5 for any height: the thumb overhangs the plate by half a pixel above
    // and below.
    const auto thumbTop = h / 2.0f + 2.0f - thumbH / 2.0f;
    const auto thumb = roundedRect (X - thumbW / 2.0f, thumbTop, thumbW, thumbH, 3.0f);
    qmfx::ui::drawPathShadow (g, thumb, 1.0f, 1.6f, 2.0f, 0.6f);
    g.setGradientFill (chromeGradient (thumbTop, thumbTop + thumbH));
    g.fillPath (thumb);
    g.setColour (withAlphaByte (juce::Colours::black, 115));
    g.strokePath (thumb, juce::PathStrokeType (0.6f));

    for (const auto gx : { X - 3.0f, X, X + 3.0f })
    {
        g.setColour (withAlphaByte (juce::Colours::black, 140));
        drawLine (g, gx, thumbTop + 3.5f, gx, thumbTop + thumbH - 3.5f, 0.9f);
        g.setColour (withAlphaByte (juce::Colours::white, 166));
        drawLine (g, gx + 0.9f, thumbTop + 3.5f, gx + 0.9f, thumbTop + thumbH - 3.5f, 0.5f);
    }
}
} // namespace merrowk::ui

/*
 * Draws a two-position lever over the family control, which keeps the parameter handling; paint
 * only turns isUp() into an angle.
 */
#include "effects/dremmet/ui/ChromeLever.h"

#include "effects/dremmet/ui/ControlDrawing.h"

namespace dremmet::ui
{
ChromeLever::ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                          float upValue)
    : qmfx::ui::ChromeLever (parameter, valueBubble, anchor, upValue, ClickBubble::always)
{
}

ChromeLever::~ChromeLever() = default;

void ChromeLever::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    drawLeverBase (g, centre, 1.0f);
    // Angle 0 points up and pi down, so the ball sits 14.4 pixels above or below the centre.
    drawLever (g, centre, isUp() ? 0.0f : juce::MathConstants<float>::pi, leverLength, 1.0f);
}
} // namespace dremmet::ui

/*
 * Paints a two-position lever from the shared base and bat drawings, leaving the parameter and the
 * press to the base class.
 */
#include "effects/gorvath/ui/ChromeLever.h"

#include "effects/gorvath/ui/ControlDrawing.h"

namespace gorvath::ui
{
ChromeLever::ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble,
                          juce::Point<float> anchor, float valueWhenUp)
    : qmfx::ui::ChromeLever (parameter, valueBubble, anchor, valueWhenUp)
{
}

ChromeLever::~ChromeLever() = default;

void ChromeLever::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    drawLeverBase (g, c.x, c.y, 1.0f);
    // Drawn after the base so that it lies on top; pi turns the bat to point straight down.
    drawLeverBat (g, c.x, c.y, isBatUp() ? 0.0f : juce::MathConstants<float>::pi, batLength, 1.0f);
}
} // namespace gorvath::ui

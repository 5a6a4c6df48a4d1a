/*
 * Paints the toggle lever about its centre, with the arm turned by pi radians when it is down.
 */
#include "effects/ostrel/ui/ChromeLever.h"

#include "effects/ostrel/ui/Palette.h"

namespace ostrel::ui
{
void ChromeLever::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    drawLeverBase (g, c.x, c.y);
    drawLeverArm (g, c.x, c.y, isUp() ? 0.0f : juce::MathConstants<float>::pi, 34.0f);
}
} // namespace ostrel::ui

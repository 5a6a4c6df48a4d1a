/*
 * Gives the framework's lever a nickel look: the constructor passes its arguments on, and paint
 * draws the base first so that the lever, given 0 when pointsUp() and pi otherwise, lies over it.
 */
#include "effects/elkmoor/ui/NickelLever.h"

#include "effects/elkmoor/ui/ControlDrawing.h"

namespace elkmoor::ui
{
NickelLever::NickelLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                          float onValue)
    : qmfx::ui::ChromeLever (parameter, bubble, bubbleAnchor, onValue, ClickBubble::always)
{
}

void NickelLever::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    drawLeverBase (g, cx, cy);
    drawLever (g, cx, cy, pointsUp() ? 0.0f : juce::MathConstants<float>::pi, 26.0f);
}
} // namespace elkmoor::ui

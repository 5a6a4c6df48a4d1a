/*
 * Dresses the framework's switches in the compressor's chrome: the constructors pass colours and
 * sizes on to the base classes, which hold the behaviour, while the lever and the rocker also
 * paint themselves. Both centre their artwork in the component and draw through caches, so
 * whatever changes with state needs a cache of its own or has to be painted outside one.
 */
#include "effects/tavrik/ui/Switches.h"

#include "effects/tavrik/ui/ChromeDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace tavrik::ui
{
LitButton::LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                      float widthIn, float heightIn, juce::Colour colourIn, juce::String captionIn)
    : qmfx::ui::ChromeLitButton (parameter, valueBubble, anchor, widthIn, heightIn, colourIn, std::move (captionIn),
                                 qmfx::ui::ChromeSwitchLook { chromeStops, 12.0f })
{
}

void ChromeLever::paint (juce::Graphics& g)
{
    const auto c = localBoundsF (*this).getCentre();
    const bool up = isUp();
    // Each pose has its own cache because draw is told only the size; a shared one couldn't tell
    // that the lever had flipped.
    poses[up ? 1 : 0].draw (g, (float) getWidth(), (float) getHeight(),
                            [c, up] (juce::Graphics& pg, float)
                            {
                                drawLeverBase (pg, c.x, c.y, 1.0f);
                                drawLever (pg, c.x, c.y, up ? 0.0f : juce::MathConstants<float>::pi, 22.0f, 1.0f);
                            });
}

ChromeLever::ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubbleIn, juce::Point<float> anchorIn,
                          float onValueIn)
    : qmfx::ui::ChromeLever (parameter, bubbleIn, anchorIn, onValueIn, ClickBubble::always)
{
}

std::unique_ptr<ChromeLever> makeChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble,
                                              juce::Point<float> bubbleAnchor, float onValue)
{
    return std::make_unique<ChromeLever> (parameter, bubble, bubbleAnchor, onValue);
}

void Rocker::paintHalf (juce::Graphics& g, juce::Rectangle<float> half, bool pressed, bool upper) const
{
    // A half at rest also learns whether the rocker is tipped, since direction is nonzero while
    // either side is held.
    drawHalf (g, half, pressed, upper, direction != 0, 1.0f);
}

void Rocker::paint (juce::Graphics& g)
{
    const auto c = localBoundsF (*this).getCentre();
    // Centres the 18 x 34 body: in a 40 x 56 component it starts at (11, 11), which leaves a
    // margin for the shadow.
    const float x = c.x - 9, y = c.y - 17;
    body.draw (g, (float) getWidth(), (float) getHeight(),
               [x, y] (juce::Graphics& bg, float)
               {
                   juce::Path outline;
                   outline.addRoundedRectangle (x, y, 18, 34, 3.0f);
                   qmfx::ui::drawPathShadow (bg, outline, 1.2f, 2.5f, 3.5f, 0.5f);
                   bg.setGradientFill (chromeGradient (x, y, x + 18, y + 34));
                   bg.fillPath (outline);
                   bg.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
                   bg.strokePath (outline, juce::PathStrokeType (0.7f));
                   bg.setColour (juce::Colour (0xff050607));
                   bg.fillRoundedRectangle (x + 2.2f, y + 2.2f, 13.6f, 29.6f, 2.2f);
               });
    // Painted outside the cache because they change with direction. The halves meet at y + 17, the
    // body's centre; direction 0 leaves both unpressed.
    paintHalf (g, { x + 3, y + 3, 12, 14 }, direction == 1, true);
    paintHalf (g, { x + 3, y + 17, 12, 14 }, direction == -1, false);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 204));
    g.drawLine (x + 4, y + 17, x + 14, y + 17, 0.8f);
}

Lamp::Lamp (float sizeIn, juce::Colour centre, juce::Colour rim, juce::Colour off)
    : qmfx::ui::ChromeLamp (sizeIn, centre, rim, off, chromeStops)
{
}
} // namespace tavrik::ui

/*
 * Paints from back to front: the halo when on, the ring disc, the cap with its shadow and shading,
 * then the power symbol. The stored value picks the on or off look at 0.5. A click goes through
 * toggleClick, and paint itself changes no state.
 */
#include "framework/ui/PowerButton.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/PanelStyle.h"
#include "framework/ui/ToggleClick.h"

namespace qmfx::ui
{
namespace
{
using panel::arc;
using panel::drawLine;
using panel::withAlphaByte;

const juce::Colour amber (0xffffb238);
const juce::Colour paleAmber (0xffffe3a0);
} // namespace

PowerButton::PowerButton (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble, juce::Point<float> anchor)
    : ParamControl (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PowerButton::mouseDown (const juce::MouseEvent&)
{
    toggleClick (*this);
}

void PowerButton::paint (juce::Graphics& g)
{
    const auto cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    const bool on = value > 0.5f;
    if (on)
    {
        // The gradient's radius matches the circle's, so the halo reaches zero alpha at its edge
        // and shows no rim.
        g.setGradientFill (juce::ColourGradient (withAlphaByte (amber, 115), cx, cy, withAlphaByte (amber, 0), cx + 32.5f, cy, true));
        g.fillPath (circle (cx, cy, 32.5f));
    }
    g.setColour (juce::Colour (on ? 0xffffb238 : 0xff4a3410));
    g.fillPath (circle (cx, cy, 23.5f));
    if (on)
    {
        g.setColour (withAlphaByte (paleAmber, 204));
        g.strokePath (circle (cx, cy, 22.3f), juce::PathStrokeType (1.0f));
    }

    // When off, the cap sits 0.8 px lower. Its shadow, shading and symbol use the same dy and move
    // with it, while the ring stays put.
    const auto dy = on ? 0.0f : 0.8f;
    const auto cap = circle (cx, cy + dy, 20.0f);
    drawPathShadow (g, cap, 1.0f, on ? 2.5f : 1.0f, 3.5f, 0.8f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2f2f33), cx - 8.0f, cy - 12.0f + dy, juce::Colour (0xff0b0b0c), cx + 12.0f,
                                             cy + 20.0f + dy, false));
    g.fillPath (cap);
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 26), cx - 6.0f, cy - 9.0f + dy,
                                             withAlphaByte (juce::Colours::white, 0), cx - 6.0f + 16.0f, cy - 9.0f + dy, true));
    g.fillPath (cap);

    // Angles run clockwise from 12 o'clock, so 0.6 to 2 pi - 0.6 leaves a gap of 1.2 radians at
    // the top for the stem.
    const auto symbolArc = arc (cx, cy + dy + 0.6f, 7.2f, 0.6f, juce::MathConstants<float>::twoPi - 0.6f);
    if (on)
    {
        auto symbol = symbolArc;
        // A new subpath keeps the stem from being joined to the arc's end.
        symbol.startNewSubPath (cx, cy + dy - 8.6f);
        symbol.lineTo (cx, cy + dy - 0.4f);
        const juce::Colour blue (0xff7fd3ff);
        g.setGradientFill (juce::ColourGradient (withAlphaByte (blue, 51), cx, cy, withAlphaByte (blue, 0), cx + 15.6f, cy, true));
        g.fillPath (circle (cx, cy, 15.6f));
        const auto stroke = [&] (juce::Colour c, float width)
        {
            g.setColour (c);
            g.strokePath (symbol, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };
        // Widest and faintest first: each narrower stroke lands on the one before, ending in a
        // bright core. In reverse order the wide strokes would tint that core.
        stroke (withAlphaByte (blue, 26), 7.0f);
        stroke (withAlphaByte (blue, 56), 4.6f);
        stroke (blue, 2.2f);
        stroke (withAlphaByte (juce::Colour (0xffe4f6ff), 230), 0.9f);
        return;
    }
    g.setColour (withAlphaByte (juce::Colours::black, 178));
    g.strokePath (symbolArc, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    drawLine (g, cx, cy + dy - 8.6f, cx, cy + dy - 0.4f, 2.2f);
    g.setColour (withAlphaByte (juce::Colours::white, 26));
    // Shifted up by 0.8 px, the faint line runs along the upper edge of the 2.2 px arc.
    g.strokePath (symbolArc, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  juce::AffineTransform::translation (0.0f, -0.8f));
}

} // namespace qmfx::ui

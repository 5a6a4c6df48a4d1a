/*
 * Paints a push button face with a lit and an unlit look, chosen once per paint from isLit(). The
 * layers go from bezel to glow to cap, so the glow falls on the metal but stays behind the cap.
 */
#include "effects/elkmoor/ui/LitButton.h"

#include "effects/elkmoor/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"

namespace elkmoor::ui
{
void LitButton::paint (juce::Graphics& g)
{
    // The cap is 42 x 30 and centred whatever the component's size; the bezel adds 4 units on each
    // side, making 50 x 38.
    const float bx = (float) getWidth() / 2.0f - 21.0f, by = (float) getHeight() / 2.0f - 15.0f;
    const bool lit = isLit();

    juce::Path bezel;
    bezel.addRoundedRectangle (bx - 4.0f, by - 4.0f, 50.0f, 38.0f, 5.0f);
    qmfx::ui::drawPathShadow (g, bezel, 1.0f, 2.0f, 3.0f, 0.45f);
    g.setGradientFill (nickelGradient ({ bx - 4.0f, by - 4.0f }, { bx + 46.0f, by + 34.0f }));
    g.fillPath (bezel);
    g.setColour (juce::Colour (0x73000000));
    g.strokePath (bezel, juce::PathStrokeType (0.7f));

    if (lit)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x59ffc860), bx + 21.0f, by + 15.0f, juce::Colour (0x00ffc860),
                                                 bx + 21.0f + 37.8f, by + 15.0f, true));
        g.fillEllipse (bx - 16.0f, by - 14.0f, 74.0f, 58.0f);
    }

    // When lit, the cap sits 0.6 lower, as if pressed in. Its gradient, highlight and outline use
    // y and move with it.
    const float x = bx, y = lit ? by + 0.6f : by;
    juce::Path cap;
    cap.addRoundedRectangle (x, y, 42.0f, 30.0f, 3.5f);
    if (lit)
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff0c8), x + 21.0f, y + 12.0f, juce::Colour (0xffffc860), x + 42.0f, y + 30.0f, true));
    else
    {
        const juce::Colour brown (0xff6b5a44);
        g.setGradientFill (juce::ColourGradient (brown.brighter (0.25f), x, y, brown.darker (0.5f), x, y + 30.0f, false));
    }
    g.fillPath (cap);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (lit ? 0x8c : 0x38)));
    g.drawLine (x + 4.0f, y + 2.0f, x + 38.0f, y + 2.0f, 1.0f);
    g.setColour (juce::Colour (0x8c000000));
    g.strokePath (cap, juce::PathStrokeType (0.8f));
}
} // namespace elkmoor::ui

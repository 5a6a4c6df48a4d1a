/*
 * Paints a round lamp from back to front: glow, shadowed metal bezel, coloured lens, then a
 * highlight and a dark outline. The level sets the strength of the glow and the lens colours,
 * while the bezel, highlight and outline look the same at any level.
 */
#include "effects/parrindel/ui/AmberLamp.h"

#include "effects/parrindel/ui/Knurl.h"
#include "framework/ui/DrawingHelpers.h"

namespace parrindel::ui
{
namespace
{
const juce::Colour amber (0xffffb22e);
} // namespace

// Clicks pass through to whatever lies behind the lamp.
AmberLamp::AmberLamp() { setInterceptsMouseClicks (false, false); }

void AmberLamp::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f, r = size / 2.0f, L = level;

    // At this level the glow's alpha, 0.35 x 0.01, is already below 1/255.
    if (L > 0.01f)
    {
        // A size of 10 gives a glow 24 across; a smaller component cuts it off at its bounds.
        const float gr = 2.4f * r;
        g.setGradientFill (juce::ColourGradient (amber.withAlpha (qmfx::ui::alphaByte (0.35f * L)), cx, cy,
                                                 amber.withAlpha ((juce::uint8) 0), cx + gr, cy, true));
        g.fillEllipse (cx - gr, cy - gr, 2.0f * gr, 2.0f * gr);
    }

    juce::Path bezel;
    bezel.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    qmfx::ui::drawPathShadow (g, bezel, 1.0f, 2.0f, 3.0f, 0.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff5f4f0), cx - r, cy - r, juce::Colour (0xff6b6964), cx + r, cy + r, false));
    g.fillPath (bezel);

    const float rr = 0.68f * r;
    const juce::Colour off (0xff4a2a08);
    // The mix weight towards the unlit brown is 1 - L, so it is 0 at full level.
    const auto hot = mixTowards (juce::Colour (0xffffe2a0), amber, 0.4f);
    const auto centre = mixTowards (hot, off, 1.0f - L).brighter (0.2f * L);
    const auto rim = mixTowards (amber, off, 1.0f - L).darker (0.4f);
    g.setGradientFill (juce::ColourGradient (centre, cx - 0.3f * rr, cy - 0.3f * rr, rim, cx + rr, cy + rr, true));
    g.fillEllipse (cx - rr, cy - rr, 2.0f * rr, 2.0f * rr);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8c));
    g.fillEllipse (cx - 0.55f * rr, cy - 0.6f * rr, 0.45f * rr, 0.3f * rr);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawEllipse (cx - rr, cy - rr, 2.0f * rr, 2.0f * rr, 0.8f);
}
} // namespace parrindel::ui

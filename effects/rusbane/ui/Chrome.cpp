/*
 * Paints the chrome look from two mirrored three-stop gradients, a shadowed disc filled with the
 * first of them, and lettering given depth by an offset dark copy.
 */
#include "effects/rusbane/ui/Chrome.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

namespace rusbane::ui
{
juce::ColourGradient chromeGradient (juce::Point<float> p1, juce::Point<float> p2)
{
    juce::ColourGradient g (chromeLight, p1, chromeDark, p2, false);
    g.addColour (0.45, chromeMid);
    return g;
}

juce::ColourGradient reverseChromeGradient (juce::Point<float> p1, juce::Point<float> p2)
{
    juce::ColourGradient g (chromeDark, p1, chromeLight, p2, false);
    // The stop is measured from p1, now the dark end, so this is not an exact reversal of
    // chromeGradient.
    g.addColour (0.45, chromeMid);
    return g;
}

void drawChromeDisc (juce::Graphics& g, float cx, float cy, float r, DiscShadow shadow, juce::uint8 outlineAlpha, float outlineWidth)
{
    const auto disc = qmfx::ui::circle (cx, cy, r);
    qmfx::ui::drawPathShadow (g, disc, shadow.dx, shadow.dy, shadow.blur, shadow.opacity);
    // The gradient spans the bounding square's diagonal, so the disc shows only about 15% to 85%
    // of it.
    g.setGradientFill (chromeGradient ({ cx - r, cy - r }, { cx + r, cy + r }));
    g.fillPath (disc);
    g.setColour (qmfx::ui::black (outlineAlpha));
    g.strokePath (disc, juce::PathStrokeType (outlineWidth));
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning,
                       juce::Colour colour)
{
    qmfx::ui::drawCentredText (g, text, x + 0.6f, y + 0.9f, height, juce::Colour (0xff4c1e12).withAlpha ((juce::uint8) 166),
                               kerning);
    // Drawn last to cover the dark copy, leaving just its lower right edge visible.
    qmfx::ui::drawCentredText (g, text, x, y, height, colour, kerning);
}
} // namespace rusbane::ui

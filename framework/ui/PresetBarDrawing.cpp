/*
 * Measures a line of text and paints one button face from the bounds, colours and state flags
 * passed in. Neither function keeps anything between calls, so the same arguments give the same
 * result.
 */
#include "framework/ui/PresetBarDrawing.h"

namespace qmfx::ui
{
float textWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The line starts at x = 0, so its right edge is its width; -1 takes in all glyphs and true
    // counts blanks.
    return glyphs.getBoundingBox (0, -1, true).getRight();
}

void drawBarButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                    const juce::Font& font, const BarTheme& theme, bool highlighted, bool down, bool on)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // jmax keeps the size at zero when the bounds are under 2 px wide or high.
    const juce::Rectangle<float> r (x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));

    juce::Colour textColour;
    if (on)
    {
        const float blend = down ? 0.42f : highlighted ? 0.36f : 0.30f;
        g.setColour (juce::Colour (0xff0b0c0d).interpolatedWith (theme.accentColour, blend));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (theme.accentColour);
        // A 1.5 px stroke centred 1.75 px in has its outer edge at 1.75 - 0.75 = 1 px, flush with
        // the fill.
        g.drawRoundedRectangle (x + 1.75f, y + 1.75f, juce::jmax (w - 3.5f, 0.0f), juce::jmax (h - 3.5f, 0.0f),
                                3.0f, 1.5f);
        textColour = theme.highlightColour;
    }
    else
    {
        g.setColour (juce::Colour (down ? 0xff2a2b2e : highlighted ? 0xff222326 : 0xff18191b));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (theme.textColour.withAlpha ((juce::uint8) 0x2e));
        g.drawRoundedRectangle (x + 1.5f, y + 1.5f, juce::jmax (w - 3.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f), 3.0f,
                                0.8f);
        textColour = highlighted ? theme.highlightColour : theme.textColour;
    }

    g.setColour (textColour);
    g.setFont (font);
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace qmfx::ui

/*
 * Draws a small framed text window in the middle of its component and repaints only when set()
 * brings a change. The frame has a fixed size of 99 by 27 px, so a smaller component clips it.
 */
#include "effects/elkmoor/ui/Readout.h"

#include "framework/ui/FamilyFont.h"

namespace elkmoor::ui
{
Readout::Readout (juce::String initialText) : text (std::move (initialText))
{
    setInterceptsMouseClicks (false, false);
}

void Readout::set (const juce::String& newText, bool isActive)
{
    // The flag is compared too, because it alone switches paint() between the text and the dashes.
    if (newText != text || isActive != active)
    {
        text = newText;
        active = isActive;
        repaint();
    }
}

void Readout::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    g.setColour (juce::Colour (0x805e4a2c));
    g.fillRoundedRectangle (cx - 49.5f, cy - 13.5f, 99.0f, 27.0f, 4.5f);
    g.setColour (juce::Colour (0xff0b0906));
    g.fillRoundedRectangle (cx - 48.0f, cy - 12.0f, 96.0f, 24.0f, 3.5f);
    g.setColour (juce::Colour (0x8cf6ead0));
    g.drawLine (cx - 45.0f, cy + 13.3f, cx + 45.0f, cy + 13.3f, 1.0f);
    if (active)
        qmfx::ui::drawCentredText (g, text, cx, cy + 0.5f, 15.0f, juce::Colour (0xffffd890), 0.06f);
    else
        qmfx::ui::drawCentredText (g, "--", cx, cy + 0.5f, 15.0f, juce::Colour (0x40ffd890), 0.06f);
}
} // namespace elkmoor::ui

/*
 * Draws a level in dB as a row of lit segments. setLevel reduces the level to a segment count and
 * repaints only if that count or the active flag changed; paint works from those two stored values
 * alone.
 */
#include "effects/gorvath/ui/LedBar.h"

#include "effects/gorvath/ui/ControlDrawing.h"
#include "framework/ui/SegmentCount.h"

#include <cmath>

namespace gorvath::ui
{
LedBar::LedBar()
{
    setInterceptsMouseClicks (false, false);
}

LedBar::~LedBar() = default;

int LedBar::segmentsFor (float db)
{
    return qmfx::ui::litSegments (db, -30.0f, numSegments);
}

void LedBar::setLevel (float db, bool isActive)
{
    // An inactive meter counts as zero segments, whatever the level.
    const auto n = isActive ? segmentsFor (db) : 0;
    if (n != level || isActive != active)
    {
        level = n;
        active = isActive;
        repaint();
    }
}

void LedBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (0xff070806));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.5f);
    g.setColour (white (0x24));
    g.drawRoundedRectangle (-0.8f, -0.3f, w + 1.6f, h + 1.6f, 3.0f, 0.7f);

    // The 42 px are 19 gaps of 2 px and a 2 px margin at each end: a bar 242 px wide gets segments
    // of 10 px.
    const auto sw = (w - 42.0f) / (float) numSegments;
    const juce::Colour amber (colours::amber);
    for (int i = 0; i < numSegments; ++i)
    {
        const juce::Rectangle<float> seg (2.0f + (float) i * (sw + 2.0f), 2.0f, sw, h - 4.0f);
        const auto lit = i < level && active;
        g.setColour (! lit ? juce::Colour (colours::unlit) : i >= 18 ? amber.interpolatedWith (juce::Colour (colours::red), 0.35f) : amber);
        g.fillRoundedRectangle (seg, 1.0f);
        if (lit)
        {
            g.setColour (juce::Colour (colours::paleAmber).withAlpha ((juce::uint8) 0x8c));
            g.fillRoundedRectangle (seg.getX() + 0.25f * sw, 2.0f + 0.28f * (h - 4.0f), 0.5f * sw, 0.44f * (h - 4.0f), 0.8f);
        }
    }
}
} // namespace gorvath::ui

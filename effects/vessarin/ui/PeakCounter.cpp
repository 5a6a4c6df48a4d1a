/*
 * Draws a small backlit window with a peak value as text and forwards presses to a callback; it
 * reads its public fields at paint time and does not repaint itself when they change.
 */
#include "effects/vessarin/ui/PeakCounter.h"

#include "framework/ui/FamilyFont.h"

#include <cmath>
#include <cstdio>

namespace vessarin::ui
{
// Gives "+0.3" for 0.3, "-4.2" for -4.2 and "0.0" for exactly zero, which gets no sign.
juce::String peakText (float dB)
{
    // A NaN peak (never expected, but a host can feed anything) reads as no peak, not as "nan".
    if (std::isnan (dB) || dB <= -99.9f)
        return "---";

    char text[32];
    std::snprintf (text, sizeof (text), dB > 0.0f ? "+%.1f" : "%.1f", (double) dB);
    return text;
}

PeakCounter::PeakCounter() = default;
PeakCounter::~PeakCounter() = default;

void PeakCounter::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void PeakCounter::paint (juce::Graphics& g)
{
    // The frame is inset by one pixel on each side; the clamp keeps the size from going negative
    // in a tiny component.
    const float fw = juce::jmax ((float) getWidth() - 2.0f, 0.0f);
    const float fh = juce::jmax ((float) getHeight() - 2.0f, 0.0f);
    juce::Path P;
    P.addRoundedRectangle (1.0f, 1.0f, fw, fh, 2.5f);
    g.setColour (juce::Colour (0xff0f0b08));
    g.fillPath (P);

    const juce::Colour c (lit ? 0xffefe4c8 : 0xff6d6250);
    // Both ends of the vertical gradient are darker than its middle, like a lamp behind the glass.
    const auto d = c.darker (0.35f);
    juce::ColourGradient backlight (d, 1.0f, 1.0f, d, 1.0f, fh + 1.0f, false);
    backlight.addColour (0.5, c);
    g.setGradientFill (backlight);
    g.fillRoundedRectangle (3.0f, 3.0f, juce::jmax (fw - 4.0f, 0.0f), juce::jmax (fh - 4.0f, 0.0f), 1.5f);

    qmfx::ui::drawCentredText (g, peakText (peakDb), fw / 2.0f + 1.0f, fh / 2.0f + 1.5f, 12.0f,
                               juce::Colour (0xff1c140e), 0.04f);

    g.setColour (juce::Colour (0x99000000));
    g.strokePath (P, juce::PathStrokeType (0.8f));
}
} // namespace vessarin::ui

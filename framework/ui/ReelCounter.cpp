/*
 * Keeps a rounded reading and draws it as characters on a row of drums. setValue stores the
 * reading and asks for a repaint, text() turns it into a string, and paint() spreads that string
 * over the drums from the right. `lit` is read only while painting, so changing it alone causes no
 * repaint here.
 */
#include "framework/ui/ReelCounter.h"

#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace qmfx::ui
{
ReelCounter::ReelCounter (bool sign) : ReelCounter (sign, Look()) {}

ReelCounter::ReelCounter (bool sign, Look lookIn) : showSign (sign), look (lookIn) {}

void ReelCounter::setValue (float v, bool isActive)
{
    const float rounded = (float) (std::round ((double) v * 10.0) / 10.0);
    // Must be worked out before the members are overwritten. Going from 3.12 to 3.14 stays at 3.1
    // and repaints nothing; while inactive the number is stored unseen.
    const bool changed = isActive != active || (isActive && std::abs (rounded - value) > 0.0001f);
    value = rounded;
    active = isActive;
    if (changed)
        repaint();
}

juce::String ReelCounter::text() const
{
    if (! active)
        return "--.-";
    // The limit keeps the text within the drums: "+99.9" fills five, "99.9" four.
    const float v = juce::jlimit (-99.9f, 99.9f, value);
    const auto digits = juce::String (std::abs (v), 1);
    if (! showSign)
        return digits;
    // A small negative such as -0.04 has been rounded to negative zero, which passes this test and
    // reads "+0.0".
    return (v >= 0.0f ? "+" : "-") + digits;
}

void ReelCounter::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}

void ReelCounter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (look.frame);
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 2.5f);
    const float iw = juce::jmax (0.0f, w - 4.8f), ih = juce::jmax (0.0f, h - 4.8f);
    g.setColour (juce::Colour (0xff050505));
    g.fillRoundedRectangle (2.4f, 2.4f, iw, ih, 1.8f);

    const int n = showSign ? 5 : 4;
    const float cw = iw / (float) n;
    const auto t = text();
    const auto cream = look.digits.withAlpha (lit ? look.litAlpha : look.unlitAlpha);
    const float fontHeight = look.fontHeight > 0.0f ? look.fontHeight : 0.78f * ih;
    for (int i = 0; i < n; ++i)
    {
        // Each drum is 1.2 narrower than its cell; starting 0.6 past the 2.4 window edge centres
        // it, and the divider falls on the cell boundary.
        const float x = (float) i * cw + 3.0f;
        juce::ColourGradient drum (juce::Colour (0xff060606), 0.0f, 2.4f, juce::Colour (0xff060606), 0.0f, 2.4f + ih, false);
        drum.addColour (0.5, juce::Colour (0xff262524));
        g.setGradientFill (drum);
        g.fillRect (x, 2.4f, cw - 1.2f, ih);
        // Aligns right: "+3.2" on five drums gives index -1 for the first, which stays blank, and
        // 0 for the second, which shows the sign.
        const int index = i + t.length() - n;
        if (index >= 0 && index < t.length())
            qmfx::ui::drawCentredText (g, juce::String::charToString (t[index]), x + (cw - 1.2f) / 2.0f, ih / 2.0f + 2.9f, fontHeight, cream, 0.0f);
        if (i > 0)
        {
            g.setColour (juce::Colours::black);
            g.drawLine (x - 0.6f, 2.4f, x - 0.6f, 2.4f + ih, 0.9f);
        }
    }
    // Painted last so that the shade falls over the digits as well as the drums.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha ((juce::uint8) 0x99), 2.4f,
                                                       juce::Colours::black.withAlpha ((juce::uint8) 0), 2.4f + 0.35f * ih));
    g.fillRect (2.4f, 2.4f, iw, 0.35f * ih);
}
} // namespace qmfx::ui

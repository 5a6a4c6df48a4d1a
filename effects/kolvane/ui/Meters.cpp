/*
 * Paints level indicators from stored state. The output meter maps decibels linearly onto fixed
 * panel coordinates and asks segmentLit about each segment. The lamp ring turns lamp numbers into
 * decibels through lampLevel, and both lighting and threshold marking allow half a lamp step
 * either way. Ring state arrives through setState, which repaints only on a visible change.
 */
#include "effects/kolvane/ui/Meters.h"

#include "effects/kolvane/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace kolvane::ui
{
namespace
{
const juce::Colour red { 0xffe5332a };
const juce::Colour paleYellow { 0xffffe7a2 };
const juce::Colour amber { 0xffffc23a };

float lampLevel (int i) { return 2.5f * (float) i - 60.0f; }
} // namespace

bool OutputMeter::segmentLit (float segmentTop, float levelDb)
{
    if (levelDb <= -40.0f)
        return false;
    const float top = 82.0f + 206.0f * (-std::min (levelDb, 0.0f)) / 40.0f;
    return segmentTop + 2.5f >= top;
}

void OutputMeter::paint (juce::Graphics& g)
{
    // Undoes the component's own offset so that the coordinates below are the parent's; moving the
    // component moves its clip area, not the drawing.
    g.addTransform (juce::AffineTransform::translation ((float) -getX(), (float) -getY()));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    g.fillRoundedRectangle (1340.8f, 39.0f, 59.2f, 33.2f, 3.0f);
    g.setColour (juce::Colour (0xff070809));
    g.fillRoundedRectangle (1342.0f, 40.0f, 56.0f, 30.0f, 2.6f);
    if (powered)
        qmfx::ui::drawCentredText (g, readoutText(), 1370.0f, 55.5f, 24.0f, peakLevel > 0.0f ? red.brighter (0.3f) : amber, 0.04f);

    for (int bar = 0; bar < 2; ++bar)
    {
        const float a = bar == 0 ? 1355.5f : 1375.5f;
        const float level = bar == 0 || channelMode == 1 ? levelLeft : levelRight;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
        g.fillRoundedRectangle (a - 2.2f, 80.0f, 14.2f, 211.2f, 3.2f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050607), a, 82.0f, juce::Colour (0xff1b2024), a + 9.0f, 288.0f, false));
        g.fillRoundedRectangle (a - 2.0f, 80.0f, 13.0f, 210.0f, 2.8f);
        if (powered && level > -40.0f)
        {
            // Steps upwards from the lowest segment; the 0.01 slack keeps rounding in the repeated
            // subtraction from dropping the 31st at 83.8.
            for (float h = 281.8f; h >= 83.8f - 0.01f; h -= 6.6f)
            {
                // Height as a fraction of the scale: above 0.9 is the top 4 dB, above 0.75 the top
                // 10 dB.
                const float k = (288.0f - h) / 206.0f;
                auto colour = k > 0.9f ? red.brighter (0.2f) : (k > 0.75f ? paleYellow : amber);
                if (! segmentLit (h, level))
                    colour = colour.withMultipliedBrightness (0.16f).withMultipliedSaturation (0.6f);
                g.setColour (colour);
                g.fillRoundedRectangle (a + 1.4f, h, 6.2f, 5.0f, 1.0f);
            }
            if (level >= 0.0f)
            {
                g.setColour (red);
                g.fillRoundedRectangle (a + 1.2f, 82.4f, 6.6f, 3.2f, 1.0f);
            }
        }
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x2e), a, 0.0f,
                                                 juce::Colours::white.withAlpha ((juce::uint8) 0), a + 4.5f, 0.0f, false));
        g.fillRect (juce::Rectangle<float> (a + 1.0f, 84.0f, 4.5f, 202.0f));
    }
}

Lamp::Lamp (float d, juce::Colour hot, juce::Colour on, juce::Colour off) : qmfx::ui::ChromeLamp (d, hot, on, off, chromeStops)
{
}

LampRing::LampRing (float r) : radius (r)
{
    setInterceptsMouseClicks (false, false);
}

// Compares with the last stored values, not the last ones passed in, so a slow drift adds up until
// it crosses the tolerance and repaints.
void LampRing::setState (float newLevel, float newThreshold, bool isActive)
{
    if (std::abs (newLevel - level) <= 0.05f && std::abs (newThreshold - threshold) <= 0.01f && isActive == active)
        return;
    level = newLevel;
    threshold = newThreshold;
    active = isActive;
    repaint();
}

// A threshold midway between two lamps matches both and yields the lower index; -18.75 dB gives 16
// (-20 dB), not 17. More than 1.25 dB outside the scale gives -1.
int LampRing::thresholdLamp() const noexcept
{
    if (! active)
        return -1;
    for (int i = 0; i < 25; ++i)
        if (std::abs (lampLevel (i) - threshold) <= 1.25f)
            return i;
    return -1;
}

// At -30 dB lamps 0 to 12 light, since lamp 12 stands at -30 and lamp 13 needs -28.75.
bool LampRing::lampLit (int i) const noexcept
{
    return active && level >= lampLevel (i) - 1.25f;
}

void LampRing::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    for (int i = 0; i < 25; ++i)
    {
        // Spreads the lamps over 300 degrees from -150 to +150, measured clockwise from the top,
        // so lamp 12 sits straight above the centre.
        const float theta = (float) i / 24.0f * 5.2359877f - 2.6179938f;
        const float x = c.x + radius * std::sin (theta), y = c.y - radius * std::cos (theta);
        const bool marked = active && std::abs (lampLevel (i) - threshold) <= 1.25f;
        const bool lit = lampLit (i);
        const auto b = marked ? red.brighter (0.2f) : (lit ? amber : amber.withMultipliedBrightness (0.18f).withMultipliedSaturation (0.6f));
        g.setColour (juce::Colour (0xff050812));
        g.fillEllipse (x - 5.0588f, y - 5.0588f, 2 * 5.0588f, 2 * 5.0588f);
        if (marked || lit)
        {
            // The glow goes under the lamp body and reaches 12.78 px from its centre, so the
            // bounds need that much room beyond the radius.
            g.setGradientFill (juce::ColourGradient (b.withAlpha ((juce::uint8) 0x8c), x, y, b.withAlpha ((juce::uint8) 0), x + 12.7764f, y, true));
            g.fillEllipse (x - 12.7764f, y - 12.7764f, 2 * 12.7764f, 2 * 12.7764f);
        }
        g.setGradientFill (juce::ColourGradient (b.brighter (0.5f), x - 1.27764f, y - 1.70352f, b.darker (0.4f), x + 4.2588f, y + 4.2588f, true));
        g.fillEllipse (x - 4.2588f, y - 4.2588f, 2 * 4.2588f, 2 * 4.2588f);
    }
}
} // namespace kolvane::ui

/*
 * Shows a decibel value on four drawn glow tubes. setReading rounds the value and repaints only
 * when something visible changes; paint() asks characters() for one string per tube and draws each
 * digit as an outline so that it can be given a glow. The reading is stored already clamped, which
 * is what keeps every tube to a single character. Writing lit directly does not repaint.
 */
#include "effects/sabrenne/ui/NixieGroup.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace sabrenne::ui
{
namespace
{
const juce::Colour glowOrange { 0xffff9a2e };
const juce::Colour digitCore { 0xffffd9a0 };
} // namespace

NixieGroup::NixieGroup() = default;

float NixieGroup::roundedReading (float dB) noexcept
{
    // Clamping comes first, so 123.4 becomes 99.9 and two digits before the point are always
    // enough. -3.26 becomes -3.3.
    return std::round (juce::jlimit (-99.9f, 99.9f, dB) * 10.0f) / 10.0f;
}

void NixieGroup::setReading (float dB, bool isShown)
{
    const float r = roundedReading (dB);
    // Both values are already multiples of 0.1, so half a step separates a real change from
    // floating-point noise.
    if (isShown != shown || std::abs (r - reading) >= 0.05f)
    {
        shown = isShown;
        reading = r;
        repaint();
    }
}

std::array<juce::String, 4> NixieGroup::characters (float value, bool isShown)
{
    if (! isShown)
        return { " ", " ", "-", "-" };
    // Whole tenths avoid digits lost to truncation: -12.3 gives d = 123 and f = 12, hence "-",
    // "1", "2", "3". Below 10 the tens tube stays blank.
    const int d = juce::roundToInt (std::abs (value) * 10.0f);
    const int f = d / 10;
    // A tiny negative that was rounded to minus zero is not below zero, so it shows a plus.
    return { value < 0.0f ? "-" : "+", f < 10 ? " " : juce::String (f / 10), juce::String (f % 10), juce::String (d % 10) };
}

void NixieGroup::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight(), c = W / 4.0f;
    const auto chars = characters (reading, shown);
    const auto font = qmfx::ui::familyFont (0.74f * H, 0.0f, true);
    for (int i = 0; i < 4; ++i)
    {
        const float x0 = (float) i * c + 0.6f, tw = juce::jmax (c - 1.2f, 0.0f);
        juce::Path tube;
        tube.addRoundedRectangle (x0, 0.0f, tw, H, 0.42f * c);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d1511), x0, 0.0f, juce::Colour (0xff060404), x0 + tw, H, false));
        g.fillPath (tube);
        // The ghost 8 is drawn in every state, so blank and unlit tubes still look like tubes.
        qmfx::ui::drawCentredText (g, "8", x0 + tw / 2.0f, H / 2.0f + 0.5f, 0.74f * H, glowOrange.withAlpha ((juce::uint8) 0x12), 0.0f, true);

        if (lit && chars[(size_t) i] != " ")
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, chars[(size_t) i], 0.0f, 0.0f);
            juce::Path digit;
            glyphs.createPath (digit);
            // Centring uses the outline's own bounds rather than the baseline, which puts a dash
            // in the middle of its tube as well.
            const auto box = digit.getBounds();
            digit.applyTransform (juce::AffineTransform::translation (x0 + tw / 2.0f - box.getCentreX(), H / 2.0f + 0.5f - box.getCentreY()));
            const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
            // The glow is built from a wide faint stroke, a narrower stronger one and then the
            // bright core, so this order must stay.
            g.setColour (glowOrange.withAlpha ((juce::uint8) 0x29));
            g.strokePath (digit, juce::PathStrokeType (3.2f, curved, juce::PathStrokeType::rounded));
            g.setColour (glowOrange.withAlpha ((juce::uint8) 0x59));
            g.strokePath (digit, juce::PathStrokeType (1.6f, curved, juce::PathStrokeType::rounded));
            g.setColour (digitCore);
            g.fillPath (digit);
        }

        g.setColour (qmfx::ui::white (0x29));
        g.drawLine (x0 + 1.6f, c / 2.0f, x0 + 1.6f, H - 0.4f * c, 0.9f);
        g.setColour (qmfx::ui::black (0xb2));
        g.strokePath (tube, juce::PathStrokeType (0.7f));
    }

    // The point sits on the border of the third and fourth tubes, so it is drawn after the loop;
    // otherwise the fourth tube would cover half of it.
    if (shown && lit)
    {
        g.setColour (glowOrange.withAlpha ((juce::uint8) 0x59));
        g.fillPath (qmfx::ui::circle (3.0f * c, H - 4.2f, 3.0f));
        g.setColour (digitCore);
        g.fillPath (qmfx::ui::circle (3.0f * c, H - 4.2f, 1.7f));
    }
}
} // namespace sabrenne::ui

/*
 * Draws a needle meter in two parts: a cached picture of the case, and a window with face, scale,
 * needle and glass that is painted afresh each time. A new level or lit state reaches the screen
 * through a repaint that reuses the cached case; a new size discards that case first. Scale arcs,
 * marks and needle take their angles from the same dB mapping and their positions from one
 * geometry, so the needle points at the printed marks.
 */
#include "effects/vessarin/ui/VuMeter.h"

#include "framework/ui/ArtworkCache.h"
#include "effects/vessarin/ui/VuScale.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace vessarin::ui
{
namespace
{
struct Mark
{
    float dB;
    // Picks the tick: 5 px long and thicker when true, 3 px when false. It is independent of
    // `number`; -7 dB, for one, is major but unnumbered.
    bool major;
    const char* number; // printed under the mark, or null
};

// The printed scale: red from +0.5 up.
constexpr Mark scaleMarks[] = {
    { -20.0f, true, "20" }, { -15.0f, false, nullptr }, { -10.0f, true, "10" }, { -8.0f, false, nullptr },
    { -7.0f, true, nullptr }, { -6.0f, false, nullptr }, { -5.0f, true, "5" }, { -4.0f, false, nullptr },
    { -3.0f, true, nullptr }, { -2.0f, true, nullptr }, { -1.0f, true, nullptr }, { -0.5f, false, nullptr },
    { 0.0f, true, "0" }, { 0.5f, false, nullptr }, { 1.0f, true, nullptr }, { 1.5f, false, nullptr },
    { 2.0f, true, nullptr }, { 2.5f, false, nullptr }, { 3.0f, true, "+3" },
};

// Both ends share one angle, so the line lies on a ray from the arc's centre. The scale ticks and
// the needle both use it, which keeps them parallel when they meet.
void strokeRadial (juce::Graphics& g, const MeterGeometry& m, float angle, float from, float to, float thickness)
{
    juce::Path p;
    p.startNewSubPath (pointOnArc (m, from, angle));
    p.lineTo (pointOnArc (m, to, angle));
    g.strokePath (p, juce::PathStrokeType (thickness));
}

// addCentredArc measures angles clockwise from the top, the same convention as pointOnArc, so
// angles from vuAngle can be passed to either.
void strokeArc (juce::Graphics& g, const MeterGeometry& m, float radius, float from, float to, float thickness)
{
    juce::Path p;
    p.addCentredArc (m.centreX, m.centreY, radius, radius, 0.0f, from, to, true);
    g.strokePath (p, juce::PathStrokeType (thickness));
}
} // namespace

VuMeter::VuMeter (juce::String channelLabel)
    : label (std::move (channelLabel))
{
}

VuMeter::~VuMeter() = default;

void VuMeter::setLevel (float dB, bool isLitNow)
{
    // The comparison is with the last level accepted, not the last one offered, so slow drift
    // still shows: in steps of 0.01 dB the third step is 0.03 dB away and repaints.
    if (std::abs (dB - levelDb) > 0.02f || isLitNow != lit)
    {
        levelDb = dB;
        lit = isLitNow;
        repaint();
    }
}

float VuMeter::needleAngle() const
{
    // A dark needle stands on the -20 mark itself. A lit one at -40 dB rests slightly further
    // left, at about -0.848, because vuFraction bottoms out at -0.03.
    return lit ? vuAngle (levelDb) : -0.8f;
}

void VuMeter::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

// Nothing here may depend on `levelDb` or `lit`: setLevel repaints without invalidating the cache,
// so such a detail would stay stale until the next resize.
void VuMeter::drawCase (juce::Graphics& g) const
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();

    juce::Path P;
    P.addRoundedRectangle (1.0f, 1.0f, juce::jmax (W - 2.0f, 0.0f), juce::jmax (H - 2.0f, 0.0f), 5.0f);
    qmfx::ui::drawPathShadow (g, P, 1.6f, 2.8f, 4.0f, 0.5f);

    juce::ColourGradient chrome (juce::Colour (0xfff6f8fa), 0.0f, 0.0f, juce::Colour (0xff6f777f), W, H, false);
    chrome.addColour (0.45, juce::Colour (0xffc6ccd2));
    g.setGradientFill (chrome);
    g.fillPath (P);

    g.setColour (juce::Colour (0x99ffffff));
    g.drawRoundedRectangle (1.6f, 1.6f, juce::jmax (W - 3.2f, 0.0f), juce::jmax (H - 3.2f, 0.0f), 4.5f, 0.8f);
    g.setColour (juce::Colour (0x73000000));
    g.strokePath (P, juce::PathStrokeType (0.8f));

    // The window's black bezel; the face covers all of it but a 1.3 px rim.
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (4.7f, 4.7f, juce::jmax (W - 12.0f, 0.0f) + 2.6f, juce::jmax (H - 12.0f, 0.0f) + 2.6f, 2.5f);

    qmfx::ui::drawScrew (g, 4.0f, H - 4.0f, 1.9f, 0.7f);
    qmfx::ui::drawScrew (g, W - 4.0f, H - 4.0f, 1.9f, 2.0f);
}

void VuMeter::resized()
{
    // The case follows the component's size: a new size needs a new picture.
    faceArtwork.invalidate();
}

void VuMeter::paint (juce::Graphics& g)
{
    faceArtwork.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& face, float) { drawCase (face); });

    const auto m = meterGeometry (getLocalBounds().toFloat());
    const float fw = m.windowWidth;
    const float fh = m.windowHeight;
    const float cx = m.centreX;
    const float R = m.radius;
    const juce::Rectangle<float> window (6.0f, 6.0f, fw, fh);

    // From here on everything is cut to the window. The lower part of the needle's ray and any
    // overhang of the arcs would otherwise run over the chrome case.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (6, 6, juce::roundToInt (fw), juce::roundToInt (fh));

    if (lit)
    {
        // The lamp glow is centred low in the window, at 92 % of its height, and fades outwards to
        // a darker amber.
        const float glowY = 0.92f * fh + 6.0f;
        juce::ColourGradient face (juce::Colour (0xffffe697), cx, glowY, juce::Colour (0xffdfa63e), cx + 0.8f * fw, glowY, true);
        face.addColour (0.45, juce::Colour (0xfffad677));
        g.setGradientFill (face);
        g.fillRect (window);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0x4cffffff), cx, glowY,
                                                 juce::Colour (0x00ffffff), cx + 0.4f * fw, glowY, true));
        g.fillRect (window);

        const juce::Colour brown (0xff7a4c0c);
        juce::ColourGradient vignette (brown.withAlpha ((juce::uint8) 0), cx, 0.75f * fh + 6.0f,
                                       brown.withAlpha ((juce::uint8) 0x57), 6.0f, 6.0f, true);
        // The brown stays fully transparent over the first 55 % of the way from the centre to the
        // window's top left corner, so only the outer areas darken.
        vignette.addColour (0.55, brown.withAlpha ((juce::uint8) 0));
        g.setGradientFill (vignette);
        g.fillRect (window);
    }
    else
    {
        const juce::Colour dim (0xff6d6352);
        g.setGradientFill (juce::ColourGradient (dim.brighter (0.06f), cx, 0.65f * fh + 6.0f,
                                                 dim.darker (0.3f), 6.0f, 6.0f, true));
        g.fillRect (window);
    }

    const juce::Colour ink (lit ? 0xff241c12 : 0xff2a241b);
    const juce::Colour red = lit ? juce::Colour (0xffa8412b) : juce::Colour (0xffa8412b).darker (0.7f);

    g.setColour (ink);
    strokeArc (g, m, R, vuAngle (-20.0f), vuAngle (0.0f), 1.0f);
    g.setColour (red);
    // At radius R + 1.8 and 3 px thick, the red band covers R + 0.3 to R + 3.3, so it sits on the
    // outside of the scale line instead of straddling it.
    strokeArc (g, m, R + 1.8f, vuAngle (0.0f), vuAngle (3.0f), 3.0f);

    for (const auto& mark : scaleMarks)
    {
        const float a = vuAngle (mark.dB);
        // The comparison is strict: the 0 dB mark keeps the ink colour although the red band
        // starts there.
        const auto colour = mark.dB > 0.0f ? red : ink;
        g.setColour (colour);
        if (mark.major)
            strokeRadial (g, m, a, R, R + 5.0f, 1.1f);
        else
            strokeRadial (g, m, a, R, R + 3.0f, 0.7f);

        if (mark.number != nullptr)
        {
            // Numbers sit 9 px inside the arc while the ticks point outwards, so the two do not
            // collide.
            const auto at = pointOnArc (m, R - 9.0f, a);
            qmfx::ui::drawCentredText (g, mark.number, at.x, at.y, 12.0f, colour, 0.0f);
        }
    }

    qmfx::ui::drawCentredText (g, "VU", cx, 0.74f * fh + 6.0f, 13.0f, ink, 0.08f);
    if (label.isNotEmpty())
        qmfx::ui::drawCentredText (g, label, 15.0f, fh - 3.0f, 12.0f, ink, 0.0f);

    g.setColour (juce::Colour (0xff111111));
    // The needle comes after the scale, to cover it, and before the shadow and reflection, to look
    // as if it were behind the glass. It starts at 0.3 R rather than at the centre; in a 212 x 132
    // meter, R is 122.4 and an upright needle starts at y = 127.7, just below the window's edge at
    // 126.
    strokeRadial (g, m, needleAngle(), 0.3f * R, R + 4.0f, 1.2f);

    // The case's shadow on the face: it fades out over the top 6 px of the window.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x66000000), 0.0f, 6.0f, juce::Colour (0x00000000), 0.0f, 12.0f, false));
    g.fillRect (window);

    juce::ColourGradient glass (juce::Colour (0x00ffffff), 0.05f * fw + 6.0f, -4.0f,
                                juce::Colour (0x00ffffff), 0.8f * fw + 6.0f, fh + 16.0f, false);
    // The stops between 0.22 and 0.47 form two diagonal streaks of reflection, a bright and a
    // fainter one; the rest of the glass stays clear.
    glass.addColour (0.22, juce::Colour (0x00ffffff));
    glass.addColour (0.30, juce::Colour (0x29ffffff));
    glass.addColour (0.40, juce::Colour (0x0dffffff));
    glass.addColour (0.44, juce::Colour (0x1fffffff));
    glass.addColour (0.47, juce::Colour (0x00ffffff));
    g.setGradientFill (glass);
    g.fillRect (window);

    g.setColour (juce::Colour (0x40ffffff));
    g.drawRect (juce::Rectangle<float> (6.5f, 6.5f, juce::jmax (fw - 1.0f, 0.0f), juce::jmax (fh - 1.0f, 0.0f)), 1.0f);
}
} // namespace vessarin::ui

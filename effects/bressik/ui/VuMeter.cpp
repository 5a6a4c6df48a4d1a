/*
 * Draws a needle meter whose motion is simulated, not taken straight from the level. A caller
 * writes targetDb, powered and clipLatched, then calls advance with the elapsed seconds; that
 * moves the needle and the glow and asks for a repaint. paint reads the resulting state and layers
 * light, cached scale, needle, clip lamp and edge shading in that order. Scale marks and needle
 * share vuScale and needlePoint, so a reading lines up with its mark.
 */
#include "effects/bressik/ui/VuMeter.h"

#include "effects/bressik/ui/PanelDrawing.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace bressik
{
float decibelsToGain (float db) noexcept { return std::pow (10.0f, db / 20.0f); }
} // namespace bressik

namespace bressik::ui
{
namespace
{
constexpr juce::uint32 ink = 0xff2a1c0c, red = 0xffc42a1e;
constexpr float spring = 174.09981f; // (2 pi 2.1 Hz)^2
constexpr float damping = 21.63929f; // 2 x 0.82 x 2 pi 2.1 Hz
constexpr float sweep = 0.62f;       // radians each side of vertical
} // namespace

float vuScale (float db) noexcept
{
    // 0 dB gives (1 - 0.1) / (1.4125 - 0.1), about 0.686; the clamped ends give about -0.028 and
    // 1.13, so results can leave 0..1 and the needle code limits them again.
    const float d = juce::jlimit (-24.0f, 4.0f, db);
    return (decibelsToGain (d) - 0.1f) / (std::pow (10.0f, 0.15f) - 0.1f);
}

// The rounded clip in paint leaves the corners unpainted, so the parent must show through there.
VuMeter::VuMeter() { setOpaque (false); }

juce::Point<float> VuMeter::pivot() const noexcept { return { (float) getWidth() / 2.0f, (float) getHeight() + 46.0f }; }

juce::Point<float> VuMeter::needlePoint (juce::Point<float> p, float position, float radius) noexcept
{
    return pointOnCircle (p.x, p.y, radius, (2.0f * position - 1.0f) * sweep);
}

// Leaves targetDb alone: unless it is set to the same level, the next advance starts to pull the
// needle away.
void VuMeter::snapTo (float db, float glowValue)
{
    needlePosition = juce::jlimit (-0.03f, 1.04f, vuScale (db));
    needleVelocity = 0.0f;
    glow = glowValue;
    repaint();
}

void VuMeter::advance (float dt)
{
    const float target = juce::jlimit (-0.03f, 1.04f, vuScale (targetDb));
    const float h = dt / 4.0f;
    // Four substeps per call, velocity before position, keep the stiff spring steadier than one
    // long step would.
    for (int i = 0; i < 4; ++i)
    {
        needleVelocity += ((target - needlePosition) * spring - needleVelocity * damping) * h;
        needlePosition += needleVelocity * h;
    }
    // Closes 6 dt of the remaining gap, a tenth at 60 frames a second; the cap at 1 stops a long
    // frame from overshooting.
    glow += juce::jmin (6.0f * dt, 1.0f) * ((powered ? 1.0f : 0.0f) - glow);
    repaint();
}

// A click anywhere on the meter, not just on the lamp, clears the latch.
void VuMeter::mouseDown (const juce::MouseEvent&)
{
    if (clipLatched)
    {
        clipLatched = false;
        repaint();
    }
}

// Depends on size alone, since paint draws it through the cache; anything that follows the glow or
// the needle belongs in paint.
void VuMeter::renderFace (juce::Graphics& g) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto P = pivot();
    const float R = h + 12.0f;
    const auto at = [&] (float p, float r) { return needlePoint (P, p, r); };

    juce::Path arc;
    for (int i = 0; i <= 60; ++i)
        i == 0 ? arc.startNewSubPath (at (0.0f, R)) : arc.lineTo (at ((float) i / 60.0f, R));
    g.setColour (juce::Colour (ink));
    g.strokePath (arc, juce::PathStrokeType (1.2f));

    juce::Path zone;
    const float zero = vuScale (0.0f);
    for (int j = 0; j <= 20; ++j)
    {
        const auto p = at (zero + (float) j * (1.0f - zero) / 20.0f, R - 3.0f);
        j == 0 ? zone.startNewSubPath (p) : zone.lineTo (p);
    }
    g.setColour (juce::Colour (red));
    g.strokePath (zone, juce::PathStrokeType (4.0f));

    for (const int db : { -20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3 })
    {
        const bool major = db == -20 || db == -7 || db == -3 || db == 0 || db == 3;
        const float p = vuScale ((float) db);
        const juce::Colour colour (db > 0 ? red : ink);
        g.setColour (colour);
        g.drawLine (juce::Line<float> (at (p, R), at (p, R + (major ? 8.0f : 5.0f))), major ? 1.4f : 1.0f);
        if (major)
        {
            const auto c = at (p, R + 17.0f);
            qmfx::ui::drawCentredText (g, (db > 0 ? "+" : "") + juce::String (db), c.x, c.y, 12.0f, colour, 0.0f);
        }
    }
    qmfx::ui::drawCentredText (g, "VU", w / 2.0f, h - 15.0f, 14.0f, juce::Colour (ink), 0.12f);
}

void VuMeter::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    g.reduceClipRegion (clip);

    const juce::Colour base (0xff3a3222);
    const auto A = base.interpolatedWith (juce::Colour (0xffffd56a), glow);
    const auto B = base.interpolatedWith (juce::Colour (0xfffff0b8), glow);
    const auto dimA = juce::Colour ((juce::uint8) (A.getRed() * 0.8f), (juce::uint8) (A.getGreen() * 0.8f), (juce::uint8) (A.getBlue() * 0.8f), A.getAlpha());
    juce::ColourGradient light (B, w / 2.0f, 0.75f * h, dimA, w / 2.0f, -0.4f * h, true);
    light.addColour (0.55, A);
    g.setGradientFill (light);
    g.fillAll();

    g.setOpacity (0.55f + 0.45f * glow);
    faceCache.draw (g, w, h, [this] (juce::Graphics& ig, float) { renderFace (ig); });
    g.setOpacity (1.0f);

    // The spring is underdamped and can carry the needle past advance's target limits; the drawn
    // needle stops 5% beyond either end of the scale.
    const float p = juce::jlimit (-0.05f, 1.05f, needlePosition);
    g.setColour (juce::Colour (0xff1a1208));
    g.drawLine (juce::Line<float> (pivot(), needlePoint (pivot(), p, h + 24.0f)), 1.5f);

    const juce::Point<float> C (w - 16.0f, 15.0f);
    // The lamp goes dark with the face but the latch stays set, so it lights again when the glow
    // returns above 0.5.
    const bool lit = clipLatched && glow > 0.5f;
    if (lit)
    {
        const juce::Colour halo (0xffff3a20);
        // withAlpha takes a uint8 of 0..255 or a float of 0..1; the cast picks the first.
        g.setGradientFill (juce::ColourGradient (halo.withAlpha ((juce::uint8) 0xb2), C, halo.withAlpha (0.0f), C.translated (14.0f, 0.0f), true));
        g.fillEllipse (C.x - 14.0f, C.y - 14.0f, 28.0f, 28.0f);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colour (lit ? 0xffffb0a0 : 0xff6a1a10), w - 17.5f, 13.0f,
                                             juce::Colour (lit ? 0xffd8241a : 0xff2a0805), w - 11.5f, 19.5f, true));
    g.fillEllipse (w - 20.5f, 10.5f, 9.0f, 9.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.drawEllipse (w - 20.5f, 10.5f, 9.0f, 9.0f, 0.8f);
    qmfx::ui::drawCentredText (g, "CLIP", w - 42.0f, 15.5f, 12.0f, juce::Colour (ink), 0.06f);

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0x59), 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, 10.0f, false));
    g.fillRect (0.0f, 0.0f, w, 10.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0x4c), 0.0f, 0.0f, juce::Colours::transparentBlack, 9.0f, 0.0f, false));
    g.fillRect (0.0f, 0.0f, 9.0f, h);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, w - 9.0f, 0.0f, juce::Colours::black.withAlpha ((juce::uint8) 0x4c), w, 0.0f, false));
    g.fillRect (w - 9.0f, 0.0f, 9.0f, h);
    // Drawn last so that the diagonal glint lies over the needle and lamp, peaking 38% of the way
    // across.
    juce::ColourGradient sheen (juce::Colours::transparentWhite, 0.0f, 0.0f, juce::Colours::transparentWhite, w, h, false);
    sheen.addColour (0.3, juce::Colours::transparentWhite);
    sheen.addColour (0.38, juce::Colours::white.withAlpha ((juce::uint8) 0x29));
    sheen.addColour (0.46, juce::Colours::transparentWhite);
    g.setGradientFill (sheen);
    g.fillAll();
}
} // namespace bressik::ui

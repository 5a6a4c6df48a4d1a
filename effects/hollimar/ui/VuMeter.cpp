/*
 * Paints a needle meter in two stages: a face with scale and numbers, and the moving parts over
 * it. drawVuFace() is handed to the family meter as the routine for its cached lit and unlit
 * faces, so the scale is not redrawn for each needle movement. paint() blends the two faces by the
 * lamp level, then adds the needle, its glow and the glass. Face and needle both pivot 18 below
 * the bottom edge, and the two places have to agree or the needle will not follow the arc.
 */
#include "effects/hollimar/ui/VuMeter.h"

#include "framework/ui/PanelStyle.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace hollimar::ui
{
namespace
{
using qmfx::ui::panel::arc;
using qmfx::ui::needleAngle;
using qmfx::ui::panel::pointAt;
using qmfx::ui::panel::withAlphaByte;

const juce::Colour amber (0xffffb238);

void strokeLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float width)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void glowStroke (juce::Graphics& g, const juce::Path& path, float width, juce::Colour c, bool lit, float wide, float narrow)
{
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    if (lit)
    {
        g.setColour (withAlphaByte (c, 26));
        g.strokePath (path, juce::PathStrokeType (width + wide, joint, juce::PathStrokeType::rounded));
        g.setColour (withAlphaByte (c, 51));
        g.strokePath (path, juce::PathStrokeType (width + narrow, joint, juce::PathStrokeType::rounded));
    }
    g.setColour (c);
    g.strokePath (path, juce::PathStrokeType (width, joint, juce::PathStrokeType::rounded));
}

void glowingText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning, juce::Colour c, bool lit)
{
    // The halo is eight faint copies, shifted 1.6 and then 0.8 in four directions; the sharp text
    // goes on top of them.
    if (lit)
        for (const auto d : { 1.6f, 0.8f })
            for (const auto o : { juce::Point<float> (d, 0.0f), juce::Point<float> (-d, 0.0f), juce::Point<float> (0.0f, d),
                                  juce::Point<float> (0.0f, -d) })
                qmfx::ui::drawCentredText (g, text, x + o.x, y + o.y, height, withAlphaByte (c, 33), kerning);
    qmfx::ui::drawCentredText (g, text, x, y, height, c, kerning);
}
} // namespace

void drawVuFace (juce::Graphics& g, float w, float h, bool lit)
{
    // At the editor's size of 224 × 174 the pivot lies at (112, 192) and the arc has a radius of
    // 121.8, so its top is at y = 70.2.
    const auto ox = w / 2.0f, oy = h + 18.0f, R = 0.7f * h;
    const juce::Rectangle<float> all (0.0f, 0.0f, w, h);
    g.setColour (juce::Colour (0xff0b0b0c));
    g.fillRect (all);
    // Distance from the glow's centre to the top corners, the farthest points of the face, so the
    // gradient fades out exactly there (about 147 at 224 × 174).
    const auto glowRadius = std::hypot (w / 2.0f, 0.55f * h);
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 9), w / 2.0f, 0.55f * h,
                                             withAlphaByte (juce::Colours::black, 0), w / 2.0f + glowRadius, 0.55f * h, true));
    g.fillRect (all);

    const juce::Colour scale (lit ? 0xffffb238 : 0xff2c2a26);
    const juce::Colour red (lit ? 0xffff7a2a : 0xff2c2723);

    glowStroke (g, arc (ox, oy, R, needleAngle (-20.0f), needleAngle (0.0f)), 1.2f, scale, lit, 5.0f, 2.2f);
    // The thick red band is centred 3 outside the scale line, covering R + 0.75 to R + 5.25; the
    // next call continues the thin line below it.
    glowStroke (g, arc (ox, oy, R + 3.0f, needleAngle (0.0f), needleAngle (3.0f)), 4.5f, red, lit, 5.0f, 2.2f);
    glowStroke (g, arc (ox, oy, R, needleAngle (0.0f), needleAngle (3.0f)), 1.2f, red, lit, 5.0f, 2.2f);

    // A tick at a level: glow strokes when lit, then the tick itself, in the zone's colour.
    const auto tickAt = [&] (float db, float length, float width, float wideGlow, float narrowGlow)
    {
        // Zero itself still takes the normal scale colour; red starts above it. The colour is
        // returned so that the number can match its tick.
        const auto c = db > 0.0f ? red : scale;
        const auto a = needleAngle (db);
        const auto p0 = pointAt (ox, oy, a, R), p1 = pointAt (ox, oy, a, R + length);
        if (lit)
        {
            g.setColour (withAlphaByte (c, 26));
            strokeLine (g, p0, p1, wideGlow);
            g.setColour (withAlphaByte (c, 51));
            strokeLine (g, p0, p1, narrowGlow);
        }
        g.setColour (c);
        strokeLine (g, p0, p1, width);
        return c;
    };
    static constexpr float major[] { -20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3 };
    for (const auto db : major)
    {
        const auto c = tickAt (db, 9.0f, 1.4f, 6.4f, 3.6f);
        // These two levels keep their ticks but get no number. The exact comparison works because
        // the values come straight from the table.
        if (db == -2.0f || db == 2.0f)
            continue;
        // Levels below zero are shown without their sign: -20 reads "20", 0 reads "0" and 3 reads
        // "+3".
        const auto text = db > 0.0f ? "+" + juce::String ((int) db) : juce::String ((int) std::abs (db));
        const auto at = pointAt (ox, oy, needleAngle (db), R + 18.0f);
        glowingText (g, text, at.x, at.y, 11.0f, 0.0f, c, lit);
    }
    static constexpr float minor[] { -15, -9, -8, -6, -4, -0.5f, 0.5f, 1.5f, 2.5f };
    for (const auto db : minor)
        tickAt (db, 5.0f, 0.9f, 5.9f, 3.1f);
    glowingText (g, "VU", w / 2.0f, 0.62f * h, 17.0f, 0.0f, scale, lit);
}

VuMeter::VuMeter() : qmfx::ui::VuMeter (&drawVuFace) {}

void VuMeter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto s = qmfx::ui::devicePixelScale (g);
    // Only the lit face is tested, which relies on both faces being rendered together. The scale
    // passed on is held to at least 0.25.
    if (qmfx::ui::artworkNeedsRender (litFace, faceScale, s))
        renderFace (juce::jmax (0.25f, s));
    const juce::Rectangle<float> all (0.0f, 0.0f, w, h);
    g.drawImage (unlitFace, all);
    // The unlit face is already down at full strength, so drawing the lit one at the lamp's
    // opacity cross-fades between them; at 0 the step is skipped.
    if (lamp > 0.0f)
    {
        g.setOpacity (lamp);
        g.drawImage (litFace, all);
        g.setOpacity (1.0f);
    }

    const auto ox = w / 2.0f, oy = h + 18.0f;
    // Maps the needle position 0..1 to an angle of -0.82..+0.82 radians (47 degrees each way); 0.5
    // points straight up.
    const auto a = (2.0f * needle - 1.0f) * 0.8203048f;
    juce::Path needlePath;
    // Starting at radius 30 keeps the lower end on the face: upright it begins 12 above the bottom
    // edge, at full swing about 2.5 above. The tip reaches 0.7h + 9, the outer end of the long
    // ticks.
    needlePath.startNewSubPath (pointAt (ox, oy, a, 30.0f));
    needlePath.lineTo (pointAt (ox, oy, a, 0.7f * h + 9.0f));
    const auto stroke = [&] (juce::Colour c, float width, juce::AffineTransform t = {})
    {
        g.setColour (c);
        g.strokePath (needlePath, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), t);
    };
    stroke (withAlphaByte (juce::Colours::black, 128), 1.6f, juce::AffineTransform::translation (1.5f, 2.0f));
    if (lamp > 0.0f)
    {
        stroke (withAlphaByte (amber, qmfx::ui::alphaByte (0.16f * lamp)), 5.0f);
        stroke (withAlphaByte (amber, qmfx::ui::alphaByte (0.3f * lamp)), 2.6f);
    }
    // Fades with the lamp: amber at 1, dark brown at 0, a mix in between.
    stroke (amber.interpolatedWith (juce::Colour (0xff3a3328), 1.0f - lamp), 1.3f);

    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::black, 140), 0.0f, 0.0f, withAlphaByte (juce::Colours::black, 0),
                                             0.0f, 16.0f, false));
    g.fillRect (all);
    // A slanted reflection with two bands: clear up to 0.22, brightest at 0.3, dimmer at 0.4, a
    // second narrower peak at 0.44 and clear again from 0.47. It is drawn after the needle so that
    // the glass lies over it.
    juce::ColourGradient reflection (withAlphaByte (juce::Colours::white, 0), 0.05f * w, -10.0f, withAlphaByte (juce::Colours::white, 0),
                                     0.8f * w, h + 10.0f, false);
    reflection.addColour (0.22, withAlphaByte (juce::Colours::white, 0));
    reflection.addColour (0.3, withAlphaByte (juce::Colours::white, 26));
    reflection.addColour (0.4, withAlphaByte (juce::Colours::white, 9));
    reflection.addColour (0.44, withAlphaByte (juce::Colours::white, 20));
    reflection.addColour (0.47, withAlphaByte (juce::Colours::white, 0));
    g.setGradientFill (reflection);
    g.fillRect (all);
    g.setColour (withAlphaByte (juce::Colours::white, 46));
    // The half-unit inset keeps the one-unit frame inside the component, and the clamps stop a
    // tiny component from producing a negative size.
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f)), 1.0f);
}
} // namespace hollimar::ui

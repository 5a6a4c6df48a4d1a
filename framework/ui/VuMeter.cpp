/*
 * Paints a VU meter from two pre-rendered faces, lit and unlit, with a live needle and glass on
 * top. setLevel jumps the needle and lamp, while advance moves them by one frame and asks for a
 * repaint only after a visible change. paint renders the faces again when the cached ones don't
 * suit the device scale, then mixes them by lamp brightness. The needle is drawn from the same
 * pivot and radius as drawDial uses, so changes to that geometry must be made in both.
 */
#include "framework/ui/VuMeter.h"

#include "framework/ui/PanelStyle.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace qmfx::ui
{
using namespace panel;

VuMeter::VuMeter (FaceDrawing face) : faceDrawing (face)
{
    setInterceptsMouseClicks (false, false);
}

void VuMeter::setLevel (float db, float lampBrightness)
{
    jumpTo (db, lampBrightness);
    repaint();
}

void VuMeter::advance (float dt)
{
    if (step (dt))
        repaint();
}

// Renders both faces at device resolution, while the face drawing goes on working in component
// units through the scale transform. Sizes round up and are at least 1: a width of 101 at scale
// 1.5 gives 152 pixels. The images have no alpha channel, so whatever a face leaves unpainted
// stays black.
void VuMeter::renderFace (float scale)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto render = [&] (bool lit)
    {
        juce::Image image (juce::Image::RGB, juce::jmax (1, (int) std::ceil (W * scale)), juce::jmax (1, (int) std::ceil (H * scale)), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        faceDrawing (g, W, H, lit);
        return image;
    };
    litFace = render (true);
    unlitFace = render (false);
    faceScale = scale;
}

void VuMeter::drawDial (juce::Graphics& g, float W, float H, bool lit)
{
    // The pivot lies 20 px below the bottom edge. With H = 100 it is at y = 120 and R is 80, so
    // the scale line peaks at y = 40.
    const auto cx = W / 2.0f, py = H + 20.0f, R = 0.8f * H;

    const auto centre = lit ? juce::Colour (0xffffe6a2) : juce::Colour (0xffcfc7ad);
    const auto edge = lit ? juce::Colour (0xffefc163) : juce::Colour (0xffcfc7ad).darker (0.18f);
    g.setGradientFill (juce::ColourGradient (centre, 0.5f * W, 0.62f * H, edge, 0.0f, 0.0f, true));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, W, H));

    // The stroke is turned into an outline path so that the band can take a gradient fill and then
    // a thin edge. It is 5 px wide around R - 6, so it covers R - 8.5 to R - 3.5, just inside the
    // scale line.
    juce::Path band;
    juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath (band, arc (cx, py, R - 6.0f, needleAngle (-20.0f), needleAngle (3.0f)));
    juce::ColourGradient bandFill (juce::Colour (0xfff1f4f6), 0.0f, py - R, juce::Colour (0xff8c969d), 0.0f, py - R + 18.0f, false);
    bandFill.addColour (0.5, juce::Colour (0xffc9d0d5));
    g.setGradientFill (bandFill);
    g.fillPath (band);
    g.setColour (withAlphaByte (colours::ink, 140));
    g.strokePath (band, juce::PathStrokeType (0.5f));

    g.setColour (colours::ink);
    g.strokePath (arc (cx, py, R, needleAngle (-20.0f), needleAngle (0.0f)), juce::PathStrokeType (1.2f));
    // A 4 px stroke centred 2.5 px outside R covers R + 0.5 to R + 4.5, so the part above 0 dB
    // thickens outwards from the scale line.
    g.strokePath (arc (cx, py, R + 2.5f, needleAngle (0.0f), needleAngle (3.0f)), juce::PathStrokeType (4.0f));

    static constexpr float major[] { -20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3 };
    for (const auto db : major)
    {
        // Marks use the needle's own level-to-angle mapping and so are unevenly spaced: -20 dB
        // falls at about -40 degrees, 0 dB at about +20 and +3 dB at +47.
        const auto a = needleAngle (db);
        const auto p0 = pointAt (cx, py, a, R), p1 = pointAt (cx, py, a, R + 9.0f);
        g.setColour (colours::ink);
        drawLine (g, p0.x, p0.y, p1.x, p1.y, 1.4f);
        // The tick is already drawn here; only the number is left out at -2 and +2.
        if (db == -2.0f || db == 2.0f)
            continue;
        // Only levels above 0 carry a sign: -20 reads "20", 0 reads "0" and 3 reads "+3".
        const auto text = db > 0.0f ? "+" + juce::String ((int) db) : juce::String ((int) std::abs (db));
        const auto at = pointAt (cx, py, a, R + 18.0f);
        qmfx::ui::drawCentredText (g, text, at.x, at.y, 11.0f, colours::ink, 0.0f);
    }
    static constexpr float minor[] { -15, -9, -8, -6, -4, -0.5f, 0.5f, 1.5f, 2.5f };
    g.setColour (colours::ink);
    for (const auto db : minor)
    {
        const auto a = needleAngle (db);
        const auto p0 = pointAt (cx, py, a, R), p1 = pointAt (cx, py, a, R + 5.0f);
        drawLine (g, p0.x, p0.y, p1.x, p1.y, 0.9f);
    }

    qmfx::ui::drawCentredText (g, "VU", cx, 0.66f * H, 18.0f, colours::ink, 0.1f);
    qmfx::ui::drawCentredText (g, "MERROWK", cx, 0.84f * H, 7.5f, withAlphaByte (colours::ink, 191), 0.4f);
}

void VuMeter::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto cx = W / 2.0f, py = H + 20.0f;
    const auto s = qmfx::ui::devicePixelScale (g);
    // The device scale comes from the graphics context, so the faces can only be brought up to
    // date while painting.
    if (qmfx::ui::artworkNeedsRender (litFace, faceScale, s))
        renderFace (s);

    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, W, H);
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (roundedRect (0.0f, 0.0f, W, H, 6.0f));
        // The unlit face is drawn in full and the lit one over it at the lamp's opacity, so a lamp
        // of 0.5 shows an even mix.
        g.drawImage (unlitFace, bounds);
        if (lamp > 0.0f)
        {
            g.setOpacity (lamp);
            g.drawImage (litFace, bounds);
            g.setOpacity (1.0f);
        }

        // The needle is already a dial fraction, so it skips needleAngle, which takes decibels and
        // stays within 0 to 1.06. The stops at -0.02 and 1.08 give about -0.853 and 0.952 radians.
        // The factor must equal the one in needleAngle, or the needle misses the marks.
        const auto a = (2.0f * needle - 1.0f) * 0.8203048f;
        const auto L = 0.8f * H + 10.0f;
        const auto tip = pointAt (cx, py, a, L);
        // Starting 34 px from a pivot 20 px below the edge, an upright needle begins 14 px above
        // the bottom.
        const auto root = pointAt (cx, py, a, 34.0f);

        {
            juce::Graphics::ScopedSaveState bandClip (g);
            juce::Path band;
            // The same band as on the dial, but over a wider arc: 1.02 radians exceeds the
            // needle's largest angle at either stop, so its shadow is not cut off at the ends.
            juce::PathStrokeType (5.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                .createStrokedPath (band, arc (cx, py, 0.8f * H - 6.0f, -1.020305f, 1.020305f));
            // This stronger shadow falls on the metal band alone; the inner saved state lifts the
            // clip again before the general shadow.
            g.reduceClipRegion (band);
            g.setColour (withAlphaByte (juce::Colour (0xff1a1d1f), 140));
            drawLine (g, root.x + 2.2f, root.y, tip.x + 2.2f, tip.y, 1.6f);
        }
        g.setColour (withAlphaByte (juce::Colours::black, 71));
        drawLine (g, root.x + 2.0f, root.y + 2.6f, tip.x + 2.0f, tip.y + 2.6f, 1.4f);
        g.setColour (juce::Colour (0xff141618));
        drawLine (g, root.x, root.y, tip.x, tip.y, 1.0f);

        juce::Path base;
        // A 1.3 px step at right angles to the needle: at angle 0 it is (1.3, 0). The triangle is
        // thus 2.6 px wide at the root and narrows to a point at 0.55 of the length.
        const auto across = juce::Point<float> (std::cos (a), std::sin (a)) * 1.3f;
        const auto mid = pointAt (cx, py, a, 0.55f * L);
        base.addTriangle (root + across, mid, root - across);
        g.fillPath (base);

        juce::Path bezel = roundedRect (0.0f, 0.0f, W, H, 6.0f);
        bezel.addPath (roundedRect (7.0f, 7.0f, juce::jmax (W - 14.0f, 0.0f), juce::jmax (H - 14.0f, 0.0f), 3.0f));
        // Even-odd filling leaves the inner rectangle open, so only the 7 px frame between the two
        // outlines is painted.
        bezel.setUsingNonZeroWinding (false);
        juce::ColourGradient bezelFill (withAlphaByte (juce::Colours::white, 107), 0.0f, 0.0f,
                                        withAlphaByte (juce::Colours::black, 76), W, H, false);
        // White fades out by 0.45 and black sets in after 0.6, which leaves the stretch between
        // them clear. Both stops have zero alpha, so the frame shows no hard edge.
        bezelFill.addColour (0.45, withAlphaByte (juce::Colours::white, 0));
        bezelFill.addColour (0.6, withAlphaByte (juce::Colours::black, 0));
        g.setGradientFill (bezelFill);
        g.fillPath (bezel);

        juce::Path glare;
        glare.startNewSubPath (10.0f, 9.0f);
        // The control points lie beyond the curve: the upper edge passes y = 2.5 at the middle
        // and, with H = 100, the lower one y = 19.5, before the gradient fades out at 24.
        glare.quadraticTo (W / 2.0f, -4.0f, W - 10.0f, 9.0f);
        glare.quadraticTo (W / 2.0f, 0.3f * H, 10.0f, 9.0f);
        glare.closeSubPath();
        const juce::Colour glass (0xffeef8ff);
        g.setGradientFill (juce::ColourGradient (withAlphaByte (glass, 107), 0.0f, 0.0f, withAlphaByte (glass, 0), 0.0f, 0.24f * H, false));
        g.fillPath (glare);

        g.setColour (withAlphaByte (glass, 26));
        g.fillEllipse (0.7f * W, 0.7f * H, 0.24f * W, 0.18f * H);
        g.setColour (withAlphaByte (juce::Colour (0xffd8ecff), 13));
        g.fillRect (bounds);
    }
    // Drawn after the rounded clip is lifted, so the clip can't trim it; the 0.6 px inset keeps
    // the 1 px stroke within the component.
    g.setColour (withAlphaByte (juce::Colours::white, 140));
    g.strokePath (roundedRect (0.6f, 0.6f, juce::jmax (W - 1.2f, 0.0f), juce::jmax (H - 1.2f, 0.0f), 6.0f), juce::PathStrokeType (1.0f));
}
} // namespace qmfx::ui

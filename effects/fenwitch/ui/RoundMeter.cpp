/*
 * Simulates and paints a needle meter in a fixed 192 x 192 space. advance moves the needle and the
 * dial light one frame towards target and powered, snapTo sets them at once, and both ask for a
 * repaint. paint then layers dial colour, scale, needle, pivot cap and glass effects from that
 * state. The scale is the one part kept as an image; angleForDb places both its marks and the
 * needle, so the two agree.
 */
#include "effects/fenwitch/ui/RoundMeter.h"

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace fenwitch::ui
{
namespace
{
using juce::Colour;
constexpr juce::uint32 ink = 0xff241708, red = 0xffc8372d;
} // namespace

RoundMeter::RoundMeter()
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

RoundMeter::~RoundMeter() = default;

// Angle 0 points straight up from the pivot and positive angles turn clockwise: radius 96 at angle
// 0 is the point 96, 70.
juce::Point<float> RoundMeter::dialPoint (float r, float a) noexcept
{
    return { 96.0f + r * std::sin (a), 166.0f - r * std::cos (a) };
}

// Linear and unclamped: 0 dB gives -0.8203 radians, 10 dB points straight up and 20 dB gives
// +0.8203, about 47 degrees either side.
float RoundMeter::angleForDb (float db) noexcept
{
    return db / 20.0f * 2.0f * 0.8203f - 0.8203f;
}

// A frame of 33 ms is 8.25 times 4 ms and takes 9 steps. The small subtraction keeps rounding
// noise on an exact multiple, such as 40 ms, from adding a step.
int RoundMeter::subSteps (float seconds) noexcept
{
    return juce::jmax (4, (int) std::ceil (seconds / 0.004f - 1e-4f));
}

void RoundMeter::snapTo (float db, float lightLevel)
{
    position = juce::jlimit (minimumDb, maximumDb, db);
    velocity = 0.0f;
    light = lightLevel;
    repaint();
}

void RoundMeter::advance (float dt)
{
    const float goal = juce::jlimit (minimumDb, maximumDb, target);
    const int n = subSteps (dt);
    const float h = dt / (float) n;
    for (int i = 0; i < n; ++i)
    {
        // Velocity is updated first and position uses the new value, which helps keep the stepped
        // spring stable. With w = 2 pi * 6, the constants are w squared and 2 * 0.8 * w.
        velocity += ((goal - position) * 1421.223f - velocity * 60.31858f) * h;
        position += velocity * h;
    }
    // Closes dt * 6 of the remaining gap, about a fifth in a 33 ms frame. The cap at 1 stops a
    // long frame from overshooting.
    light += ((powered ? 1.0f : 0.0f) - light) * juce::jmin (dt * 6.0f, 1.0f);
    repaint();
}

void RoundMeter::renderFace (float pixelScale)
{
    faceImage = qmfx::ui::makeArtworkImage (192.0f, 192.0f, pixelScale);
    juce::Graphics g (faceImage);
    g.addTransform (juce::AffineTransform::scale (pixelScale));

    const auto polyline = [] (float fromDb, float toDb, float step, float radius)
    {
        juce::Path p;
        // Rounding keeps the end point when the division falls just short: 4 dB in steps of 1/6 is
        // 24 segments.
        const int count = juce::roundToInt ((toDb - fromDb) / step);
        for (int i = 0; i <= count; ++i)
        {
            const auto pt = dialPoint (radius, angleForDb (fromDb + step * (float) i));
            if (i == 0)
                p.startNewSubPath (pt);
            else
                p.lineTo (pt);
        }
        return p;
    };
    g.setColour (Colour (ink));
    g.strokePath (polyline (0.0f, 20.0f, 0.25f, 96.0f), juce::PathStrokeType (1.3f));
    g.setColour (Colour (red));
    g.strokePath (polyline (16.0f, 20.0f, 1.0f / 6.0f, 99.2f), juce::PathStrokeType (4.0f));

    for (int db = 0; db <= 20; db += 2)
    {
        const bool major = db % 4 == 0;
        const float a = angleForDb ((float) db);
        g.setColour (db < 16 ? Colour (ink) : Colour (red).darker (0.25f));
        g.drawLine ({ dialPoint (96.0f, a), dialPoint (major ? 105.0f : 101.5f, a) }, major ? 1.6f : 1.1f);
        if (major)
        {
            const auto at = dialPoint (112.5f, a);
            g.setColour (db < 16 ? Colour (ink) : Colour (red).darker (0.2f));
            g.setFont (qmfx::ui::familyFont (13.0f, 0.0f));
            g.drawText (juce::String (db), juce::Rectangle<float> (at.x - 300.0f, at.y - 13.0f, 600.0f, 26.0f), juce::Justification::centred,
                        false);
        }
    }
    g.setColour (Colour (ink));
    g.setFont (qmfx::ui::familyFont (12.0f, 0.1f));
    g.drawText ("GAIN REDUCTION", juce::Rectangle<float> (-204.0f, 18.0f, 600.0f, 24.0f), juce::Justification::centred, false);
    g.setFont (qmfx::ui::familyFont (12.0f, 0.05f));
    g.drawText ("dB", juce::Rectangle<float> (-204.0f, 32.0f, 600.0f, 24.0f), juce::Justification::centred, false);
}

void RoundMeter::paint (juce::Graphics& g)
{
    const float pixelScale = juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
    juce::Graphics::ScopedSaveState save (g);
    juce::Path window;
    window.addEllipse (0, 0, 192, 192);
    g.reduceClipRegion (window);

    const auto c1 = Colour (0xff3c3b38).interpolatedWith (Colour (0xffffc94f), light);
    const auto c2 = Colour (0xff6b6a66).interpolatedWith (Colour (0xffffe7a0), light);
    juce::ColourGradient dial (c2, 96, 122, c1.darker (0.28f), 96, -23.04f, true);
    dial.addColour (0.55, c1);
    g.setGradientFill (dial);
    g.fillRect (0, 0, 192, 192);

    // The light acts through the opacity at drawing time and is no part of the cached image, so
    // fading the dial does not call for a new face.
    if (qmfx::ui::artworkNeedsRender (faceImage, faceScale, pixelScale))
    {
        faceScale = pixelScale;
        renderFace (pixelScale);
    }
    g.setOpacity (0.6f + 0.4f * light);
    g.drawImage (faceImage, juce::Rectangle<float> (0, 0, 192, 192));
    g.setOpacity (1.0f);

    // The spring may overshoot its clamped goal, so the drawn position is clamped again.
    const float p = juce::jlimit (minimumDb, maximumDb, position);
    const float a = angleForDb (p);
    // Unit vectors along and across the needle, which tapers from 3 wide at the pivot to 1 wide at
    // radius 101.
    const juce::Point<float> along (std::sin (a), -std::cos (a)), across (std::cos (a), std::sin (a));
    const auto pivot = pivotPoint();
    juce::Path needle;
    needle.startNewSubPath (pivot + across * 1.5f);
    needle.lineTo (pivot + along * 101.0f + across * 0.5f);
    needle.lineTo (pivot + along * 101.0f - across * 0.5f);
    needle.lineTo (pivot - across * 1.5f);
    needle.closeSubPath();
    g.setColour (Colour (0xff15100a));
    g.fillPath (needle);

    g.setGradientFill (juce::ColourGradient (Colour (0xff4a4d4e), 90.8f, 159.5f, Colour (0xff060707), 109, 179, true));
    g.fillEllipse (83, 153, 26, 26);
    juce::Path capArc;
    capArc.addCentredArc (96, 166, 11.5f, 11.5f, 0, -2.3f, -0.5f, true);
    g.setColour (Colour (0xffffffff).withAlpha ((juce::uint8) 46));
    g.strokePath (capArc, juce::PathStrokeType (1.0f));
    g.setGradientFill (juce::ColourGradient (Colour (0xfff4f6f7), 94, 164, Colour (0xff474e54), 98.5f, 168.5f, false));
    g.fillEllipse (93.4f, 163.4f, 5.2f, 5.2f);

    // Clear out to 0.8 of the radius, 76.8, then darkening to half black at the rim. This and the
    // glare come after the needle so that they lie over it like glass.
    juce::ColourGradient vignette (Colour (0x00000000), 96, 96, Colour (0x80000000), 192, 96, true);
    vignette.addColour (0.8, Colour (0x00000000));
    g.setGradientFill (vignette);
    g.fillRect (0, 0, 192, 192);

    juce::ColourGradient glare (Colour (0x00ffffff), 0, 0, Colour (0x00ffffff), 192, 192, false);
    glare.addColour (0.22, Colour (0x00ffffff));
    glare.addColour (0.3, Colour (0x2bffffff));
    glare.addColour (0.4, Colour (0x00ffffff));
    g.setGradientFill (glare);
    g.fillRect (0, 0, 192, 192);

    juce::Path rim;
    rim.addCentredArc (96, 96, 92, 92, 0, -1.95f, -0.55f, true);
    g.setColour (Colour (0x66ffffff));
    g.strokePath (rim, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace fenwitch::ui

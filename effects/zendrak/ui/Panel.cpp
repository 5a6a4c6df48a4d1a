/*
 * Draws the strip's static artwork and its two-column bulb meters. A meter turns one linear level
 * per channel into on or off targets; callers either jump the bulbs there or store levels and then
 * step the bulbs by elapsed time, and painting only reads the bulb states. The faceplate renders
 * into an image at the device scale and copies that image on later paints. Its scales and labels
 * use fixed coordinates that must agree with the bounds the editor gives its knobs and meters.
 */
#include "effects/zendrak/ui/Panel.h"

#include "effects/zendrak/ui/Controls.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace zendrak::ui
{
namespace
{
using qmfx::ui::black;
using qmfx::ui::circle;
using qmfx::ui::white;

const juce::Colour textGold (0xffd8b36a);
const juce::Colour dimGold (0xffa98a4e);
const juce::Colour paleGold (0xfff3dc9e);
const juce::Colour darkGold (0xff6e5428);
const juce::Colour plum (0xff3a2238);
const juce::Colour deepPlum (0xff2b1829);
const juce::Colour shadowText (0xaa0b050a);

// Multiplies the three colour channels and keeps alpha. The byte casts truncate and do not clamp,
// so k must stay within 0 to 1: plum's red 58 at 20/23 is 50.4 and becomes 50.
juce::Colour scaled (juce::Colour c, float k)
{
    return juce::Colour ((juce::uint8) (c.getRed() * k), (juce::uint8) (c.getGreen() * k), (juce::uint8) (c.getBlue() * k), c.getAlpha());
}

// Angles are in radians, zero pointing straight up and growing clockwise; the cosine is subtracted
// because y grows downwards. At a radius of 40, zero gives (cx, cy - 40) and a quarter turn (cx +
// 40, cy).
juce::Point<float> along (float cx, float cy, float radius, float angle)
{
    return { cx + std::sin (angle) * radius, cy - std::cos (angle) * radius };
}

juce::Path rounded (float x, float y, float w, float h, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (x, y, w, h, corner);
    return p;
}
} // namespace

//==================================================================================================
BulbMeter::BulbMeter (const juce::String& labelIn) : label (labelIn) {}

float BulbMeter::target (int channel, int j) const
{
    // The floor of 1e-6, or -120 dB, keeps the logarithm finite on silence. A level of 0.5 is
    // -6.02 dB, just short of bulb 10's -6 dB, so bulbs 0 to 9 get a target of 1.
    const float level = 20.0f * std::log10 (juce::jmax (levels[(size_t) channel], 1.0e-6f));
    return lit && level >= (float) (2 * j - 26) ? 1.0f : 0.0f;
}

void BulbMeter::setLevels (float left, float right)
{
    levels = { left, right };
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < numBulbs; ++j)
            bulbs[(size_t) (c * numBulbs + j)] = target (c, j);
    repaint();
}

void BulbMeter::storeLevels (float left, float right)
{
    // No repaint here: the bulbs hold their old brightness until advance runs, so the caller has
    // to follow with it.
    levels = { left, right };
}

void BulbMeter::advance (float dt)
{
    bool moved = false;
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < numBulbs; ++j)
        {
            auto& e = bulbs[(size_t) (c * numBulbs + j)];
            const float d = target (c, j);
            const float tau = d > e ? 0.02f : 0.16f;
            // One exponential step whose size follows dt, so the speed does not depend on the
            // frame rate and a bulb never overshoots its target. With dt 0.033 a rising bulb
            // covers 81 percent of the remaining distance and a falling one 19 percent, so short
            // peaks show quickly while the fall stays visible.
            const float next = e + (d - e) * (1.0f - std::exp (-dt / tau));
            // Steps of 0.002 or less are still stored but do not trigger a repaint, so a meter
            // whose bulbs have settled stops redrawing itself.
            moved = moved || std::abs (next - e) > 0.002f;
            e = next;
        }
    if (moved)
        repaint();
}

void BulbMeter::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}

void BulbMeter::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto body = rounded (1.0f, 1.0f, w - 2.0f, h - 2.0f, 5.0f);
    g.setColour (juce::Colour (0xff0f070e));
    g.fillPath (body);
    g.setGradientFill (juce::ColourGradient (paleGold.withAlpha ((juce::uint8) 0xcc), 1.0f, 1.0f, darkGold, w - 1.0f, h - 1.0f, false));
    g.strokePath (body, juce::PathStrokeType (1.4f));

    // 8 px stay free below the bulbs and 22 above them for the clip lamp. At the editor's height
    // of 214 the pitch is 184 / 14 = 13.142857, the same spacing drawMeterScale uses for its
    // marks.
    const float pitch = (h - 8.0f - 22.0f) / (float) numBulbs;
    const float diameter = juce::jmin (0.3f * w, 0.78f * pitch);
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < numBulbs; ++j)
            drawJewelLamp (g, (c == 0 ? 0.3f : 0.7f) * w, h - 8.0f - pitch * ((float) j + 0.5f), diameter,
                           juce::Colour (j < 12 ? 0xffffc861 : 0xffff4a2c), bulb (c, j));
    drawJewelLamp (g, w / 2.0f, 11.0f, 8.0f, juce::Colour (0xffff3b26), clip && lit ? 1.0f : 0.0f);

    g.setGradientFill (juce::ColourGradient (white (26), 0.0f, 0.0f, juce::Colours::white.withAlpha (0.0f), 0.6f * w, 0.4f * h, false));
    g.fillPath (body);
}

//==================================================================================================
void drawShadowedText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height, juce::Colour colour, float kerning,
                       bool regularWeight)
{
    qmfx::ui::drawCentredText (g, text, cx + 0.6f, cy + 0.8f, height, shadowText, kerning, regularWeight);
    qmfx::ui::drawCentredText (g, text, cx, cy, height, colour, kerning, regularWeight);
}

void drawKnobScale (juce::Graphics& g, float cx, float cy, float d)
{
    const float r = d / 2.0f + 5.0f;
    float u = 0.0f;
    for (int i = -10; i <= 10; ++i)
    {
        // Ticks -10 to 10 spread over 300 degrees, 15 apart: -10 lands at -150, 0 at the top and
        // 10 at 150.
        const float angle = juce::degreesToRadians ((float) (i + 10) / 20.0f * 300.0f - 150.0f);
        float width;
        if (i == 0)
        {
            u = 8.0f;
            width = 2.0f;
            g.setColour (paleGold);
        }
        else if (i % 5 == 0)
        {
            u = 6.0f;
            width = 1.3f;
            g.setColour (textGold);
        }
        else
        {
            u = 3.2f;
            width = 0.9f;
            g.setColour (textGold.withAlpha (0.75f));
        }
        g.drawLine (juce::Line<float> (along (cx, cy, r, angle), along (cx, cy, r + u, angle)), width);
        if (i % 10 == 0)
        {
            // u still holds this tick's length, so the label's centre lies 7.5 px beyond the
            // tick's end; for d = 70 the 0 sits 40 + 8 + 7.5 = 55.5 px above the knob's centre.
            const auto at = along (cx, cy, r + u + 7.5f, angle);
            const juce::String text = i < 0 ? "-10" : i == 0 ? "0" : "+10";
            qmfx::ui::drawCentredText (g, text, at.x + 0.6f, at.y + 0.8f, 10.0f, shadowText, 0.02f, true);
            qmfx::ui::drawCentredText (g, text, at.x, at.y, 10.0f, textGold, 0.02f, true);
        }
    }
}

void drawMeterScale (juce::Graphics& g, float x, const juce::String& label)
{
    drawShadowedText (g, label, x + 14.0f, 62.0f, 10.0f, textGold, 0.12f);
    // Bulb indices whose thresholds match the marks: -26 + 2 * 7 = -12 and -26 + 2 * 13 = 0.
    const int bulbs[] { 0, 7, 13 };
    const char* const marks[] { "-26", "-12", "0" };
    // Marks go to the right of a meter in the left half and to the left of one in the right half.
    // 280 is the bottom of the bulb column for a meter at y 74 with height 214 (74 + 214 - 8), so
    // moving or resizing the meters means changing these numbers too.
    for (int k = 0; k < 3; ++k)
        qmfx::ui::drawCentredText (g, marks[k], x < 480.0f ? x + 37.0f : x - 10.0f, 280.0f - ((float) bulbs[k] + 0.5f) * 13.142858f, 8.0f,
                                   dimGold, 0.0f, true);
}

void drawSmallScrew (juce::Graphics& g, float cx, float cy)
{
    const auto head = circle (cx, cy, 4.2f);
    qmfx::ui::drawPathShadow (g, head, 0.8f, 1.2f, 1.5f, 0.6f);
    g.setGradientFill (juce::ColourGradient (paleGold, cx - 4.2f, cy - 4.2f, darkGold, cx + 4.2f, cy + 4.2f, false));
    g.fillPath (head);
    g.setColour (black (0x99));
    g.drawLine (cx - 2.8f, cy - 1.0f, cx + 2.8f, cy + 1.0f, 0.9f);
    g.setColour (white (0x73));
    g.fillEllipse (cx - 2.4f, cy - 2.8f, 2.0f, 1.4f);
}

//==================================================================================================
const std::array<const char*, 6> Faceplate::stageLabels { "BASS", "TREBLE", "COMPRESS", "SUB", "DISTORTION", "PITCH" };

Faceplate::Faceplate (int mode) : channelMode (mode)
{
    setInterceptsMouseClicks (false, false);
}

void Faceplate::paint (juce::Graphics& g)
{
    const float scale = qmfx::ui::devicePixelScale (g);
    // Only the first paint or a change of device scale renders the artwork again; the 0.01
    // tolerance ignores tiny differences in the scale.
    if (image.isNull() || std::abs (scale - imageScale) > 0.01f)
    {
        // The image holds physical pixels, 1440 by 600 for a 960 by 400 component at scale 1.5.
        // The minimum of 1 keeps the image valid when the component has no size.
        image = juce::Image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil ((float) getWidth() * scale)),
                             juce::jmax (1, (int) std::ceil ((float) getHeight() * scale)), true);
        juce::Graphics ig (image);
        ig.addTransform (juce::AffineTransform::scale (scale));
        render (ig, scale);
        imageScale = scale;
        ++renders;
    }
    g.drawImage (image, getLocalBounds().toFloat());
}

void Faceplate::render (juce::Graphics& g, float scale) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    for (float x : { 0.0f, w - 44.0f })
    {
        g.setGradientFill (juce::ColourGradient (scaled (plum, 20.0f / 23.0f), 0.0f, 0.0f, scaled (deepPlum, 0.8f), 0.0f, h, false));
        g.fillRect (x, 0.0f, 44.0f, h);
        for (float y : { 40.0f, h - 40.0f })
        {
            const auto recess = rounded (x + 22.0f - 9.0f, y - 5.5f, 18.0f, 11.0f, 5.5f);
            g.setColour (juce::Colour (0xff080407));
            g.fillPath (recess);
            g.setColour (white (26));
            g.strokePath (recess, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.0f, 0.8f));
            qmfx::ui::drawScrew (g, x + 22.0f, y, 6.0f, x < 1.0f ? 0.3f : 1.3f);
        }
    }

    juce::ColourGradient plate (plum, 0.0f, 0.0f, deepPlum, 0.0f, h, false);
    plate.addColour (0.5, plum.interpolatedWith (deepPlum, 0.45f));
    g.setGradientFill (plate);
    g.fillRect (44.0f, 0.0f, w - 88.0f, h);
    g.setGradientFill (juce::ColourGradient (white (41), 0.0f, 0.0f, juce::Colours::white.withAlpha (0.0f), 0.0f, 10.0f, false));
    g.fillRect (44.0f, 0.0f, w - 88.0f, 10.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 0.0f, h - 12.0f, black (89), 0.0f, h, false));
    g.fillRect (44.0f, h - 12.0f, w - 88.0f, 12.0f);

    const auto frame = rounded (51.0f, 7.0f, w - 102.0f, h - 14.0f, 4.0f);
    g.setColour (black (0x99));
    g.strokePath (frame, juce::PathStrokeType (3.2f), juce::AffineTransform::translation (0.8f, 1.2f));
    juce::ColourGradient frameGradient (paleGold, 51.0f, 7.0f, darkGold, w - 51.0f, h - 7.0f, false);
    frameGradient.addColour (0.5, textGold);
    g.setGradientFill (frameGradient);
    g.strokePath (frame, juce::PathStrokeType (2.2f));
    for (float x : { 60.0f, w - 60.0f })
        for (float y : { 16.0f, h - 16.0f })
            drawSmallScrew (g, x, y);

    qmfx::ui::drawMarkBadge (g, 480.0f, 28.0f, 34.0f, 21.0f, textGold, scale);

    // The centres repeat ZendrakEditor::stageX, and 168 and 70 the centre height and diameter
    // passed to makeKnob, so a knob moved there needs its scale moved here as well.
    for (int i = 0; i < 6; ++i)
    {
        const float x = 272.0f + 86.0f * (float) i;
        drawShadowedText (g, stageLabels[(size_t) i], x, 90.0f, 13.0f, textGold, 0.14f);
        drawKnobScale (g, x, 168.0f, 70.0f);
    }
    g.setColour (darkGold.withAlpha ((juce::uint8) 0xcc));
    g.drawLine (228.0f, 278.0f, 746.0f, 278.0f, 0.8f);

    drawShadowedText (g, "INPUT SENS", 160.0f, 249.0f, 13.0f, textGold, 0.14f);
    drawShadowedText (g, "OUTPUT", 810.0f, 249.0f, 13.0f, textGold, 0.14f);
    drawKnobScale (g, 160.0f, 175.0f, 80.0f);
    drawKnobScale (g, 810.0f, 175.0f, 80.0f);
    // Clear of the IN meter's right edge (x 90), which would hide its first letters, and short of
    // the Input Sens knob's scale.
    drawShadowedText (g, "SENS", 101.0f, 194.0f, 9.5f, dimGold, 0.12f);
    drawMeterScale (g, 62.0f, "IN");
    drawMeterScale (g, 872.0f, "OUT");
    // Same condition as the editor's balance knob, whose centre (92, 330) lies just above this
    // label.
    if (channelMode == 2)
        drawShadowedText (g, "BALANCE", 92.0f, 356.0f, 9.5f, textGold, 0.12f, true);

    const auto plateShape = rounded (372.0f, 314.0f, 216.0f, 46.0f, 4.0f);
    qmfx::ui::drawPathShadow (g, plateShape, 1.5f, 2.5f, 4.0f, 0.55f);
    juce::ColourGradient brass (paleGold, 372.0f, 314.0f, darkGold, 588.0f, 360.0f, false);
    brass.addColour (0.45, textGold);
    g.setGradientFill (brass);
    g.fillPath (plateShape);
    g.setColour (black (0x88));
    g.strokePath (rounded (374.5f, 316.5f, 211.0f, 41.0f, 3.0f), juce::PathStrokeType (0.8f));
    for (const auto& rivet : { juce::Point<float> (379.0f, 321.0f), { 581.0f, 321.0f }, { 379.0f, 353.0f }, { 581.0f, 353.0f } })
    {
        g.setColour (darkGold);
        g.fillEllipse (rivet.x - 2.2f, rivet.y - 2.2f, 4.4f, 4.4f);
        g.setColour (paleGold);
        g.fillEllipse (rivet.x - 1.4f, rivet.y - 1.4f, 1.2f, 1.2f);
    }
    qmfx::ui::drawCentredText (g, "ZENDRAK", 480.6f, 332.8f, 22.0f, paleGold.withAlpha ((juce::uint8) 0x99), 0.3f);
    qmfx::ui::drawCentredText (g, "ZENDRAK", 480.0f, 332.0f, 22.0f, juce::Colour (0xff2a1528), 0.3f);
    qmfx::ui::drawCentredText (g, "BASS CHANNEL", 480.0f, 350.0f, 10.5f, plum, 0.32f);
    drawShadowedText (g, "POWER", 810.0f, 308.0f, 10.0f, textGold, 0.16f);
}
} // namespace zendrak::ui

/*
 * Simulates and paints a needle gauge, and gives the lamp and the reel counter their steel looks.
 * advance() takes the elapsed time, has scalePosition() turn the dB value into a target on a 0..1
 * scale and lets a damped spring carry the needle there; paint() then draws the state it left. The
 * printed ticks use the same curve g() as the needle, so the two agree.
 */
#include "effects/yolvet/ui/Meters.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace yolvet::ui
{
namespace
{
const juce::Colour ink (0xff22180c), red (0xffc8372d);

// 0..3 dB is linear over the first fifth of the scale, then each doubling adds a fifth: 3, 6, 12,
// 24 and 48 dB land on 0.2, 0.4, 0.6, 0.8 and 1.
float g (float d) noexcept
{
    d = juce::jmax (0.0f, d);
    return d <= 3.0f ? d * 0.2f / 3.0f : 0.2f + 0.2f * std::log2 (d / 3.0f);
}

juce::Colour scaled (juce::Colour c, float factor)
{
    const auto ch = [factor] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround ((float) v * factor)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}
} // namespace

// EdgeMeter -----------------------------------------------------------------------------------

EdgeMeter::EdgeMeter (int kindIn) : kind (kindIn) {}

// Kind 0 counts reduction up from the left end. Other kinds put 0 dB at 1 and count down, so -6
// gives 1 - 0.4 = 0.6. The limits 1.04 (reached at +1 dB for output) and -0.03 let the needle pass
// the printed ends slightly, and give minus infinity a finite target.
float EdgeMeter::scalePosition (int kind, float db) noexcept
{
    if (kind == 0)
        return juce::jmin (g (db), 1.04f);
    if (db >= 0.0f)
        return juce::jmin (1.0f + 0.04f * db, 1.04f);
    return juce::jmax (1.0f - g (-db), -0.03f);
}

// At least 8 steps of at most 5 ms: 1/60 s gives 8 of about 2.1 ms, 0.1 s gives 20. This keeps the
// spring stable after a long frame.
int EdgeMeter::subSteps (float dt) noexcept
{
    return juce::jmax (8, (int) std::ceil (200.0f * juce::jmax (0.0f, dt)));
}

void EdgeMeter::advance (float dt)
{
    const float before = position, lightBefore = light;
    const float target = powered ? scalePosition (kind, value) : (kind == 1 ? -0.03f : 0.0f);
    const int steps = subSteps (dt);
    const float h = dt / (float) steps;
    for (int i = 0; i < steps; ++i)
    {
        // 2526.62 is the square of 50.27 rad/s (8 Hz) and 80.4248 is 2 * 0.8 * 50.27, a damping
        // ratio of 0.8, so the overshoot is small. The position step must use the velocity just
        // updated, which helps stability.
        velocity += h * (2526.62f * (target - position) - 80.4248f * velocity);
        position += h * velocity;
    }
    // End stops, just outside the target range of -0.03..1.04. Clearing the velocity keeps the
    // needle from pushing on against them.
    if (position < -0.04f)
        position = -0.04f, velocity = 0.0f;
    if (position > 1.05f)
        position = 1.05f, velocity = 0.0f;
    light = powered ? juce::jmin (light + dt / 0.4f, 1.0f) : juce::jmax (light - dt / 0.18f, 0.0f);
    if (std::abs (position - before) > 1e-4f || light != lightBefore)
        repaint();
}

void EdgeMeter::resized()
{
    litFace.invalidate();
    unlitFace.invalidate();
    glass.invalidate();
}

void EdgeMeter::renderFace (juce::Graphics& gr, bool lit) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (lit)
    {
        juce::ColourGradient bg (juce::Colour (0xffffe9a8), w / 2.0f, 0.62f * h, juce::Colour (0xffd9932e), w / 2.0f, -0.9f * h, true);
        bg.addColour (0.45, juce::Colour (0xfff6cf6a));
        gr.setGradientFill (bg);
    }
    else
        gr.setColour (juce::Colour (0xff8f8a7c));
    gr.fillRect (0.0f, 0.0f, w, h);

    const float bandX = positionToX (0.8f, w), endX = positionToX (1.0f, w);
    gr.setColour (red);
    gr.fillRect (bandX, 21.4f, endX - bandX, 3.2f);
    gr.setColour (ink);
    gr.fillRect (16.0f, 22.55f, bandX - 16.0f, 0.9f);

    // The values between the doublings are theirs times the square root of 2, which puts them
    // halfway on the scale: 4.24 lands on 0.3.
    const float ticks[] = { 0, 1, 2, 3, 4.24f, 6, 8.49f, 12, 16.97f, 24, 33.94f, 48 };
    for (float d : ticks)
    {
        const bool major = d == 0 || d == 3 || d == 6 || d == 12 || d == 24 || d == 48;
        const float p = kind == 0 ? g (d) : 1.0f - g (d);
        const float x = positionToX (p, w), tw = major ? 1.2f : 0.8f;
        // Testing against 0.79 rather than 0.8 keeps rounding from turning the first tick of the
        // red band to ink.
        gr.setColour (p > 0.79f ? red : ink);
        gr.fillRect (x - tw / 2.0f, 23.0f, tw, major ? 8.0f : 4.5f);
    }
    const char* labels0[] = { "0", "3", "6", "12", "24", "48" };
    const char* labels1[] = { "-48", "-24", "-12", "-6", "-3", "0" };
    for (int i = 0; i < 6; ++i)
    {
        const bool redLabel = kind == 0 ? i >= 4 : i == 5;
        qmfx::ui::drawCentredText (gr, kind == 0 ? labels0[i] : labels1[i], 16.0f + (float) i * 0.2f * (w - 32.0f), 10.0f, 12.0f,
                                   redLabel ? scaled (red, 20.0f / 23.0f) : ink, 0.02f);
    }
    qmfx::ui::drawCentredText (gr, kind == 0 ? "REDUCTION   dB" : "OUTPUT   dBFS", w / 2.0f, h - 9.5f, 12.0f, ink.withAlpha ((juce::uint8) 217), 0.1f);
}

void EdgeMeter::renderGlass (juce::Graphics& gr, float scale) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    juce::Image sheen (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (w * scale)), juce::jmax (1, (int) std::ceil (h * scale)), true);
    {
        // The inner scope ends this object before the image is drawn, as some image types take
        // over the written pixels when it is destroyed.
        juce::Image::BitmapData data (sheen, juce::Image::BitmapData::writeOnly);
        for (int py = 0; py < data.height; ++py)
            for (int px = 0; px < data.width; ++px)
            {
                const float x = ((float) px + 0.5f) / scale, y = ((float) py + 0.5f) / scale;
                const float edge = (0.46f - 0.22f * x / w) * h;
                const float strength = 0.04f + 0.09f * juce::jlimit (0.0f, 1.0f, 1.0f - x / (0.85f * w));
                // Blurs the slanted edge, which runs from 0.46 h at the left to 0.24 h at the
                // right: 0.98994946 is 0.7 times the square root of 2, a Gaussian of 0.7 design
                // pixels.
                const float alpha = juce::jlimit (0.0f, 1.0f, 0.5f * (1.0f + std::erf ((edge - y) / 0.98994946f)) * strength);
                data.setPixelColour (px, py, juce::Colour (0xffeaf3ff).withAlpha (alpha));
            }
    }
    qmfx::ui::drawArtworkImage (gr, sheen, scale);
}

void EdgeMeter::paint (juce::Graphics& gr)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Cross-fade: the lit face goes over the unlit one at opacity `light`, and a face that would
    // not show is skipped.
    if (light < 1.0f)
        unlitFace.draw (gr, w, h, [this] (juce::Graphics& fg, float) { renderFace (fg, false); });
    if (light > 0.0f)
    {
        gr.setOpacity (light); // images take the context's opacity
        litFace.draw (gr, w, h, [this] (juce::Graphics& fg, float) { renderFace (fg, true); });
    }

    if (kind == 0)
    {
        if (signalSeen && powered && hold > 0.05f)
        {
            const float x = positionToX (scalePosition (0, hold), w);
            juce::Path t;
            t.addTriangle (x - 4.5f, 15.5f, x + 4.5f, 15.5f, x, 22.0f);
            gr.setColour (red);
            gr.fillPath (t);
            gr.setColour (ink.withAlpha (0.6f));
            gr.strokePath (t, juce::PathStrokeType (0.6f));
        }
        // The sign flip turns a range of -12 dB into 12 dB of reduction, at 0.6 on the scale.
        const float x = positionToX (scalePosition (0, -rangeDb), w);
        juce::Path t;
        t.addTriangle (x - 4.5f, 32.0f, x + 4.5f, 32.0f, x, 25.0f);
        gr.setColour (ink.withAlpha (light > 0.0f ? 0.92f : 0.55f));
        gr.fillPath (t);
    }

    const float x = positionToX (position, w);
    juce::Path needle;
    needle.startNewSubPath (x - 0.6f, h - 2.0f);
    needle.lineTo (x - 0.45f, 4.0f);
    needle.lineTo (x, 1.5f);
    needle.lineTo (x + 0.45f, 4.0f);
    needle.lineTo (x + 0.6f, h - 2.0f);
    needle.closeSubPath();
    gr.setColour (juce::Colour (0xff101010));
    gr.fillPath (needle);

    gr.setGradientFill (juce::ColourGradient::vertical (qmfx::ui::black (102), 0.0f, qmfx::ui::black (0), 7.0f));
    gr.fillRect (0.0f, 0.0f, w, 7.0f);
    gr.setGradientFill (juce::ColourGradient::horizontal (qmfx::ui::black (71), 0.0f, qmfx::ui::black (0), 6.0f));
    gr.fillRect (0.0f, 0.0f, 6.0f, h);

    gr.setOpacity (0.85f + 0.15f * light);
    glass.draw (gr, w, h, [this] (juce::Graphics& fg, float scale) { renderGlass (fg, scale); });

    gr.setColour (juce::Colour (0x47eaf3ff));
    gr.fillRect (2.0f, 0.6f, w - 4.0f, 0.8f);
}

// Lamp and counter ----------------------------------------------------------------------------

Lamp::Lamp (float size, juce::Colour light, juce::Colour mid, juce::Colour dark) : GlassLamp (size, light, mid, dark, steelLook()) {}

// Called while the base class is still being set up, so it must not touch the object.
qmfx::ui::GlassLamp::Look Lamp::steelLook()
{
    Look look;
    look.bezelLight = juce::Colours::white;
    look.bezelMid = juce::Colour (0xffd9dee2);
    look.bezelDark = juce::Colour (0xff4a5258);
    look.glowOpacity = 0.38f;
    return look;
}

ReelCounter::ReelCounter() : qmfx::ui::ReelCounter (true, steelLook()) {}

// The same rule holds here; the digits share the faceplate's ink colour.
qmfx::ui::ReelCounter::Look ReelCounter::steelLook()
{
    Look look;
    look.frame = juce::Colour (0xff5f676d);
    look.digits = juce::Colour (0xffe9dfc6);
    look.litAlpha = 242;  // 0.95
    look.unlitAlpha = 77; // 0.3
    look.fontHeight = 14.0f;
    return look;
}
} // namespace yolvet::ui

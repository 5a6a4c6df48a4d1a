/*
 * Paints the push button and the round lamp from a few state values, layering shapes back to
 * front, so a change shows once the component is repainted. A press sets the button's held flag
 * and leaves the flip to toggleClick(). When painting, isLit() picks the colours and the outer
 * glow, the held flag shifts the cap, and the caption's length sets the text height. The lamp
 * decides nothing itself and shows the lit flag it was given.
 */
#include "effects/quenlar/ui/LitButton.h"

#include "effects/quenlar/ui/Shading.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/ToggleClick.h"

namespace quenlar::ui
{
namespace
{
const juce::Colour amber (0xffffb238);
// Cap edge measured from the component edge: the 3 px body margin plus a 3.2 px rim, which is why
// the cap is 6.4 px smaller than the body in each direction.
constexpr float capInset = 6.2f;
} // namespace

LitButton::LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& b, juce::Point<float> anchor, const juce::String& text)
    : ParamControl (parameter, b, anchor), caption (text)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LitButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    qmfx::ui::toggleClick (*this);
    repaint();
}

// JUCE sends the release to the component that took the press, even when the pointer has left it,
// so the cap rises again after a drag away. The parameter is not touched here.
void LitButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void LitButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool lit = isLit();
    const float iw = juce::jmax (0.0f, w - 6.0f), ih = juce::jmax (0.0f, h - 6.0f);

    if (lit)
    {
        // The cast selects withAlpha's 8-bit overload; a plain int would be ambiguous with the
        // float one.
        g.setGradientFill (juce::ColourGradient (amber.withAlpha ((juce::uint8) 0x59), w / 2.0f, h / 2.0f, amber.withAlpha ((juce::uint8) 0),
                                                 w / 2.0f + 0.55f * w, h / 2.0f, true));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    }

    juce::Path body;
    body.addRoundedRectangle (3.0f, 3.0f, iw, ih, 3.0f);
    qmfx::ui::drawPathShadow (g, body, 1.2f, 1.8f, 2.5f, 0.6f);
    juce::ColourGradient bodyFill (juce::Colour (0xfff4f4f6), 3.0f, 3.0f, juce::Colour (0xff6b6b72), iw + 3.0f, ih + 3.0f, false);
    bodyFill.addColour (0.5, juce::Colour (0xffbdbdc4));
    g.setGradientFill (bodyFill);
    g.fillPath (body);
    g.setColour (qmfx::ui::black (0x8c));
    g.strokePath (body, juce::PathStrokeType (0.7f));

    // The gloss and caption are placed from oy too, so they sink with the cap. A 40 x 36 button
    // has a 34 x 30 body and a 27.6 x 23.6 cap; pressed, the cap spans y 7.2 to 30.8, still inside
    // the body's lower edge at 33.
    const float oy = pressed ? capInset + 1.0f : capInset;
    const float cw = juce::jmax (0.0f, iw - 6.4f), ch = juce::jmax (0.0f, ih - 6.4f);
    juce::Path cap;
    cap.addRoundedRectangle (capInset, oy, cw, ch, 2.0f);
    if (lit)
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffe2a0), cw / 2.0f + capInset, ch / 2.0f + oy - 2.0f, darkened (amber, 0.15f),
                                                 cw / 2.0f + capInset, ch + oy + 6.0f, true));
    else
        g.setGradientFill (juce::ColourGradient (brightened (juce::Colour (0xffc9bfa6), 0.08f), capInset, oy, darkened (juce::Colour (0xffc9bfa6), 0.35f),
                                                 cw + capInset, ch + oy, false));
    g.fillPath (cap);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (lit ? 0.45f : 0.35f), capInset, oy, qmfx::ui::white (0), capInset,
                                             oy + 0.45f * ch, false));
    g.fillPath (cap);
    g.setColour (qmfx::ui::black (0x59));
    g.strokePath (cap, juce::PathStrokeType (0.6f));

    // Counts characters, not UTF-8 bytes: a two-character caption with a non-ASCII sign still gets
    // 12, while "EQ IN" drops to 9.
    const float height = caption.length() > 2 ? 9.0f : 12.0f;
    const auto colour = lit ? juce::Colour (0xff4a2a08) : juce::Colour (0xff2a2118).withAlpha ((juce::uint8) 0xc7);
    qmfx::ui::drawCentredText (g, caption, cw / 2.0f + capInset, ch / 2.0f + oy + 0.5f, height, colour, 0.04f);
}

Lamp::Lamp (juce::Colour c, bool isJewel) : colour (c), jewel (isJewel)
{
    setInterceptsMouseClicks (false, false);
}

float Lamp::bodyRadius() const noexcept
{
    return (float) juce::jmin (getWidth(), getHeight()) * (jewel ? 0.26f : 0.22f);
}

void Lamp::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float m = juce::jmin (w, h), R = bodyRadius();
    const float cx = w / 2.0f, cy = h / 2.0f;

    if (lit)
    {
        // Capped half a pixel inside the component so the halo is not cut off square. A 46 px
        // jewel has R = 11.96, so 3.2 R would be 38.3 and the cap of 22.5 applies.
        const float glow = juce::jmin (m / 2.0f - 0.5f, 3.2f * R);
        g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0x73), cx, cy, colour.withAlpha ((juce::uint8) 0), cx + glow, cy, true));
        g.fillPath (qmfx::ui::circle (cx, cy, glow));
    }

    const float b = R + (jewel ? 3.2f : 2.0f);
    const auto bezel = qmfx::ui::circle (cx, cy, b);
    qmfx::ui::drawPathShadow (g, bezel, 1.0f, 1.5f, 2.0f, 0.55f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff0f0f2), cx - b, cy - b, juce::Colour (0xff66666c), cx + b, cy + b, false));
    g.fillPath (bezel);

    juce::Colour top, bottom;
    if (lit)
    {
        top = brightened (colour, 0.5f);
        bottom = darkened (colour, 0.1f);
    }
    else
    {
        // The unlit body keeps the lamp's hue but halves its saturation, so it looks like dull
        // glass. Amber 0xffb238 goes from saturation 0.78 to 0.39 and from brightness 1 to about
        // 0.57.
        const auto dark = darkened (colour, 0.75f);
        const auto base = juce::Colour::fromHSV (dark.getHue(), colour.getSaturation() * 0.5f, dark.getBrightness(), colour.getFloatAlpha());
        top = brightened (base, 0.2f);
        bottom = darkened (base, 0.4f);
    }
    g.setGradientFill (juce::ColourGradient (top, cx - 0.3f * R, cy - 0.4f * R, bottom, cx + R, cy + R, true));
    g.fillPath (qmfx::ui::circle (cx, cy, R));

    if (jewel)
    {
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.18f : 0.08f));
        for (int i = 0; i < 6; ++i)
        {
            const auto end = qmfx::ui::polar (cx, cy, R, (float) i * juce::MathConstants<float>::pi / 3.0f);
            g.drawLine (cx, cy, end.x, end.y, 0.6f);
        }
    }
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.25f));
    g.fillEllipse (cx - 0.55f * R, cy - 0.62f * R, 0.5f * R, 0.38f * R);
}
} // namespace quenlar::ui

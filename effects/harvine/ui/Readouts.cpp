/*
 * Draws the small displays and passes their clicks out through callbacks. The counter, the LED and
 * the lamp hold their own shown state; their setters compare a new value with it and ask for a
 * repaint only on a change, and paint() then draws from that state and the current component size.
 * The value window keeps no text of its own and asks its parameter at paint time. Painting runs
 * from back to front, so glows and shadows come first and glass highlights last.
 */
#include "effects/harvine/ui/Readouts.h"

#include "effects/harvine/ui/Style.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace harvine::ui
{
namespace
{
// The final false turns off JUCE's ellipsis, so a text too wide for its box is not shortened to
// dots, which would hide digits in a narrow cell.
void drawTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float height, float kerning, bool regular,
                    juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (qmfx::ui::familyFont (height, kerning, regular));
    g.drawText (text, box, juce::Justification::centred, false);
}
} // namespace

ValueWindow::ValueWindow (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble)
    : ParamControl (parameter, valueBubble, juce::Point<float>())
{
    setMouseCursor (juce::MouseCursor::IBeamCursor);
}

void ValueWindow::mouseDown (const juce::MouseEvent&)
{
    // An empty std::function throws when called, so an unset callback is tested first. The base
    // class handler is not called here, so a press on the window goes to onClick alone.
    if (onClick)
        onClick();
}

void ValueWindow::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE delivers the press before it reports a double click, so onClick has already run by the
    // time this is called. The two callbacks must tolerate that order.
    if (onDoubleClick)
        onDoubleClick();
}

void ValueWindow::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (powered)
    {
        const auto text = param.getCurrentValueAsText();
        // The faint pass goes under the bright one. Its box is widened by 0.6 on both sides and so
        // keeps the same centre: at a width of 58 it runs from -0.6 to 58.6, around 29 like the
        // second box.
        drawTextInBox (g, text, { -0.6f, 0.5f, std::max (0.0f, w + 1.2f), std::max (0.0f, h) }, 0.8f * h, 0.04f, true,
                       juce::Colour (0xffffb43c).withAlpha ((juce::uint8) 0x47));
        drawTextInBox (g, text, { 0.0f, 0.5f, w, h }, 0.8f * h, 0.04f, true, juce::Colour (0xffffe2a0));
    }
    // The gradient reaches zero alpha at half height and stays there, so the lower half is
    // unchanged although the whole rectangle is filled. It lies outside the powered test, so a
    // dark window still looks like glass.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x1aeaf3ff), 0.0f, 0.0f, juce::Colour (0x00eaf3ff), 0.0f, h / 2, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.5f);
}

//==============================================================================
DrumCounter::DrumCounter()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void DrumCounter::setText (const juce::String& newText)
{
    // Only the message thread touches the text: a plain member, compared before it is replaced.
    if (newText == text)
        return;
    text = newText;
    repaint();
}

float DrumCounter::cellPitch() const noexcept
{
    // Texts under four characters are divided as if they had four, so their cells do not widen. At
    // a width of 44, four cells would get 42 / 4 = 10.5 and are held to 9, while five get 42 / 5 =
    // 8.4. The 2 px taken off leave a margin at the ends.
    const int cells = std::max (cellCount(), 4);
    return std::min (((float) getWidth() - 2.0f) / (float) cells, 9.0f);
}

void DrumCounter::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void DrumCounter::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const int n = cellCount();
    const float c = cellPitch();
    // Centres the row: in a width of 44, five cells of 8.4 take 42 and start at 1, and four cells
    // of 9 take 36 and start at 4. An empty text still counts as one cell, which is drawn blank.
    const float x0 = w / 2 - (float) n * c / 2;
    for (int i = 0; i < n; ++i)
    {
        const float xi = x0 + (float) i * c;
        // The cell is 0.6 narrower than the pitch, which leaves a thin gap between neighbouring
        // drums.
        const juce::Rectangle<float> cell (xi, 0.5f, c - 0.6f, h - 1.0f);
        juce::ColourGradient drum (juce::Colour (0xff050505), xi, 0.5f, juce::Colour (0xff050505), xi, h - 0.5f, false);
        drum.addColour (0.45, juce::Colour (0xff2a2b2d));
        g.setGradientFill (drum);
        g.fillRect (cell);
        drawTextInBox (g, text.substring (i, i + 1), { xi, 1.1f, c - 0.6f, h - 1.0f }, 0.78f * h, 0.0f, false, juce::Colour (0xffeeeae0));
        // Darkens the top and bottom over the character as well as the drum, so it must follow the
        // text; the clear stop in the middle leaves the centre of the character bright.
        juce::ColourGradient rounding (juce::Colours::black.withAlpha ((juce::uint8) 0x8c), xi, 0.5f, juce::Colours::black.withAlpha ((juce::uint8) 0x8c),
                                       xi, h - 0.5f, false);
        rounding.addColour (0.5, juce::Colours::transparentBlack);
        g.setGradientFill (rounding);
        g.fillRect (cell);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x1f), 0.0f, 0.0f, juce::Colours::white.withAlpha ((juce::uint8) 0),
                                             0.0f, h / 2, false));
    g.fillRect (0.0f, 0.0f, w, h);
}

//==============================================================================
Led::Led (juce::Colour colourIn, float sizeIn) : colour (colourIn), size (sizeIn)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void Led::setLit (bool shouldLight)
{
    // Repeated calls with the same state cost no repaint. Code that writes the public lit member
    // directly gets no repaint from it and must do so before the first paint or ask for one
    // itself.
    if (lit == shouldLight)
        return;
    lit = shouldLight;
    repaint();
}

void Led::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void Led::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2, cy = (float) getHeight() / 2, r = size / 2;
    if (lit)
    {
        // The halo reaches 3.2 times the LED's radius: a size of 6 gives r = 3 and a halo 19.2
        // across. JUCE clips painting to the component, so smaller bounds cut the halo off.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0x73), cx, cy, colour.withAlpha ((juce::uint8) 0), cx + 3.2f * r, cy, true));
        g.fillEllipse (cx - 3.2f * r, cy - 3.2f * r, 6.4f * r, 6.4f * r);
    }
    const float rb = r + 1.6f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050505), cx - r, cy - rb, juce::Colour (0xff4a4c50), cx + r, cy + rb, false));
    g.fillEllipse (cx - rb, cy - rb, 2 * rb, 2 * rb);

    juce::Colour light, dark;
    if (lit)
    {
        light = colour.brighter (0.7f);
        dark = colour.darker (0.2f);
    }
    else
    {
        // Keeps hue and saturation and takes 28% of the brightness, so an unlit LED still shows
        // which colour it has.
        const auto dim = juce::Colour::fromHSV (colour.getHue(), colour.getSaturation(), std::min (1.0f, colour.getBrightness() * 0.28f), colour.getFloatAlpha());
        light = dim.brighter (0.25f);
        dark = dim.darker (0.4f);
    }
    // The bright point sits up and to the left of the centre, on the same side as the small
    // highlight drawn last.
    g.setGradientFill (juce::ColourGradient (light, cx - 0.3f * r, cy - 0.35f * r, dark, cx + r, cy + r, true));
    g.fillEllipse (cx - r, cy - r, 2 * r, 2 * r);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.75f : 0.35f));
    g.fillEllipse (cx - 0.55f * r, cy - 0.62f * r, 0.55f * r, 0.38f * r);
}

//==============================================================================
UmbrelLamp::UmbrelLamp()
{
    setInterceptsMouseClicks (false, false);
}

void UmbrelLamp::setLevel (float newLevel)
{
    const float l = juce::jlimit (0.0f, 1.0f, newLevel);
    // The comparison is with the stored level, not the last one passed in, so a slow fade still
    // adds up: from 1.0, a call with 0.997 is ignored and one with 0.995 is taken. The shown level
    // can therefore lag the requested one by up to 0.004.
    if (std::abs (l - level) <= 0.004f)
        return;
    level = l;
    repaint();
}

void UmbrelLamp::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2, cy = (float) getHeight() / 2, l = level;
    const auto a = amber;
    if (l > 0.0f)
    {
        juce::ColourGradient glow (a.withAlpha (alphaOf (l * 0.4f)), cx, cy, a.withAlpha ((juce::uint8) 0), cx + 34.0f, cy, true);
        // This stop lies 11.9 px out, almost at the edge of the 12 px bezel painted over it, so
        // the visible halo starts near 0.14 of the level and fades to nothing at 34 px. The
        // component needs 68 px each way to show it whole.
        glow.addColour (0.35, a.withAlpha (alphaOf (l * 0.14f)));
        g.setGradientFill (glow);
        g.fillEllipse (cx - 34.0f, cy - 34.0f, 68.0f, 68.0f);
    }

    juce::Path bezel;
    bezel.addEllipse (cx - 12.0f, cy - 12.0f, 24.0f, 24.0f);
    qmfx::ui::drawPathShadow (g, bezel, 1.8f, 2.6f, 3.0f, 0.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2f3f4), cx - 8.0f, cy - 10.0f, juce::Colour (0xff4a4e53), cx + 9.0f, cy + 11.0f, false));
    g.fillPath (bezel);

    for (int i = 0; i < 36; ++i)
    {
        const float t = (float) i * juce::MathConstants<float>::twoPi / 36.0f;
        // Shades the 36 knurl marks by direction, with t running clockwise from up. The cosine
        // peaks at the upper left, giving alpha 0.18, and is lowest at the lower right, giving
        // 0.40, which agrees with the bezel's light upper left and dark lower right.
        const float alpha = (1.0f - (std::cos (t + 0.785f) * 0.5f + 0.5f)) * 0.22f + 0.18f;
        g.setColour (juce::Colours::black.withAlpha (alphaOf (alpha)));
        g.drawLine (cx + 10.3f * std::sin (t), cy - 10.3f * std::cos (t), cx + 11.8f * std::sin (t), cy - 11.8f * std::cos (t), 0.6f);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (bezel, juce::PathStrokeType (0.6f));

    const juce::Colour off (0xff4a2a0c);
    // Level 0 gives the unlit brown and level 1 the full lamp colours, with a blend between. The
    // rim is derived from the blended colour, so it stays darker than the lens at every level.
    const auto mid = off.interpolatedWith (a.darker (0.15f), l);
    const auto rim = mid.darker (0.3f);
    const auto centre = off.interpolatedWith (juce::Colour (0xffffe9b0), l);
    g.setGradientFill (juce::ColourGradient (centre, cx - 1.5f, cy - 1.5f, rim, cx + 8.4f, cy + 8.4f, true));
    g.fillEllipse (cx - 8.4f, cy - 8.4f, 16.8f, 16.8f);

    for (const float q : { 2.6f, 4.6f, 6.6f })
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x29));
        g.drawEllipse (cx - q, cy - q, 2 * q, 2 * q, 0.5f);
        // The light ring lies 0.4 px inside the dark one, which makes each pair look like a
        // moulded ridge. Its alpha runs from 0.1 unlit to 0.22 at full level, so the ridges remain
        // visible in a dark lamp.
        g.setColour (juce::Colours::white.withAlpha (alphaOf (l * 0.12f + 0.1f)));
        g.drawEllipse (cx - q + 0.4f, cy - q + 0.4f, 2 * q - 0.8f, 2 * q - 0.8f, 0.4f);
    }
    if (l > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff4cc).withAlpha (alphaOf (l * 0.7f)), cx, cy, a.withAlpha ((juce::uint8) 0),
                                                 cx + 8.4f, cy, true));
        g.fillEllipse (cx - 8.4f, cy - 8.4f, 16.8f, 16.8f);
    }
    // The reflection does not depend on the level, because it stands for light falling on the
    // glass from outside.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    g.fillEllipse (cx - 4.8f, cy - 5.4f, 3.2f, 2.0f);
}
} // namespace harvine::ui

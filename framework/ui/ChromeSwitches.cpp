/*
 * Paints a captioned push button and a round indicator lamp, each a chrome surround with a
 * coloured lens whose look follows a lit amount, 0 being dark and 1 full. Both paint in the same
 * order: halo, chrome, lens, then gloss and outline, so the chrome hides the middle of the halo.
 * The chrome is drawn through a helper member whose callback uses nothing that varies with the lit
 * amount; the rest is painted directly. The free functions supply the chrome gradient and the
 * lighter and darker lens tones.
 */
#include "framework/ui/ChromeSwitches.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace qmfx::ui
{
juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2, const ChromeStops& stops)
{
    juce::ColourGradient g (juce::Colours::white, x1, y1, stops.dark, x2, y2, false);
    g.addColour (0.45, stops.mid);
    return g;
}

juce::Colour towardsWhite (juce::Colour c, float keep)
{
    // keep is the share of the distance to white that remains, so 1 leaves the colour unchanged.
    // The distance is truncated, not the result: 45 with keep 0.7407407 leaves 155 of 210 and
    // gives 100, where brightenedBy would give 99.
    const auto channel = [keep] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) * keep)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour scaled (juce::Colour c, float factor)
{
    // Clamped, so a factor above 1 saturates at 255 instead of wrapping.
    const auto channel = [factor] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) (v * factor)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

//==============================================================================
ChromeLitButton::ChromeLitButton (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble, juce::Point<float> anchor,
                                  float widthIn, float heightIn, juce::Colour colourIn, juce::String captionIn,
                                  const ChromeSwitchLook& lookIn)
    : LitButton (parameter, valueBubble, anchor), width (widthIn), height (heightIn), colour (colourIn),
      caption (std::move (captionIn)), look (lookIn)
{
}

bool ChromeLitButton::hitTest (int x, int y)
{
    // Takes clicks up to 2 px outside the button's edge. The rest of the component, where the halo
    // may spread, lets them through.
    return getLocalBounds().toFloat().withSizeKeepingCentre (width + 4.0f, height + 4.0f).contains ((float) x, (float) y);
}

void ChromeLitButton::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float cx = centre.x, cy = centre.y, w = width;
    const float bx = cx - width / 2, by = cy - height / 2;
    // An off value makes the button dark at once, whatever glow still holds.
    const float lit = value > 0.5f ? glow : 0.0f;

    if (lit > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.32f * lit), cx, cy, colour.withAlpha (0.0f), cx + 0.85f * w, cy, true));
        g.fillEllipse (cx - 0.85f * w, cy - 0.6f * w, 1.7f * w, 1.2f * w);
    }

    // The lens sits 3.5 px inside the plate on each side: a 40 by 20 button gets a 33 by 13 lens.
    // The floor at 0 keeps buttons smaller than 7 px from producing negative sizes.
    const float iw = std::max (width - 7, 0.0f), ih = std::max (height - 7, 0.0f), lx = bx + 3.5f, ly = by + 3.5f;
    face.draw (g, (float) getWidth(), (float) getHeight(),
               [this, bx, by, lx, ly, iw, ih] (juce::Graphics& fg, float)
               {
                   juce::Path outline;
                   outline.addRoundedRectangle (bx, by, width, height, 4.0f);
                   drawPathShadow (fg, outline, 1.5f, 3.0f, 4.0f, 0.5f);
                   fg.setGradientFill (chromeGradient (bx, by, bx + width, by + height, look.chrome));
                   fg.fillPath (outline);
                   // The cast picks the withAlpha overload that takes 0 to 255; the float one used
                   // for the glow takes 0 to 1, and a plain int would be ambiguous.
                   fg.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
                   fg.strokePath (outline, juce::PathStrokeType (0.8f));
                   fg.setColour (juce::Colour (0xff050607));
                   fg.fillRoundedRectangle (lx - 1.2f, ly - 1.2f, std::max (iw + 2.4f, 0.0f), std::max (ih + 2.4f, 0.0f), 2.6f);
               });

    juce::Path lens;
    lens.addRoundedRectangle (lx, ly, iw, ih, 2.2f);
    const auto offBase = colour.withMultipliedBrightness (0.22f).withMultipliedSaturation (0.75f);
    const auto onLow = scaled (colour, 0.86956525f), onHigh = towardsWhite (colour, 0.7407407f), offHigh = towardsWhite (offBase, 0.71428573f);
    // Each end of the gradient blends from its off tone to its on tone by lit, so a partial glow
    // gives a partly lit lens.
    g.setGradientFill (juce::ColourGradient (offHigh.interpolatedWith (onHigh, lit), lx, ly, offBase.interpolatedWith (onLow, lit), lx + iw,
                                             ly + ih, false));
    g.fillPath (lens);
    if (lit > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f * lit), lx + iw / 2, ly + ih / 2,
                                                 juce::Colours::white.withAlpha (0.0f), lx + iw, ly + ih / 2, true));
        g.fillPath (lens);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 76), lx, ly,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), lx, ly + ih / 2, false));
    // The gloss stops just above the lens's middle, where its gradient reaches full transparency,
    // so it leaves no hard lower edge.
    g.fillRoundedRectangle (lx + 1, ly + 0.6f, std::max (iw - 2, 0.0f), std::max (std::max (ih / 2, 0.0f) - 1.2f, 0.0f), 2.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 153));
    g.strokePath (lens, juce::PathStrokeType (0.7f));

    // Text runs opposite to the lens: pale when lit is 0 and near-black when it is 1, which keeps
    // it readable on both.
    drawCentredText (g, caption, cx, cy + 0.5f, look.captionHeight,
                     juce::Colour (0xff15181a).interpolatedWith (juce::Colour (0xffe9edf0), 1 - lit), 0.06f);
}

//==============================================================================
ChromeLamp::ChromeLamp (float sizeIn, juce::Colour centre, juce::Colour rim, juce::Colour off, const ChromeStops& chromeIn)
    : size (sizeIn), centreColour (centre), rimColour (rim), offColour (off), chrome (chromeIn)
{
    // Neither the lamp nor any child takes the mouse, so clicks reach whatever lies behind it.
    setInterceptsMouseClicks (false, false);
}

void ChromeLamp::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    const float cx = c.x, cy = c.y, r = size / 2;
    if (level > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (rimColour.withAlpha (0.38f * level), cx, cy, rimColour.withAlpha (0.0f), cx + 2.4f * r, cy, true));
        g.fillEllipse (cx - 2.4f * r, cy - 2.4f * r, 4.8f * r, 4.8f * r);
    }
    bezel.draw (g, (float) getWidth(), (float) getHeight(),
                [this, cx, cy, r] (juce::Graphics& bg, float)
                {
                    juce::Path ring;
                    ring.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
                    drawPathShadow (bg, ring, 1.0f, 2.0f, 3.0f, 0.45f);
                    bg.setGradientFill (chromeGradient (cx - r, cy - r, cx + r, cy + r, chrome));
                    bg.fillPath (ring);
                    bg.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
                    bg.strokePath (ring, juce::PathStrokeType (0.6f));
                });

    // The lens covers 0.68 of the radius, and the outer 0.32 of the chrome disc stays visible as
    // the bezel. For a size of 12 the lens radius is 4.08.
    const float rl = 0.68f * r;
    const auto rim = rimColour.interpolatedWith (offColour, 1 - level);
    // The lift towards white grows with level: at 0 keep is 1 and the centre is plain offColour,
    // at 1 keep is about 0.83.
    const auto centre = towardsWhite (centreColour.interpolatedWith (offColour, 1 - level), 1.0f / (0.2f * level + 1.0f));
    g.setGradientFill (juce::ColourGradient (centre, cx - 0.3f * rl, cy - 0.3f * rl, scaled (rim, 0.71428573f), cx + rl, cy + rl, true));
    g.fillEllipse (cx - rl, cy - rl, 2 * rl, 2 * rl);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 140));
    g.fillEllipse (cx - 0.55f * rl, cy - 0.6f * rl, 0.45f * rl, 0.3f * rl);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
    g.drawEllipse (cx - rl, cy - rl, 2 * rl, 2 * rl, 0.8f);
}
} // namespace qmfx::ui

#include "effects/tavrik/ui/Switches.h"

#include "effects/tavrik/ui/ChromeDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace tavrik::ui
{
LitButton::LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                      float widthIn, float heightIn, juce::Colour colourIn, juce::String captionIn)
    : qmfx::ui::LitButton (parameter, valueBubble, anchor), width (widthIn), height (heightIn), colour (colourIn),
      caption (std::move (captionIn))
{
}

bool LitButton::hitTest (int x, int y)
{
    return localBoundsF (*this).withSizeKeepingCentre (width + 4.0f, height + 4.0f).contains ((float) x, (float) y);
}

void LitButton::paint (juce::Graphics& g)
{
    const auto centre = localBoundsF (*this).getCentre();
    const float cx = centre.x, cy = centre.y, w = width;
    const float bx = cx - width / 2, by = cy - height / 2;
    const float lit = value > 0.5f ? glow : 0.0f;

    if (lit > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.32f * lit), cx, cy, colour.withAlpha (0.0f), cx + 0.85f * w, cy, true));
        g.fillEllipse (cx - 0.85f * w, cy - 0.6f * w, 1.7f * w, 1.2f * w);
    }

    const float iw = std::max (width - 7, 0.0f), ih = std::max (height - 7, 0.0f), lx = bx + 3.5f, ly = by + 3.5f;
    face.draw (g, (float) getWidth(), (float) getHeight(),
               [this, bx, by, lx, ly, iw, ih] (juce::Graphics& fg, float)
               {
                   juce::Path outline;
                   outline.addRoundedRectangle (bx, by, width, height, 4.0f);
                   qmfx::ui::drawPathShadow (fg, outline, 1.5f, 3.0f, 4.0f, 0.5f);
                   fg.setGradientFill (chromeGradient (bx, by, bx + width, by + height));
                   fg.fillPath (outline);
                   fg.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
                   fg.strokePath (outline, juce::PathStrokeType (0.8f));
                   fg.setColour (juce::Colour (0xff050607));
                   fg.fillRoundedRectangle (lx - 1.2f, ly - 1.2f, std::max (iw + 2.4f, 0.0f), std::max (ih + 2.4f, 0.0f), 2.6f);
               });

    juce::Path lens;
    lens.addRoundedRectangle (lx, ly, iw, ih, 2.2f);
    const auto offBase = colour.withMultipliedBrightness (0.22f).withMultipliedSaturation (0.75f);
    const auto onLow = scaled (colour, 0.86956525f), onHigh = towardsWhite (colour, 0.7407407f), offHigh = towardsWhite (offBase, 0.71428573f);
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
    g.fillRoundedRectangle (lx + 1, ly + 0.6f, std::max (iw - 2, 0.0f), std::max (std::max (ih / 2, 0.0f) - 1.2f, 0.0f), 2.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 153));
    g.strokePath (lens, juce::PathStrokeType (0.7f));

    qmfx::ui::drawCentredText (g, caption, cx, cy + 0.5f, 12.0f, juce::Colour (0xff15181a).interpolatedWith (juce::Colour (0xffe9edf0), 1 - lit),
                               0.06f);
}

void ChromeLever::paint (juce::Graphics& g)
{
    const auto c = localBoundsF (*this).getCentre();
    const bool up = isUp();
    poses[up ? 1 : 0].draw (g, (float) getWidth(), (float) getHeight(),
                            [c, up] (juce::Graphics& pg, float)
                            {
                                drawLeverBase (pg, c.x, c.y, 1.0f);
                                drawLever (pg, c.x, c.y, up ? 0.0f : juce::MathConstants<float>::pi, 22.0f, 1.0f);
                            });
}

ChromeLever::ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                          float onValue)
    : qmfx::ui::ChromeLever (parameter, bubble, bubbleAnchor, onValue, ClickBubble::always)
{
}

std::unique_ptr<ChromeLever> makeChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble,
                                              juce::Point<float> bubbleAnchor, float onValue)
{
    return std::make_unique<ChromeLever> (parameter, bubble, bubbleAnchor, onValue);
}

Rocker::Rocker()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Rocker::~Rocker()
{
    stopTimer();
}

void Rocker::mouseDown (const juce::MouseEvent& e)
{
    direction = e.position.y < getHeight() / 2.0f ? 1 : -1;
    ticks = 0;
    if (onStep != nullptr)
        onStep (direction);
    startTimer (repeatMs);
    repaint();
}

void Rocker::timerCallback()
{
    if (direction == 0)
    {
        stopTimer();
        return;
    }
    if (++ticks >= firstRepeatTick && onStep != nullptr)
        onStep (direction);
}

void Rocker::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
    direction = 0;
    repaint();
}

void Rocker::paintHalf (juce::Graphics& g, juce::Rectangle<float> half, bool pressed, bool upper) const
{
    const bool otherPressed = ! pressed && direction != 0;
    const juce::Colour light (pressed ? 0xff0b0d0f : (otherPressed ? 0xff7a838b : 0xff5a6168));
    const juce::Colour dark (pressed ? 0xff010102 : (otherPressed ? 0xff1c2024 : 0xff15181b));
    const float hx = half.getX(), hy = half.getY(), w = half.getWidth(), h = half.getHeight();
    g.setGradientFill (juce::ColourGradient (upper ? light : dark, hx, hy, upper ? dark : light, hx, hy + h, false));
    g.fillRoundedRectangle (half, 1.8f);
    if (pressed)
    {
        const float y = upper ? hy + 1 : hy + h - 1;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 204));
        g.drawLine (hx + 1, y, hx + w - 1, y, 2.0f);
    }
    else if (otherPressed)
    {
        const float y = upper ? hy + 0.8f : hy + h - 0.8f;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 89));
        g.drawLine (hx + 1.5f, y, hx + w - 1.5f, y, 1.0f);
    }
    const float mx = hx + w / 2, my = hy + h / 2;
    const float yb = upper ? my + 2.6f : my - 2.6f, yt = upper ? my - 0.6f : my + 0.6f;
    juce::Path arrow;
    arrow.addTriangle (mx - 3.4f, yb, mx + 3.4f, yb, mx, yt);
    g.setColour (juce::Colour (0xffd7dde1).withAlpha (pressed ? 0.6f : 0.9f));
    g.fillPath (arrow);
}

void Rocker::paint (juce::Graphics& g)
{
    const auto c = localBoundsF (*this).getCentre();
    const float x = c.x - 9, y = c.y - 17;
    body.draw (g, (float) getWidth(), (float) getHeight(),
               [x, y] (juce::Graphics& bg, float)
               {
                   juce::Path outline;
                   outline.addRoundedRectangle (x, y, 18, 34, 3.0f);
                   qmfx::ui::drawPathShadow (bg, outline, 1.2f, 2.5f, 3.5f, 0.5f);
                   bg.setGradientFill (chromeGradient (x, y, x + 18, y + 34));
                   bg.fillPath (outline);
                   bg.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
                   bg.strokePath (outline, juce::PathStrokeType (0.7f));
                   bg.setColour (juce::Colour (0xff050607));
                   bg.fillRoundedRectangle (x + 2.2f, y + 2.2f, 13.6f, 29.6f, 2.2f);
               });
    paintHalf (g, { x + 3, y + 3, 12, 14 }, direction == 1, true);
    paintHalf (g, { x + 3, y + 17, 12, 14 }, direction == -1, false);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 204));
    g.drawLine (x + 4, y + 17, x + 14, y + 17, 0.8f);
}

Lamp::Lamp (float sizeIn, juce::Colour centre, juce::Colour rim, juce::Colour off)
    : size (sizeIn), centreColour (centre), rimColour (rim), offColour (off)
{
    setInterceptsMouseClicks (false, false);
}

void Lamp::paint (juce::Graphics& g)
{
    const auto c = localBoundsF (*this).getCentre();
    const float cx = c.x, cy = c.y, r = size / 2;
    if (level > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (rimColour.withAlpha (0.38f * level), cx, cy, rimColour.withAlpha (0.0f), cx + 2.4f * r, cy, true));
        g.fillEllipse (cx - 2.4f * r, cy - 2.4f * r, 4.8f * r, 4.8f * r);
    }
    bezel.draw (g, (float) getWidth(), (float) getHeight(),
                [cx, cy, r] (juce::Graphics& bg, float)
                {
                    juce::Path ring;
                    ring.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
                    qmfx::ui::drawPathShadow (bg, ring, 1.0f, 2.0f, 3.0f, 0.45f);
                    bg.setGradientFill (chromeGradient (cx - r, cy - r, cx + r, cy + r));
                    bg.fillPath (ring);
                    bg.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
                    bg.strokePath (ring, juce::PathStrokeType (0.6f));
                });

    const float rl = 0.68f * r;
    const auto rim = rimColour.interpolatedWith (offColour, 1 - level);
    const auto centre = towardsWhite (centreColour.interpolatedWith (offColour, 1 - level), 1.0f / (0.2f * level + 1.0f));
    g.setGradientFill (juce::ColourGradient (centre, cx - 0.3f * rl, cy - 0.3f * rl, scaled (rim, 0.71428573f), cx + rl, cy + rl, true));
    g.fillEllipse (cx - rl, cy - rl, 2 * rl, 2 * rl);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 140));
    g.fillEllipse (cx - 0.55f * rl, cy - 0.6f * rl, 0.45f * rl, 0.3f * rl);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
    g.drawEllipse (cx - rl, cy - rl, 2 * rl, 2 * rl, 0.8f);
}
} // namespace tavrik::ui

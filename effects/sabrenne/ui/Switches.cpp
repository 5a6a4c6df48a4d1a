/*
 * Paints the panel's two kinds of two-state control, a slide switch and a round illuminated hold
 * button. Both leave their parameter handling to LitButton and only turn the on or off state into
 * geometry and colour. Each is built up from back to front, with shadows and glow below the
 * chrome, then the dark recess, then the part that moves or lights. All sizes follow from the body
 * size or diameter given at construction, while the component around it leaves room for labels,
 * lamps and glow.
 */
#include "effects/sabrenne/ui/Switches.h"

#include "effects/sabrenne/ui/PanelDrawing.h"
#include "framework/ui/DrawingHelpers.h"

namespace sabrenne::ui
{
using namespace palette;
using qmfx::ui::black;
using qmfx::ui::white;

SlideSwitch::SlideSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                          juce::String off, juce::String on, float width, float height, bool icons)
    : LitButton (parameter, valueBubble, anchor), offText (std::move (off)), onText (std::move (on)), bodyWidth (width), bodyHeight (height),
      iconStyle (icons)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SlideSwitch::~SlideSwitch() = default;

void SlideSwitch::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight(), bw = bodyWidth, bh = bodyHeight;
    // The body sits 7 below the middle to make room for the labels 18 above its centre.
    // SabrenneEditor::addSwitch relies on this offset when it places the component.
    const float cx = W / 2.0f, cy = H / 2.0f + 7.0f, left = cx - bw / 2.0f, right = left + bw, top = cy - bh / 2.0f, labelY = cy - 18.0f;
    const bool on = isOn();

    if (! iconStyle)
    {
        drawEngravedText (g, offText, left + 4.0f, labelY, 12.0f, 0.06f);
        drawEngravedText (g, onText, right - 4.0f, labelY, 12.0f, 0.06f);
    }
    else
    {
        const juce::PathStrokeType stroke (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        // The sine stands on the left for off and the triangle on the right for on, matching the
        // lamps below.
        for (const auto& icon : { waveIconPath (false, left + 4.0f, labelY, 16.0f, 9.0f), waveIconPath (true, right - 4.0f, labelY, 16.0f, 9.0f) })
        {
            g.setColour (printHighlight.withAlpha ((juce::uint8) 0x8c));
            g.strokePath (icon, stroke, juce::AffineTransform::translation (0.35f, 0.55f));
            g.setColour (ink);
            g.strokePath (icon, stroke);
        }
        // Exactly one lamp is lit. Each reaches 9 + 3.4 = 12.4 beyond the body, so the component
        // needs at least that margin at both sides.
        drawLampDot (g, left - 9.0f, cy, 3.4f, on ? 0.0f : 1.0f);
        drawLampDot (g, right + 9.0f, cy, 3.4f, on ? 1.0f : 0.0f);
    }

    juce::Path body;
    body.addRoundedRectangle (left, top, bw, bh, 0.42f * bh);
    // The shadow has to come before the fill, which hides the part of it that lies under the body.
    qmfx::ui::drawPathShadow (g, body, 1.2f, 2.2f, 3.0f, 0.55f);
    g.setGradientFill (chromeGradient (left, top, left + 0.35f * bw, top + bh + 6.0f));
    g.fillPath (body);
    g.setColour (white (0xb2));
    g.drawLine (left + 0.4f * bh, top + 0.8f, right - 0.4f * bh, top + 0.8f, 0.7f);
    g.setColour (black (0x8c));
    g.strokePath (body, juce::PathStrokeType (0.7f));

    // The slot for the handle: a 46 x 18 body gives one of 34 x 10.
    const float gw = bw - 12.0f, gh = bh - 8.0f, gx = cx - gw / 2.0f, gy = cy - gh / 2.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050405), 0.0f, gy, juce::Colour (0xff2b2a2c), 0.0f, gy + gh, false));
    g.fillRoundedRectangle (gx, gy, gw, gh, gh / 2.0f);
    g.setColour (white (0x59));
    g.drawLine (gx + 2.0f, gy + gh + 0.6f, gx + gw - 2.0f, gy + gh + 0.6f, 0.6f);

    const float hw = juce::jmin (0.36f * bw, 16.0f), hh = bh - 3.0f, hy = cy - hh / 2.0f;
    // The handle rests 1 inside either end of the slot. For a 46 wide body it is 16 wide, since
    // 0.36 * 46 = 16.56 is capped, so it starts at gx + 1 when off and gx + 17 when on.
    const float hx = on ? gx + gw - hw - 1.0f : gx + 1.0f;
    juce::Path handle;
    handle.addRoundedRectangle (hx, hy, hw, hh, 2.4f);
    qmfx::ui::drawPathShadow (g, handle, 1.0f, 1.8f, 2.2f, 0.7f);
    g.setGradientFill (chromeGradient (hx, hy, hx + hw, hy + hh));
    g.fillPath (handle);
    g.setColour (black (0x99));
    g.strokePath (handle, juce::PathStrokeType (0.6f));
    // Three grip grooves, each a dark line with a light one 0.8 to its right.
    for (int k = -1; k <= 1; ++k)
    {
        const float x = hx + hw / 2.0f + (float) k * 0.22f * hw;
        g.setColour (black (0x73));
        g.drawLine (x, hy + 2.5f, x, hy + hh - 2.5f, 0.8f);
        g.setColour (white (0x99));
        g.drawLine (x + 0.8f, hy + 2.5f, x + 0.8f, hy + hh - 2.5f, 0.5f);
    }
}

HoldButton::HoldButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float d)
    : LitButton (parameter, valueBubble, anchor), diameter (d)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

HoldButton::~HoldButton() = default;

// The component is larger than the cap to leave room for the glow, so only a disc 2 wider than the
// cap in radius takes the mouse: 17 for a diameter of 30.
bool HoldButton::hitTest (int x, int y)
{
    return qmfx::ui::withinRadiusOfCentre (*this, x, y, diameter / 2.0f + 2.0f);
}

void HoldButton::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    const float R = diameter / 2.0f, r = 0.62f * R;
    const bool on = value > 0.5f;
    // y grows downwards, so a positive lift sets the lens 0.6 lower when on, as if pressed in.
    const float lift = on ? 0.6f : 0.0f, lit = on ? 1.0f : 0.0f;

    if (on)
    {
        // The halo fades to nothing at 1.45 R and is drawn first so that the cap covers its
        // middle. With a diameter of 30 it reaches 21.75, inside the 30 that a 60 wide component
        // allows.
        g.setGradientFill (juce::ColourGradient (amber.withAlpha ((juce::uint8) 0x6b), c.x, c.y, amber.withAlpha ((juce::uint8) 0), c.x + 1.45f * R, c.y, true));
        g.fillPath (qmfx::ui::circle (c.x, c.y, 1.45f * R));
    }
    const auto cap = qmfx::ui::circle (c.x, c.y, R);
    qmfx::ui::drawPathShadow (g, cap, 1.5f, 2.6f, 3.6f, 0.6f);
    g.setGradientFill (chromeGradient (c.x - R, c.y - R, c.x + R, c.y + R));
    g.fillPath (cap);
    g.setColour (black (0x8c));
    g.strokePath (cap, juce::PathStrokeType (0.7f));

    g.setColour (juce::Colour (0xff0b0a0b));
    // The dark well stays put while the lens moves, so its 2 wide ring becomes 2.6 above and 1.4
    // below when on.
    g.fillPath (qmfx::ui::circle (c.x, c.y, r + 2.0f));

    const float ly = c.y + lift;
    // lit is either 0 or 1, so each blend yields one of its end colours: the bright ambers when
    // on, the dark pair when off.
    g.setGradientFill (juce::ColourGradient (amberPale.interpolatedWith (amberDark, 1.0f - lit), c.x - 0.3f * r, c.y - 0.4f * r + lift,
                                             amberDeep.interpolatedWith (scaled (amberDark, 0.6666667f), 1.0f - lit), c.x + r, c.y + r + lift, true));
    g.fillPath (qmfx::ui::circle (c.x, ly, r));
    g.setColour (black (0x73));
    g.drawEllipse (c.x - r, ly - r, 2.0f * r, 2.0f * r, 0.8f);
    g.setColour (white (0x8c));
    // The glint carries the same lift as the lens, so the two move together.
    g.fillEllipse (c.x - 0.55f * r, c.y - 0.62f * r + lift, 0.5f * r, 0.32f * r);
}
} // namespace sabrenne::ui

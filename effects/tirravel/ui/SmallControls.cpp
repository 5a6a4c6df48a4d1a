// The link key and the power rocker: small keys with lamps.
#include "effects/tirravel/ui/LinkButton.h"
#include "effects/tirravel/ui/PowerRocker.h"

#include "framework/ui/DrawingHelpers.h"

namespace tirravel::ui
{
namespace
{
const juce::Colour white = juce::Colours::white;
const juce::Colour black = juce::Colours::black;
const juce::Colour lampAmber (0xffffb63a);

// JUCE sends mouseUp to the component that was pressed, even when the pointer has left it, so the
// release position must be tested. The right and bottom edges are excluded: a 16 px key accepts x
// from 0 up to, but not including, 16.
bool releasedInside (juce::Component& c, const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (&c).position;
    return p.x >= 0.0f && p.y >= 0.0f && p.x < (float) c.getWidth() && p.y < (float) c.getHeight();
}
} // namespace

void LinkButton::mouseUp (const juce::MouseEvent& e)
{
    // The lamp state isn't changed here; it follows when the owner sets `linked`.
    if (releasedInside (*this, e) && onClick != nullptr)
        onClick();
}

void LinkButton::paint (juce::Graphics& g)
{
    const float iw = std::max (0.0f, (float) getWidth() - 2.0f), ih = std::max (0.0f, (float) getHeight() - 2.0f);
    juce::Path key;
    key.addRoundedRectangle (1.0f, 1.0f, iw, ih, 2.0f);
    qmfx::ui::drawPathShadow (g, key, 1.0f, 1.6f, 2.5f, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3a3d), 0.0f, 1.0f, juce::Colour (0xff121214), 0.0f, ih + 1.0f, false));
    g.fillPath (key);
    g.setColour (white.withAlpha ((juce::uint8) 56));
    g.drawLine (2.5f, 1.7f, iw - 0.5f, 1.7f, 0.7f);
    g.setColour (black.withAlpha ((juce::uint8) 204));
    g.drawRoundedRectangle (1.0f, 1.0f, iw, ih, 2.0f, 0.8f);

    // The lamp is centred in the key. At 16 px the key face is 14 px wide, so d is 6.44, lx is
    // 4.78 and the centre lands on 8.
    const float d = 0.46f * iw;
    const float lx = (iw - d) / 2.0f + 1.0f, ly = (ih - d) / 2.0f + 1.0f;
    const auto centre = juce::Point<float> (lx + d / 2.0f, ly + d / 2.0f);
    if (linked)
    {
        // The halo goes down first and reaches 2.5 px past the lamp, which then covers its middle.
        g.setColour (lampAmber.withAlpha ((juce::uint8) 76));
        g.fillEllipse (lx - 2.5f, ly - 2.5f, d + 5.0f, d + 5.0f);
        // The radial gradient runs to the corner of the lamp's box, about 1.41 times the lamp's
        // radius, so the rim doesn't quite reach the outer colour.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff2c8), centre, lampAmber, { lx, ly }, true));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a4626), centre, juce::Colour (0xff2a2014), { lx, ly }, true));
    }
    g.fillEllipse (lx, ly, d, d);
    g.setColour (black.withAlpha ((juce::uint8) 153));
    g.drawEllipse (lx, ly, d, d, 0.6f);
}

PowerRocker::PowerRocker (juce::RangedAudioParameter& powerParameter) : param (powerParameter) {}

bool PowerRocker::refresh()
{
    // shownOn starts at -1, which matches neither state, so the first call always repaints.
    const int on = param.getValue() > 0.5f ? 1 : 0;
    if (on == shownOn)
        return false;
    shownOn = on;
    repaint();
    return true;
}

void PowerRocker::mouseUp (const juce::MouseEvent& e)
{
    if (! releasedInside (*this, e))
        return;
    param.beginChangeGesture();
    param.setValueNotifyingHost (param.getValue() > 0.5f ? 0.0f : 1.0f);
    param.endChangeGesture();
    // Shows the new state at once instead of waiting for the owner's next refresh.
    refresh();
}

void drawRockerHalf (juce::Graphics& g, juce::Rectangle<float> area, bool raised)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (raised ? 0xff3c3c40 : 0xff16161a), 0.0f, area.getY(),
                                             juce::Colour (raised ? 0xff1e1e21 : 0xff0b0b0d), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, 1.5f);
    // Only a raised half catches light along its top edge; a sunk one stays plain and dark.
    if (raised)
    {
        g.setColour (white.withAlpha ((juce::uint8) 51));
        g.drawLine (area.getX() + 1.0f, area.getY() + 0.6f, area.getRight() - 1.0f, area.getY() + 0.6f, 0.7f);
    }
}

void PowerRocker::paint (juce::Graphics& g)
{
    const float h = (float) getHeight();
    const bool on = param.getValue() > 0.5f;
    // The lamp is 10 px across, so this centres it vertically. At height 26, cy is 8, and the
    // bezel, halo and lamp share the centre (13, 13).
    const float cy = h / 2.0f - 5.0f;

    g.setColour (juce::Colour (0xff8d9196));
    g.fillEllipse (5.8f, cy - 2.2f, 14.4f, 14.4f);
    g.setColour (black.withAlpha ((juce::uint8) 153));
    g.drawEllipse (5.8f, cy - 2.2f, 14.4f, 14.4f, 0.7f);
    if (on)
    {
        g.setColour (lampAmber.withAlpha ((juce::uint8) 71));
        g.fillEllipse (3.0f, cy - 5.0f, 20.0f, 20.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff2c8), 12.0f, cy + 4.0f, lampAmber, 8.0f, cy + 10.0f, true));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a5430), 13.0f, cy + 5.0f, juce::Colour (0xff2c2216), 8.0f, cy + 10.0f, true));
    }
    g.fillEllipse (8.0f, cy, 10.0f, 10.0f);
    g.setColour (white.withAlpha ((juce::uint8) (on ? 140 : 46)));
    g.fillEllipse (10.2f, cy + 1.8f, 3.2f, 2.2f);

    juce::Path housing;
    housing.addRoundedRectangle (28.0f, 1.0f, 18.0f, h - 2.0f, 2.5f);
    qmfx::ui::drawPathShadow (g, housing, 1.0f, 1.8f, 3.0f, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff47484c), 0.0f, 1.0f, juce::Colour (0xff141416), 0.0f, h - 1.0f, false));
    g.fillPath (housing);
    g.setColour (black.withAlpha ((juce::uint8) 217));
    g.strokePath (housing, juce::PathStrokeType (0.8f));

    // The two halves share the housing's height less 3.6 px at each end. At height 26, inner is
    // 18.8, split is 13 and both halves are 9.4 high; the max and min calls keep the sizes from
    // going negative in a very low component.
    const float inner = std::max (h - 7.2f, 0.0f);
    const float split = inner / 2.0f + 3.6f;
    const float lowerHeight = std::max (inner + 3.6f - split, 0.0f);
    // One flag drives both halves in opposite directions: when on, the upper half is sunk and the
    // lower one raised.
    drawRockerHalf (g, { 30.6f, std::min (split, 3.6f), 12.8f, std::max (split - 3.6f, 0.0f) }, ! on);
    drawRockerHalf (g, { 30.6f, split, 12.8f, lowerHeight }, on);
    g.setColour (black.withAlpha ((juce::uint8) 178));
    g.drawLine (30.6f, split, 43.4f, split, 0.8f);
    g.setColour (juce::Colour (0xffc9302a));
    // The red dot sits in the middle of the lower half and so follows split.
    g.fillEllipse (35.2f, split + lowerHeight / 2.0f - 1.8f, 3.6f, 3.6f);
}
} // namespace tirravel::ui

/*
 * Paints the brass levers and passes a click on the power lever to the framework. Both classes
 * take their parameter link from a framework base and choose the lever's angle from the current
 * state at paint time, so they keep no position of their own. LeverSwitch inherits its click
 * handling, while PowerLever supplies its own and adds a lamp.
 */
#include "effects/istrova/ui/Levers.h"

#include "effects/istrova/ui/Drawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/ToggleClick.h"

namespace istrova::ui
{
LeverSwitch::LeverSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                          float onValue, float sizeIn)
    : qmfx::ui::ChromeLever (parameter, bubble, bubbleAnchor, onValue, ClickBubble::none), size (sizeIn)
{
}

void LeverSwitch::paint (juce::Graphics& g)
{
    // size scales only the drawing about the centre; the owner must set bounds large enough for
    // it.
    const auto x = (float) getWidth() / 2.0f, y = (float) getHeight() / 2.0f;
    drawBezel (g, x, y, size);
    drawLeverSwitch (g, x, y, isUp() ? 0.0f : juce::MathConstants<float>::pi, 24.0f * size, size);
}

PowerLever::PowerLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubbleIn, juce::Point<float> anchor)
    : ParamControl (parameter, bubbleIn, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PowerLever::mouseDown (const juce::MouseEvent&)
{
    qmfx::ui::toggleClick (*this);
}

void PowerLever::paint (juce::Graphics& g)
{
    const auto on = value > 0.5f;
    // The lever sits left of centre to make room for the lamp 34 to its right. In a box of 90 x
    // 100 the lever is at (31, 46) and the lamp at (65, 46).
    const auto lx = (float) getWidth() / 2.0f - 14.0f, ly = (float) getHeight() / 2.0f - 4.0f;
    drawBezel (g, lx, ly, 1.3f);
    drawLeverSwitch (g, lx, ly, on ? 0.0f : juce::MathConstants<float>::pi, 26.0f, 1.3f);

    const auto px = lx + 34.0f, py = ly;
    juce::Path housing;
    housing.addEllipse (px - 11, py - 11, 22, 22);
    qmfx::ui::drawPathShadow (g, housing, 1.5f, 2.5f, 3.0f, 0.7f);
    g.setGradientFill (brassGradient ({ px - 8, py - 8 }, { px + 8, py + 8 }));
    g.fillPath (housing);
    // The halo goes over the housing but under the bulb. Its radius of 20.8 ends at x = 85.8 in
    // that box, so it is not cut off.
    if (on)
    {
        g.setGradientFill (juce::ColourGradient (palette::amber.withAlpha ((juce::uint8) 0x8c), px, py,
                                                 palette::amber.withAlpha ((juce::uint8) 0), px + 20.8f, py, true));
        g.fillEllipse (px - 20.8f, py - 20.8f, 41.6f, 41.6f);
    }
    g.setGradientFill (juce::ColourGradient (on ? juce::Colour (0xffffe6a0) : juce::Colour (0xff6a4310), px - 2.8f, py - 3.2f,
                                             on ? palette::amber.darker (0.1f) : juce::Colour (0xff2a1a06), px + 8, py + 8, true));
    g.fillEllipse (px - 8, py - 8, 16, 16);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (255.0f * (on ? 0.75f : 0.35f))));
    g.fillEllipse (px - 4.4f, py - 4.8f, 4.4f, 3.2f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    g.drawEllipse (px - 8, py - 8, 16, 16, 0.7f);
}
} // namespace istrova::ui

/*
 * Turns mouse positions into parameter values and draws the cap at the value the parameter holds.
 * The mouse handlers pass a wanted value to requestValue, which hands it to the owner's callback
 * or to setPlainValue and then calls refresh; paint reads the parameter again and places the cap
 * with valueToY. The members keep the drag's anchors and the last value seen by refresh, not a
 * second copy of the position to draw. A begun gesture must be ended exactly once, which ties
 * mouseDown and mouseUp together.
 */
#include "effects/tirravel/ui/Fader.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace tirravel::ui
{
namespace
{
constexpr float zeroDbY = 120.0f;     // parent y of 0 dB
constexpr float travel = 190.0f;      // px for the whole span
constexpr float faderTop = 106.0f;    // parent y of every fader
constexpr float faderHeight = 217.0f;
constexpr float fineDivisor = 10.0f;

// Halves go away from zero on both sides: 0.25 gives 0.3 and -0.25 gives -0.3.
float roundToTenth (float v) { return (float) (v >= 0.0f ? std::floor (v * 10.0f + 0.5f) : -std::floor (-v * 10.0f + 0.5f)) / 10.0f; }
} // namespace

Fader::Fader (juce::RangedAudioParameter& parameter, float spanIn, float trackXIn, float capXIn)
    : param (parameter), span (spanIn), trackX (trackXIn), capX (capXIn)
{
    // The bounds are whole pixels in the parent: a column at 120 with its cap at 176 gives x 117
    // and width 82, which leaves 6 px to the right of the cap for its shadow.
    setBounds ((int) std::floor (trackX - 3.0f), (int) std::floor (faderTop + 0.5f), (int) std::ceil (capX + 26.0f - trackX),
               (int) faderHeight);
}

float Fader::plainFromNormalised (float normalised) const
{
    const auto& range = param.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

float Fader::getPlainValue() const { return plainFromNormalised (param.getValue()); }

void Fader::setPlainValue (float value)
{
    const auto& range = param.getNormalisableRange();
    // Callers may pass values outside the span, as valueAtMouse does when a drag runs past an end;
    // this clamp is what keeps them in range.
    const float clamped = juce::jlimit (-span, 0.0f, roundToTenth (value));
    const float normalised = range.convertTo0to1 (range.snapToLegalValue (clamped));
    if (normalised != param.getValue())
        param.setValueNotifyingHost (normalised);
}

float Fader::valueToY (float value) const
{
    return zeroDbY - juce::jlimit (-span, 0.0f, value) / span * travel - (float) getY();
}

// The inverse of valueToY, but unclamped: with span 36 and the fader at y 106, local y 109 is 95
// px below 0 dB, so -95 / 190 * 36 = -18 dB.
float Fader::valueAtMouse (float mouseY) const { return -((float) getY() + mouseY - zeroDbY) / travel * span; }

void Fader::requestValue (float value)
{
    if (onValueRequest != nullptr)
        onValueRequest (*this, value);
    else
        setPlainValue (value);
    refresh();
}

bool Fader::refresh()
{
    const float value = getPlainValue();
    // Both values come from the same snapped conversion, so an exact comparison works. The huge
    // initial value makes the first call report a change.
    if (value == lastPaintedValue)
        return false;
    lastPaintedValue = value;
    repaint();
    return true;
}

void Fader::beginGesture()
{
    if (onGesture != nullptr)
        onGesture (true);
    else
        param.beginChangeGesture();
}

void Fader::endGesture()
{
    if (onGesture != nullptr)
        onGesture (false);
    else
        param.endChangeGesture();
}

void Fader::resetToDefault()
{
    beginGesture();
    // Goes through requestValue, so an owner that links faders handles the reset too.
    requestValue (plainFromNormalised (param.getDefaultValue()));
    endGesture();
}

bool Fader::hitTest (int x, int y)
{
    return std::abs ((float) x - (capX - (float) getX())) <= hitHalfWidth && y >= 0 && y < getHeight();
}

void Fader::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown() || e.mods.isAltDown())
    {
        // resetToDefault closes its own gesture, so this flag keeps mouseUp from ending it a
        // second time and mouseDrag from moving the value.
        resetClick = true;
        resetToDefault();
        return;
    }
    resetClick = false;
    beginGesture();
    const float capY = valueToY (getPlainValue());
    fine = e.mods.isShiftDown();
    anchorY = e.position.y;
    anchorValue = getPlainValue();
    // A press on the cap leaves the value alone and keeps the distance to its centre; without that
    // offset the cap would jump to the pointer at the first drag.
    if (std::abs (e.position.y - capY) <= grabDistance)
    {
        grabOffset = e.position.y - capY;
        return;
    }
    grabOffset = 0.0f;
    if (! fine)
    {
        requestValue (valueAtMouse (e.position.y));
        anchorValue = getPlainValue();
    }
}

void Fader::mouseDrag (const juce::MouseEvent& e)
{
    if (resetClick)
        return;
    if (e.mods.isShiftDown() != fine)
    {
        // Re-anchor, so switching between fine and coarse never jumps.
        fine = e.mods.isShiftDown();
        anchorY = e.position.y;
        anchorValue = getPlainValue();
        grabOffset = e.position.y - valueToY (anchorValue);
    }
    // Fine movement is measured from the anchor, not from the last value, so rounding errors don't
    // add up. With span 36, 19 px down is 3.6 dB coarse and 0.36 dB fine.
    const float value = fine ? anchorValue - (e.position.y - anchorY) / (travel / span) / fineDivisor
                             : valueAtMouse (e.position.y - grabOffset);
    requestValue (value);
}

void Fader::mouseUp (const juce::MouseEvent&)
{
    if (resetClick)
        resetClick = false;
    else
        endGesture();
}

// JUCE calls this after the second release, so the gesture of that press is already closed.
void Fader::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick != nullptr)
        onDoubleClick();
    else
        resetToDefault();
}

void Fader::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return;
    // Only the sign of deltaY counts, so a large delta still moves one step.
    const float step = wheel.deltaY > 0.0f ? 0.1f : -0.1f;
    beginGesture();
    requestValue (getPlainValue() + step);
    endGesture();
}

void Fader::paint (juce::Graphics& g)
{
    const float y = valueToY (getPlainValue());
    const float tl = trackX - (float) getX();
    // The cap is 34 px wide, so its left edge, where the marker line ends, lies 17 px left of its
    // centre.
    const float cl = capX - (float) getX() - 17.0f;
    const auto white = juce::Colours::white;
    const auto black = juce::Colours::black;

    // Marker line across the light column.
    g.setColour (black.withAlpha ((juce::uint8) 76));
    g.fillRect (tl, y + 0.9f, cl - tl, 1.2f);
    g.setColour (juce::Colour (0xff0e0c0a));
    g.fillRect (tl, y - 0.7f, cl - tl, 1.4f);
    g.setColour (juce::Colour (0x8cf4e6c4));
    g.fillRect (tl, y + 0.7f, cl - tl, 0.5f);
    g.setColour (juce::Colour (0xff8e1f1b));
    g.fillRoundedRectangle (tl - 1.0f, y - 1.4f, 4.0f, 2.8f, 1.0f);

    // Cap.
    juce::Path cap;
    cap.addRoundedRectangle (cl, y - 8.5f, 34.0f, 17.0f, 2.6f);
    qmfx::ui::drawPathShadow (g, cap, 1.6f, 2.4f, 3.5f, 0.75f);
    juce::ColourGradient body (juce::Colour (0xffb63a31), 0.0f, y - 8.5f, juce::Colour (0xff5e1310), 0.0f, y + 8.5f, false);
    body.addColour (0.45, juce::Colour (0xff8e1f1b));
    g.setGradientFill (body);
    g.fillPath (cap);

    g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8) 87), 0.0f, y - 7.5f, white.withAlpha ((juce::uint8) 0),
                                             0.0f, y - 0.34f, false));
    g.fillRoundedRectangle (cl + 1.2f, y - 7.5f, 31.6f, 7.82f, 2.0f);
    g.setColour (white.withAlpha ((juce::uint8) 102));
    g.drawLine (cl + 2.5f, y - 7.7f, cl + 31.5f, y - 7.7f, 0.8f);
    g.setColour (black.withAlpha ((juce::uint8) 140));
    g.drawRoundedRectangle (cl, y - 8.5f, 34.0f, 17.0f, 2.6f, 0.8f);

    // Two grip grooves, each a dark line with a light one below it.
    for (const float offset : { -4.6f, 4.6f })
    {
        g.setColour (black.withAlpha ((juce::uint8) 71));
        g.fillRect (cl + 4.0f, y + offset - 0.5f, 26.0f, 0.9f);
        g.setColour (white.withAlpha ((juce::uint8) 26));
        g.fillRect (cl + 4.0f, y + offset + 0.4f, 26.0f, 0.5f);
    }
    g.setColour (juce::Colour (0xffeadfc4));
    g.fillRect (cl + 2.0f, y - 0.8f, 30.0f, 1.6f);
}
} // namespace tirravel::ui

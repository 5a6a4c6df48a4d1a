/*
 * Maps drags and wheel movement to a position from 0 to 1, converts that to a snapped plain value,
 * and draws a scale that turns so the current value stands at the top. Both kinds of input end in
 * setValueFromUser, where an interceptor may take the value before the parameter attachment gets
 * it. A normal press opens a gesture that the release closes, while a reset press opens none and
 * makes the rest of that press inert. Painting redraws body and scale each time and lays the
 * cached cap over them.
 */
#include "effects/parrindel/ui/VernierKnob.h"

#include "effects/parrindel/ui/Knurl.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace parrindel::ui
{
namespace
{
constexpr juce::uint32 cream = 0xfff1e9d8;
constexpr float dragPixels = 300.0f, fineDragPixels = 2000.0f;
constexpr float sweepRadians = 300.0f * juce::MathConstants<float>::pi / 180.0f;

float wheelDelta (const juce::MouseWheelDetails& w)
{
    const float d = w.deltaY != 0.0f ? w.deltaY : w.deltaX;
    return w.isReversed ? -d : d;
}
} // namespace

VernierKnob::VernierKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                          float diameterIn, int logScaleIn)
    : qmfx::ui::ParamControl (parameter, valueBubble, anchor), diameter (diameterIn), logScale (logScaleIn)
{
}

float VernierKnob::snapped (float plain) const { return param.getNormalisableRange().snapToLegalValue (plain); }

float VernierKnob::proportion() const { return param.convertTo0to1 (snapped (value)); }

// With asPartOfGesture set, a gesture must already be open, as mouseDown arranges for drags. When
// the interceptor returns true, nothing is sent to this knob's own parameter, though a drag's
// gesture on it still opens and closes. An empty interceptor sends every value on.
void VernierKnob::setValueFromUser (float plainValue, bool asPartOfGesture)
{
    if (interceptValue != nullptr && interceptValue (plainValue))
        return;
    if (asPartOfGesture)
        attachment.setValueAsPartOfGesture (plainValue);
    else
        attachment.setValueAsCompleteGesture (plainValue);
}

// Limits the mouse to the round knob plus 2 px, so the component's corners do not react.
bool VernierKnob::hitTest (int x, int y)
{
    const float dx = (float) x - (float) getWidth() / 2.0f, dy = (float) y - (float) getHeight() / 2.0f;
    return std::sqrt (dx * dx + dy * dy) <= diameter / 2.0f + 2.0f;
}

void VernierKnob::mouseDown (const juce::MouseEvent& e)
{
    if (isResetClick (e.mods))
    {
        // This flag lasts until the release, so mouseDrag ignores the movement and mouseUp does
        // not end a gesture that was never begun.
        resetClick = true;
        resetToDefault();
    }
    else
    {
        resetClick = false;
        dragging = true;
        // The drag keeps its own unsnapped position. If it restarted from the snapped value on
        // each event, movements smaller than a parameter step would be lost.
        dragProportion = proportion();
        lastDragY = e.position.y;
        attachment.beginGesture();
    }
    showBubble();
}

void VernierKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (resetClick || ! dragging)
        return;
    const float pixels = e.mods.isShiftDown() ? fineDragPixels : dragPixels;
    // Moving up lowers y and so raises the position: 30 px up from 0.5 gives 0.6, or 0.515 with
    // shift. Each event adds only its own movement, so pressing shift midway causes no jump.
    // Limiting the running position also makes a reversal at either end act at once.
    dragProportion = juce::jlimit (0.0f, 1.0f, dragProportion - (e.position.y - lastDragY) / pixels);
    lastDragY = e.position.y;
    setValueFromUser (snapped (param.convertFrom0to1 (dragProportion)), true);
}

void VernierKnob::mouseUp (const juce::MouseEvent&)
{
    if (resetClick)
    {
        resetClick = false;
        return;
    }
    if (dragging)
        attachment.endGesture();
    dragging = false;
    showBubble();
}

void VernierKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double click with the reset modifiers has already reset the value in mouseDown, so it must
    // not run the double-click action as well.
    if (isResetClick (e.mods))
        return;
    if (onDoubleClick != nullptr)
        onDoubleClick();
}

void VernierKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    const float delta = wheelDelta (w);
    if (delta == 0.0f)
        return;
    // On the linear scale 1/300 of the travel is 0.1 of its 30 units; on the decade scale 0.01 is
    // a twentieth of a decade, about 12 percent. Shift makes either step five times smaller.
    float step = logScale != 0 ? 0.01f : 1.0f / 300.0f;
    if (e.mods.isShiftDown())
        step *= 0.2f;
    const float next = juce::jlimit (0.0f, 1.0f, proportion() + (delta > 0.0f ? step : -step));
    setValueFromUser (snapped (param.convertFrom0to1 (next)), false);
    hovered = true;
    showBubble();
}

// Draws the cap in unscaled units with a 3 px margin on each side, and the transform by s brings
// it to device pixels. The margin keeps the outer strokes from being cut off. The image does not
// depend on the value, so turning the knob does not require a new one.
void VernierKnob::renderCap (float s)
{
    capImageScale = s;
    const float a = 0.46f * diameter, rr = a / 2.0f, d = (a + 6.0f) / 2.0f;
    capImage = qmfx::ui::makeArtworkImage (a + 6.0f, a + 6.0f, s);
    juce::Graphics g (capImage);
    g.addTransform (juce::AffineTransform::scale (s));

    drawKnurl (g, { d, d }, 0.8f * rr, rr, 72, juce::Colour (0xffc8c6c0));

    const juce::Rectangle<float> dome (d - 0.78f * rr, d - 0.78f * rr, 1.56f * rr, 1.56f * rr);
    juce::ColourGradient domeFill (juce::Colour (0xfff5f4f0), d - 0.45f * rr, d - 0.5f * rr, juce::Colour (0xff6b6964), d + 0.55f * rr,
                                   d + 0.7f * rr, true);
    domeFill.addColour (0.45, juce::Colour (0xffc8c6c0));
    g.setGradientFill (domeFill);
    g.fillEllipse (dome);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.drawEllipse (dome, 0.8f);

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0xd9), d - 0.32f * rr, d - 0.38f * rr,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), d + 0.1f * rr, d - 0.38f * rr, true));
    g.fillEllipse (d - 0.74f * rr, d - 0.8f * rr, 0.84f * rr, 0.84f * rr);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.drawEllipse (d - rr, d - rr, 2.0f * rr, 2.0f * rr, 0.9f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    g.drawEllipse (d - 0.8f * rr, d - 0.8f * rr, 1.6f * rr, 1.6f * rr, 0.6f);
}

void VernierKnob::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f, r = diameter / 2.0f;
    const float s = qmfx::ui::devicePixelScale (g);
    const juce::Point<float> centre (cx, cy);

    juce::Path body;
    body.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    qmfx::ui::drawPathShadow (g, body, 2.5f, 4.5f, 7.0f, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2a29), cx - 0.6f * r, cy - 0.7f * r, juce::Colour (0xff0b0b0b),
                                             cx + 0.6f * r, cy + 0.8f * r, true));
    g.fillPath (body);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x38), cx - r, cy - r,
                                             juce::Colours::black.withAlpha ((juce::uint8) 0x99), cx + r, cy + r, false));
    g.strokePath (body, juce::PathStrokeType (1.6f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.drawEllipse (cx - r - 0.6f, cy - r - 0.6f, 2.0f * r + 1.2f, 2.0f * r + 1.2f, 0.8f);

    const auto major = juce::Colour (cream).withAlpha ((juce::uint8) (dimmed ? 102 : 242));
    const auto minor = juce::Colour (cream).withAlpha ((juce::uint8) (dimmed ? 71 : 158));
    const float p = proportion();
    const float outer = r - 3.0f;
    auto tick = [&] (float angle, float length, float width, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawLine ({ pointAt (centre, angle, outer), pointAt (centre, angle, outer - length) }, width);
    };
    // Each label is drawn as if at the top and rotated with the scale; the saved state restores
    // the transform before the next mark is drawn.
    auto label = [&] (float angle, const juce::String& text)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (angle, cx, cy));
        qmfx::ui::drawCentredText (g, text, cx, cy - (r - 20.0f), 10.5f, major, 0.02f);
    };

    if (logScale == 0)
    {
        for (int i = 0; i <= 30; ++i)
        {
            // A mark's angle is the current position minus the mark's own, so the mark equal to
            // the value lands at angle 0. Here 0 has position 1 and -30 has position 0: at p =
            // 0.5, -15 is at the top, 0 at -150 degrees and -30 at +150.
            const float a = (p - (float) (30 - i) / 30.0f) * sweepRadians;
            if (i % 5 == 0)
            {
                tick (a, 7.0f, 1.4f, major);
                label (a, i == 0 ? juce::String ("0") : "-" + juce::String (i));
            }
            else
            {
                tick (a, 4.0f, 0.9f, minor);
            }
        }
    }
    else
    {
        static const char* const labels[] { ".01", ".1", "1", "10", "100", "1K" };
        for (int i = 0; i <= 5; ++i)
        {
            const float a = (p - (float) i / 5.0f) * sweepRadians;
            tick (a, 7.0f, 1.4f, major);
            label (a, labels[i]);
            if (i < 5)
                for (int j = 2; j <= 9; ++j)
                {
                    // Minor marks sit at the logarithm of 2 to 9 within their decade. For i = 2,
                    // which starts at 1, j = 5 gives (0.699 + 2) / 5 = 0.54, the place of 5. The
                    // last label gets none, since they would lie beyond the scale's end.
                    const float aj = (p - (std::log10 ((float) j) + (float) i) / 5.0f) * sweepRadians;
                    tick (aj, j == 5 ? 5.0f : 3.5f, 0.8f, minor);
                }
        }
    }

    if (qmfx::ui::artworkNeedsRender (capImage, capImageScale, s))
        renderCap (s);
    // This must match the image size in renderCap, cap plus 6, or the cap would be stretched.
    const float side = 0.46f * diameter + 6.0f;
    // Images are drawn with the opacity of the current colour, so without this the cap would take
    // on the translucency of the last tick.
    g.setOpacity (1.0f);
    g.drawImage (capImage, { cx - side / 2.0f, cy - side / 2.0f, side, side });
}
} // namespace parrindel::ui

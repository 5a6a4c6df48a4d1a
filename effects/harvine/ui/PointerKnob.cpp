/*
 * Draws a pointer-shaped knob and handles the mouse for the two controls that use it. PointerKnob
 * turns a wheel notch into a plain value and sends it through beginLinkedGesture, setKnobValue and
 * endLinkedGesture, in that order, because the first records the start values and picks the
 * parameter the other two act on. With a link target, the edit goes to that parameter instead of
 * the knob's own. TypeSelector has two or four fixed positions, and its drags, clicks and wheel
 * moves all meet in setIndex.
 */
#include "effects/harvine/ui/PointerKnob.h"

#include "effects/harvine/ui/Style.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace harvine::ui
{
namespace
{
constexpr float degrees = 0.017453292f;

// The outline is drawn for a knob 100 units across with the pivot at the origin and the tip near y
// = -48. Scaling and rotation must precede the translation, or the pointer would swing round the
// component's corner. Angle 0 points straight up and positive angles turn clockwise.
juce::Path pointerPath (float cx, float cy, float s, float angle)
{
    juce::Path p;
    p.startNewSubPath (-17.0f, 18.0f);
    p.cubicTo (-19.0f, 4.0f, -10.0f, -26.0f, -5.0f, -45.0f);
    p.quadraticTo (0.0f, -51.0f, 5.0f, -45.0f);
    p.cubicTo (10.0f, -26.0f, 19.0f, 4.0f, 17.0f, 18.0f);
    p.cubicTo (15.0f, 29.0f, -15.0f, 29.0f, -17.0f, 18.0f);
    p.closeSubPath();
    p.applyTransform (juce::AffineTransform::scale (s).rotated (angle).translated (cx, cy));
    return p;
}

juce::Colour withAlphaByte (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}
} // namespace

// Paints back to front: the common shadow, the cap, the pointer's shadow on the cap, the pointer,
// then its index line. All sizes derive from d, so one routine serves every knob size.
void drawPointerKnob (juce::Graphics& g, float cx, float cy, float d, float angle)
{
    const float s = d / 100.0f, r = 36.0f * s, m = 50.0f * s;
    const auto white = juce::Colours::white, black = juce::Colours::black;

    juce::Path cap;
    cap.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
    const auto pointer = pointerPath (cx, cy, s, angle);

    // Cap and pointer are joined to cast one shadow; two separate shadows would darken where they
    // overlap.
    juce::Path both (cap);
    both.addPath (pointer);
    qmfx::ui::drawPathShadow (g, both, 0.06f * d, 0.09f * d, 0.07f * d + 1.0f, 0.62f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3e43), cx - r, cy - 1.1f * r, juce::Colour (0xff070708), cx + 0.9f * r, cy + r, false));
    g.fillPath (cap);
    {
        // The clip confines the highlight and the pointer's shadow to the cap. The saved state
        // ends with this block, so the rim and the pointer, which reaches past the cap, are drawn
        // unclipped.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (cap);
        g.setGradientFill (juce::ColourGradient (withAlphaByte (white, 0x21), cx - 0.6f * r, cy - 0.65f * r, withAlphaByte (white, 0), cx + 0.1f * r,
                                                 cy + 0.1f * r, true));
        g.fillPath (cap);
        g.setColour (withAlphaByte (black, 0x42));
        g.fillPath (pointer, juce::AffineTransform::translation (0.06f * d, 0.075f * d));
        g.setColour (withAlphaByte (black, 0x66));
        g.fillPath (pointer, juce::AffineTransform::translation (0.03f * d, 0.04f * d));
    }
    g.setGradientFill (juce::ColourGradient (withAlphaByte (white, 0x42), cx - r, cy - r, withAlphaByte (black, 0x80), cx + r, cy + r, false));
    g.strokePath (cap, juce::PathStrokeType (0.8f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4e5258), cx - 0.7f * m, cy - 0.8f * m, juce::Colour (0xff09090a), cx + 0.6f * m,
                                             cy + 0.7f * m, false));
    g.fillPath (pointer);
    {
        juce::Graphics::ScopedSaveState save (g);
        // Clipped to the pointer, only the inner half of the wide stroke shows, which gives a
        // bevelled edge.
        g.reduceClipRegion (pointer);
        g.setGradientFill (juce::ColourGradient (withAlphaByte (white, 0x6b), cx - 0.55f * m, cy - 0.6f * m, withAlphaByte (black, 0x9e), cx + 0.45f * m,
                                                 cy + 0.5f * m, false));
        g.strokePath (pointer, juce::PathStrokeType (0.075f * d, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        g.setGradientFill (juce::ColourGradient (withAlphaByte (white, 0x33), cx - 0.3f * m, cy - 0.42f * m, withAlphaByte (white, 0), cx + 0.12f * m,
                                                 cy + 0.05f * m, true));
        g.fillEllipse (cx - m, cy - m, 2 * m, 2 * m);
    }
    g.setGradientFill (juce::ColourGradient (withAlphaByte (white, 0x5c), cx - 0.6f * m, cy - 0.6f * m, withAlphaByte (black, 0x8c), cx + 0.6f * m,
                                             cy + 0.6f * m, false));
    g.strokePath (pointer, juce::PathStrokeType (0.8f));

    const float sa = std::sin (angle), ca = std::cos (angle);
    // Runs from 6 to 45 units out along the pointer; cosine is subtracted because y grows
    // downwards. With d = 50 and angle 0 the line goes from 3 to 22.5 above the centre.
    const juce::Line<float> line (cx + 6 * s * sa, cy - 6 * s * ca, cx + 45 * s * sa, cy - 45 * s * ca);
    // The minimum of 1.2 applies below a diameter of about 35, so the line stays visible on small
    // knobs such as the type selector's.
    const float w = std::max (0.034f * d, 1.2f);
    g.setColour (withAlphaByte (black, 0x8c));
    g.drawLine (line.getStartX() + 0.35f, line.getStartY() + 0.45f, line.getEndX() + 0.35f, line.getEndY() + 0.45f, w + 0.5f);
    g.setColour (juce::Colour (0xfff2f1ec));
    g.drawLine (line, w);
}

//==============================================================================
PointerKnob::PointerKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, float diameterIn, float wheelStepIn)
    : DoubleClickAction (parameter, valueBubble, juce::Point<float>()), diameter (diameterIn), wheelStep (wheelStepIn)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void PointerKnob::mouseDown (const juce::MouseEvent& e)
{
    // The touch comes first, also before a reset: the editor selects the band and field.
    if (onTouch)
        onTouch();
    DoubleClickAction::mouseDown (e);
}

void PointerKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float d = qmfx::ui::wheelDelta (wheel);
    if (d == 0.0f)
        return;
    if (onTouch)
        onTouch();

    const float dir = d > 0.0f ? 1.0f : -1.0f;
    const auto& range = param.getNormalisableRange();
    float next;
    // A positive wheelStep is in plain units and shift makes it a tenth. Otherwise the notch moves
    // 0.5 % of the knob's travel, or 0.1 % with shift, and the new position is converted back to a
    // plain value.
    if (wheelStep > 0.0f)
        next = value + wheelStep * dir * (e.mods.isShiftDown() ? 0.1f : 1.0f);
    else
        next = plainValueOf (normalisedValue() + dir * (e.mods.isShiftDown() ? 0.001f : 0.005f));

    // Each notch is a gesture of its own. The value is limited to the range before snapping.
    beginLinkedGesture();
    setKnobValue (range.snapToLegalValue (juce::jlimit (range.start, range.end, next)));
    endLinkedGesture();
}

bool PointerKnob::hitTest (int x, int y)
{
    // Only a circle slightly larger than the knob takes the mouse, so the corners of the square
    // bounds stay free. A 52 unit knob answers within a radius of 28.
    return qmfx::ui::withinRadiusOfCentre (*this, x, y, diameter / 2 + 2);
}

float PointerKnob::angle() const
{
    // The travel is 270 degrees centred on upright: 0 gives -135 degrees, 0.5 points up and 1
    // gives +135.
    return normalisedValue() * 4.712389f - 2.3561945f;
}

void PointerKnob::paint (juce::Graphics& g)
{
    drawPointerKnob (g, (float) getWidth() / 2, (float) getHeight() / 2, diameter, angle());
}

// The link target is asked for once and kept until the gesture ends, so switching link midway
// cannot open a gesture on one parameter and close it on another.
void PointerKnob::beginLinkedGesture()
{
    gestureStart = value;
    linkedParam = linkTarget ? linkTarget() : nullptr;
    if (linkedParam != nullptr)
    {
        linkedStart = harvine::ui::plainValueOf (*linkedParam);
        linkedParam->beginChangeGesture();
    }
    else
    {
        attachment.beginGesture();
    }
}

void PointerKnob::setKnobValue (float v)
{
    if (linkedParam == nullptr)
    {
        attachment.setValueAsPartOfGesture (v);
        return;
    }
    // Both forms work from the start values, so rounding does not build up over a gesture. As a
    // ratio, moving from 1000 to 1100 takes a linked 500 to 550; as a difference, moving from 2 to
    // 3 takes a linked -1 to 0. The lower bound avoids a division by zero.
    const float t = ratioLink ? v / std::max (gestureStart, 0.000001f) * linkedStart : v - gestureStart + linkedStart;
    const auto& range = linkedParam->getNormalisableRange();
    // Limited and snapped by the linked parameter's own range, since the offset can carry the
    // result past its ends.
    linkedParam->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (juce::jlimit (range.start, range.end, t))));
}

void PointerKnob::endLinkedGesture()
{
    if (linkedParam != nullptr)
        linkedParam->endChangeGesture();
    else
        attachment.endGesture();
    linkedParam = nullptr;
}

//==============================================================================
TypeSelector::TypeSelector (juce::RangedAudioParameter& typeParameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, int bandIn)
    : ParamControl (typeParameter, valueBubble, anchor), band (bandIn)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

int TypeSelector::count() const noexcept
{
    // The first and last bands have four types and the others two. The positions, the limits and
    // the wrap on a click all depend on this count.
    return band == 0 || band == 5 ? 4 : 2;
}

int TypeSelector::currentIndex() const
{
    // The parameter holds the choice as a float, so it is rounded, then limited to an index that
    // has a position.
    return juce::jlimit (0, count() - 1, (int) std::lround (value));
}

float TypeSelector::positionAngle (int index) const
{
    static constexpr float four[] { -80.0f, -27.0f, 27.0f, 80.0f };
    const int i = juce::jlimit (0, count() - 1, index);
    return (count() == 4 ? four[i] : (i == 0 ? -42.0f : 42.0f)) * degrees;
}

// The index is limited here, so drags and wheel moves stop at the ends. With partOfGesture the
// caller must already have a gesture open; without it the change forms a complete one. An
// unchanged index sends nothing.
void TypeSelector::setIndex (int index, bool partOfGesture)
{
    const int i = juce::jlimit (0, count() - 1, index);
    if (i == currentIndex())
        return;
    if (partOfGesture)
        attachment.setValueAsPartOfGesture ((float) i);
    else
        attachment.setValueAsCompleteGesture ((float) i);
}

void TypeSelector::mouseDown (const juce::MouseEvent& e)
{
    if (onTouch)
        onTouch();
    dragStartY = e.position.y;
    dragStartIndex = currentIndex();
    moved = false;
    dragging = true;
    // Stays open until mouseUp, so that all changes of one press belong to a single gesture.
    attachment.beginGesture();
    showBubble();
}

void TypeSelector::mouseDrag (const juce::MouseEvent& e)
{
    // One position per 22 units, with upward movement counting as positive. Rounding makes the
    // first step fall at 11 units.
    const int steps = (int) std::round ((e.position.y - dragStartY) / -22.0f);
    if (steps != 0)
        moved = true;
    // The drag moves from where the press started, so a drag back to the start undoes it.
    if (moved)
        setIndex (dragStartIndex + steps, true);
}

void TypeSelector::mouseUp (const juce::MouseEvent& e)
{
    // A press without a drag picks the nearest position mark less than 9 units away. Elsewhere it
    // moves to the next type and wraps, so with four types index 3 goes to 0.
    if (! moved)
    {
        const float r = count() == 4 ? 25.0f : 23.0f;
        const float cx = (float) getWidth() / 2, cy = (float) getHeight() / 2;
        int chosen = -1;
        float best = 9.0f;
        for (int i = 0; i < count(); ++i)
        {
            const float a = positionAngle (i);
            const float dist = e.position.getDistanceFrom ({ cx + r * std::sin (a), cy - r * std::cos (a) });
            if (dist < best)
            {
                best = dist;
                chosen = i;
            }
        }
        setIndex (chosen >= 0 ? chosen : (currentIndex() + 1) % count(), true);
    }
    attachment.endGesture();
    dragging = false;
    showBubble();
}

void TypeSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float d = qmfx::ui::wheelDelta (wheel);
    if (d == 0.0f)
        return;
    if (onTouch)
        onTouch();
    // No press is open during a wheel move, so each notch is sent as a complete gesture.
    setIndex (currentIndex() + (d > 0.0f ? 1 : -1), false);
}

void TypeSelector::paint (juce::Graphics& g)
{
    drawPointerKnob (g, (float) getWidth() / 2, (float) getHeight() / 2, 24.0f, positionAngle (currentIndex()));
}
} // namespace harvine::ui

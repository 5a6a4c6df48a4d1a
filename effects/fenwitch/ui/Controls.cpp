/*
 * Turns mouse input into parameter changes and paints each control from its current value. A wheel
 * step is one complete gesture, while a PointerKnob drag opens a gesture on press, sets values
 * inside it and closes it on release. PointerKnob maps its positions through the range's 0..1 form
 * and IvoryKnob's wheel works in plain units; both snap to a legal value. IvoryKnob keeps its body
 * as an image and draws the indicator line afresh on top.
 */
#include "effects/fenwitch/ui/Controls.h"

#include "effects/fenwitch/ui/ControlDrawing.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/ToggleClick.h"
#include "framework/ui/ValueBubble.h"

#include <cmath>

namespace fenwitch::ui
{
namespace
{
using juce::Colour;

float plainFromNormalised (const juce::RangedAudioParameter& p, float normalised)
{
    const auto& range = p.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

float normalisedOf (const juce::RangedAudioParameter& p, float plain)
{
    const auto& range = p.getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (plain));
}

// Halves go away from zero, so dragging up and dragging down change position at the same distance:
// 0.5 gives 1 and -0.5 gives -1.
int roundHalfAway (float v) noexcept { return (int) std::round (v); }

float pixelScaleOf (juce::Graphics& g) { return juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor()); }
} // namespace

bool withinRadiusOfCentre (const juce::Component& c, int x, int y, float radius) noexcept
{
    const float dx = (float) x - (float) c.getWidth() / 2.0f, dy = (float) y - (float) c.getHeight() / 2.0f;
    return dx * dx + dy * dy <= radius * radius;
}

// macOS turns a shift-wheel into horizontal movement, so without deltaX the fine step in
// IvoryKnob, which needs shift, would see 0. The callers in this file use only the sign, never the
// amount.
float wheelDelta (const juce::MouseWheelDetails& wheel) noexcept
{
    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    return wheel.isReversed ? -delta : delta;
}

// ---------------------------------------------------------------------------------------------
FadeButton::FadeButton (juce::RangedAudioParameter& p, qmfx::ui::ValueBubble& b, juce::Point<float> anchor) : ParamControl (p, b, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

FadeButton::~FadeButton() = default;

// While the parameter is off, the flag last given to setLamp decides: if still fading, onReset
// runs and the parameter is left alone; otherwise the click turns it on. With no onReset set, a
// click during the climb starts a new fade out.
void FadeButton::mouseDown (const juce::MouseEvent&)
{
    if (value > 0.5f)
        setValueAsCompleteGesture (0.0f);
    else if (fading && onReset != nullptr)
        onReset();
    else
        setValueAsCompleteGesture (1.0f);
}

void FadeButton::setLamp (float level, bool isFading)
{
    // Compares with the last level taken, not the last one given, so a slow drift still adds up:
    // from 0.50, a level of 0.505 is dropped and 0.512 is taken.
    if (std::abs (level - lamp) > 0.01f || isFading != fading)
    {
        lamp = level;
        fading = isFading;
        repaint();
    }
}

void FadeButton::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    juce::Path bezel;
    bezel.addRoundedRectangle (cx - 25, cy - 20, 50, 40, 6);
    qmfx::ui::drawPathShadow (g, bezel, 2, 3, 4, 0.75f);
    g.setGradientFill (metalGradient (cx - 25, cy - 20, cx + 25, cy + 20));
    g.fillPath (bezel);
    g.setColour (Colour (0xff000000).withAlpha ((juce::uint8) 140));
    g.strokePath (bezel, juce::PathStrokeType (0.8f));

    juce::Path well;
    well.addRoundedRectangle (cx - 21, cy - 16, 42, 32, 4);
    g.setColour (Colour (0xff070807));
    g.fillPath (well);
    if (lamp > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (Colour (amber).withAlpha ((juce::uint8) juce::roundToInt (lamp * 0.5f * 255)), cx, cy,
                                                 Colour (amber).withAlpha ((juce::uint8) 0), cx + 23.56f, cy, true));
        g.fillPath (well);
    }

    const bool on = value > 0.5f;
    const float top = cy - 13 + (on ? 1.2f : 0.0f);
    juce::Path cap;
    cap.addRoundedRectangle (cx - 18, top, 36, 26, 3);
    const auto upper = Colour (0xff6b4514).interpolatedWith (Colour (0xffffe9a8), lamp);
    const auto lower = Colour (0xff221405).interpolatedWith (Colour (0xffff9418), lamp);
    g.setGradientFill (juce::ColourGradient (upper, cx - 7.6f, top, lower, cx + 7.6f, top + 26, false));
    g.fillPath (cap);
    if (lamp > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (Colour (0xffffffff).withAlpha ((juce::uint8) juce::roundToInt (lamp * 0.55f * 255)), cx, top + 13,
                                                 Colour (0x00ffffff), cx + 17.1f, top + 13, true));
        g.fillPath (cap);
    }
    g.setColour (Colour (0xffffffff).withAlpha ((juce::uint8) juce::roundToInt (255 * (on ? 0.25f : 0.5f))));
    g.drawLine (cx - 15, top + 1, cx + 15, top + 1, 1.0f);
    if (on)
    {
        juce::Path inner;
        inner.addRoundedRectangle (cx - 18, top, 36, 5, 3);
        g.setGradientFill (juce::ColourGradient (Colour (0x59000000), cx, top, Colour (0x00000000), cx, top + 5, false));
        g.fillPath (inner);
    }
    g.setColour (Colour (0xff000000).withAlpha ((juce::uint8) 178));
    g.strokePath (cap, juce::PathStrokeType (0.9f));
}

// ---------------------------------------------------------------------------------------------
PowerSwitch::PowerSwitch (juce::RangedAudioParameter& p, qmfx::ui::ValueBubble& b, juce::Point<float> anchor) : ParamControl (p, b, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PowerSwitch::~PowerSwitch() = default;

void PowerSwitch::mouseDown (const juce::MouseEvent&)
{
    qmfx::ui::toggleClick (*this);
}

void PowerSwitch::paint (juce::Graphics& g)
{
    const bool on = value > 0.5f;
    // The positions are fixed, not taken from the component's size: the lamp's glow reaches x = 78
    // + 2.6 x 8.5 = 100.1, and the lever's ball about 21 from its pivot.
    drawLeverBase (g, 30, 40, 1.25f);
    drawLever (g, 30, 40, on ? 0.0f : juce::MathConstants<float>::pi, 26, 1.25f);
    drawLamp (g, 78, 40, 8.5f, on ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------------------------------------
ChromeLever::ChromeLever (juce::RangedAudioParameter& p, qmfx::ui::ValueBubble& b, juce::Point<float> anchor, float onValueIn, float sizeIn)
    : qmfx::ui::ChromeLever (p, b, anchor, onValueIn, ClickBubble::none), size (sizeIn)
{
}

ChromeLever::~ChromeLever() = default;

void ChromeLever::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    drawLeverBase (g, cx, cy, size);
    drawLever (g, cx, cy, isUp() ? 0.0f : juce::MathConstants<float>::pi, 24 * size, size);
}

// ---------------------------------------------------------------------------------------------
PointerKnob::PointerKnob (juce::RangedAudioParameter& p, qmfx::ui::ValueBubble& b, juce::Point<float> anchor, int positionsIn)
    : ParamControl (p, b, anchor), positions (juce::jmax (2, positionsIn))
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

PointerKnob::~PointerKnob() = default;

// Positions are spread evenly over the sweep, and the count must be 2 or more. Six positions give
// steps of 50 degrees from -125 to 125; three give -60, 0 and 60.
float PointerKnob::angleOf (int index, int count) noexcept
{
    const float f = count > 3 ? 2.1817f : 1.0472f;
    return (2.0f * f / (float) (count - 1)) * (float) index - f;
}

int PointerKnob::currentIndex() const noexcept
{
    // Rounding finds the nearest position for a value between two: normalised 0.4 with six
    // positions gives 5 x 0.4 = 2. The constructor holds positions at 2 or more, so the divisions
    // by positions - 1 elsewhere stay defined.
    return juce::jlimit (0, positions - 1, roundHalfAway ((float) (positions - 1) * normalisedOf (param, value)));
}

float PointerKnob::valueOfPosition (int index) const
{
    return plainFromNormalised (param, (float) index / (float) (positions - 1));
}

// Sends a value inside an open gesture, so it belongs between mouseDown's beginGesture and
// mouseUp's endGesture; the wheel has no such pair and uses setValueAsCompleteGesture.
void PointerKnob::setIndex (int index)
{
    attachment.setValueAsPartOfGesture (valueOfPosition (juce::jlimit (0, positions - 1, index)));
}

void PointerKnob::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    // The drag counts from this index, not from the current one, so stepping to whole positions
    // doesn't lose the pixels left over.
    startIndex = currentIndex();
    dragAccum = 0.0f;
    lastY = e.position.y;
    attachment.beginGesture();
    showBubble();
}

void PointerKnob::mouseDrag (const juce::MouseEvent& e)
{
    dragAccum += lastY - e.position.y;
    lastY = e.position.y;
    // Six positions give 160 / 5 = 32 px a step, with the change at half a step: 16 px up moves
    // one position, 48 px two. dragAccum isn't limited, so distance dragged past an end has to be
    // dragged back before the knob turns again.
    const int index = juce::jlimit (0, positions - 1, startIndex + roundHalfAway (dragAccum / (160.0f / (float) (positions - 1))));
    setIndex (index);
}

void PointerKnob::mouseUp (const juce::MouseEvent&)
{
    attachment.endGesture();
    dragging = false;
    showBubble();
}

void PointerKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    resetToDefault();
}

void PointerKnob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float delta = wheelDelta (wheel);
    if (delta == 0.0f)
        return;
    setValueAsCompleteGesture (valueOfPosition (juce::jlimit (0, positions - 1, currentIndex() + (delta > 0 ? 1 : -1))));
    hovered = true;
    showBubble();
}

bool PointerKnob::hitTest (int x, int y)
{
    return withinRadiusOfCentre (*this, x, y, 33.0f);
}

void PointerKnob::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    const float angle = angleOf (currentIndex(), positions);

    // 0.6451613 is 29 / 44.95, the cosine of the angle at which a line from the tip touches the
    // circle of radius 29, so the straight sides run smoothly into the arc. Changing either radius
    // means changing this number.
    const float h = std::acos (0.6451613f);
    juce::Path body;
    body.startNewSubPath (0, -44.95f);
    body.lineTo (29 * std::sin (h), -29 * std::cos (h));
    body.addCentredArc (0, 0, 29, 29, 0, h, juce::MathConstants<float>::twoPi - h, false);
    body.closeSubPath();
    body = body.createPathWithRoundedCorners (3.5f);
    // The shape is built around the origin, pointing up, so the rotation has to come before the
    // translation to turn it about its own centre. The fills below use unrotated coordinates,
    // which keeps the light in place as the knob turns.
    body.applyTransform (juce::AffineTransform::rotation (angle).translated (cx, cy));

    qmfx::ui::drawPathShadow (g, body, 3, 5, 7, 0.85f);
    juce::ColourGradient fill (Colour (0xff4a4d4e), cx - 29, cy - 29, Colour (0xff0d0e0e), cx + 15.95f, cy + 15.95f, false);
    fill.addColour (0.35, Colour (0xff26292a));
    g.setGradientFill (fill);
    g.fillPath (body);
    {
        // The clip ends with this block; the outline below is centred on the body's edge and would
        // lose its outer half under it.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (body);
        g.setGradientFill (juce::ColourGradient (Colour (0x3dffffff), cx - 12.18f, cy - 13.92f, Colour (0x00ffffff), cx - 12.18f + 21.75f,
                                                 cy - 13.92f, true));
        g.fillRect (getLocalBounds());
    }
    g.setColour (Colour (0xff000000).withAlpha ((juce::uint8) 217));
    g.strokePath (body, juce::PathStrokeType (1.0f));
    g.setColour (Colour (0xff000000).withAlpha ((juce::uint8) 140));
    g.drawEllipse (cx - 18.56f, cy - 18.56f, 37.12f, 37.12f, 1.3f);
    juce::Path ringHighlight;
    ringHighlight.addCentredArc (cx, cy, 17.56f, 17.56f, 0, -2.4f, -0.4f, true);
    g.setColour (Colour (0xffffffff).withAlpha ((juce::uint8) 41));
    g.strokePath (ringHighlight, juce::PathStrokeType (0.9f));

    juce::Path pointer;
    pointer.startNewSubPath (polar (cx, cy, 4.64f, angle));
    pointer.lineTo (polar (cx, cy, 38.45f, angle));
    g.setColour (Colour (cream));
    g.strokePath (pointer, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// ---------------------------------------------------------------------------------------------
IvoryKnob::IvoryKnob (juce::RangedAudioParameter& p, qmfx::ui::ValueBubble& b, juce::Point<float> anchor, float diameterIn, float wheelStepIn)
    : VerticalDrag (p, b, anchor), diameter (diameterIn), wheelStep (wheelStepIn)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

IvoryKnob::~IvoryKnob() = default;

void IvoryKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (valueEntry != nullptr)
        openValueEntry();
}

// Callable directly, hence its own null check: with no entry attached it only clears the flags and
// hides the bubble.
void IvoryKnob::openValueEntry()
{
    hovered = false;
    dragging = false;
    bubble.hideFor (this);
    if (valueEntry != nullptr)
        valueEntry->showFor (param, bubbleAnchor, 64.0f, 20.0f);
}

void IvoryKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float delta = wheelDelta (wheel);
    if (delta == 0.0f)
        return;
    // The step is in plain units: a wheelStep of 0.5 moves 0.5, or 0.05 with shift. Snapping comes
    // last, so a step under half the range's interval lands back on the old value.
    const float step = wheelStep * (e.mods.isShiftDown() ? 0.1f : 1.0f);
    const auto& range = param.getNormalisableRange();
    const float next = juce::jlimit (range.start, range.end, value + (delta > 0 ? step : -step));
    setValueAsCompleteGesture (range.snapToLegalValue (next));
    hovered = true;
    showBubble();
}

bool IvoryKnob::hitTest (int x, int y)
{
    return withinRadiusOfCentre (*this, x, y, diameter / 2.0f + 2.0f);
}

void IvoryKnob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight(), cx = w / 2.0f, cy = h / 2.0f;
    const float pixelScale = pixelScaleOf (g);
    // The skirt has hundreds of points and a shadow, so the body is painted again only when this
    // check asks for it. The check gets the image and the two scales; neither the size nor the
    // diameter is passed to it.
    if (qmfx::ui::artworkNeedsRender (bodyImage, bodyScale, pixelScale))
    {
        bodyScale = pixelScale;
        bodyImage = qmfx::ui::makeArtworkImage (w, h, pixelScale);
        juce::Graphics ig (bodyImage);
        ig.addTransform (juce::AffineTransform::scale (pixelScale));
        drawKnobBody (ig, cx, cy, diameter);
    }
    g.drawImage (bodyImage, juce::Rectangle<float> (0, 0, w, h));

    // A sweep of 300 degrees: 0 gives -150 degrees, 0.5 points straight up and 1 gives 150.
    const float a = normalisedValue() * 5.236f - 2.618f;
    const float r = diameter / 2.0f;
    const auto inner = polar (cx, cy, 0.18f * r, a), outer = polar (cx, cy, 0.93f * r, a);
    const float width = diameter > 60.0f ? 2.8f : 2.0f;
    // Painted first and shifted down and right, so a light edge shows beside the dark line that
    // goes on top and the mark looks engraved.
    g.setColour (Colour (0xffffffff).withAlpha ((juce::uint8) 89));
    g.drawLine (inner.x + 0.5f, inner.y + 0.6f, outer.x + 0.5f, outer.y + 0.6f, width);
    juce::Path indicator;
    indicator.startNewSubPath (inner);
    indicator.lineTo (outer);
    g.setColour (Colour (0xff121110));
    g.strokePath (indicator, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace fenwitch::ui

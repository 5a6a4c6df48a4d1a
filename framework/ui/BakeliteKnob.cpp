/*
 * Turns drags and wheel steps into parameter changes. Input moves a travel position from 0 to 1,
 * which a mapping around centreValue turns into a normalised value and the parameter's range into
 * a legal plain one. A drag is one gesture held from press to release, while a wheel event is a
 * complete gesture. Painting puts a live pointer over a cached body.
 */
#include "framework/ui/BakeliteKnob.h"

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ChromeDrawing.h"
#include "framework/ui/KnobTravel.h"
#include "framework/ui/DrawingHelpers.h"

namespace qmfx::ui
{
namespace
{
constexpr float dragPixels = 240.0f;     // a 240 px drag sweeps the whole travel
constexpr float fineDragPixels = 1200.0f; // with shift
constexpr float wheelStep = 0.02f;       // fifty notches end to end
constexpr float fineWheelStep = 0.004f;
} // namespace

BakeliteKnob::BakeliteKnob (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble,
                            juce::Point<float> anchor, float knobDiameter, float centre)
    : ParamControl (parameter, valueBubble, anchor),
      diameter (knobDiameter),
      centreValue (centre)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

BakeliteKnob::~BakeliteKnob() = default;

float BakeliteKnob::currentNormalisedValue() const
{
    // Snapping first makes the pointer and the start of a drag agree with a value the parameter
    // can really take.
    const auto& range = param.getNormalisableRange();
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (value)));
}

float BakeliteKnob::plainValueForTravel (float t) const
{
    const float v = juce::jlimit (0.0f, 1.0f, travelToValue (centreValue, t));
    const auto& range = param.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (v));
}

void BakeliteKnob::mouseDown (const juce::MouseEvent& e)
{
    if (isResetClick (e.mods))
    {
        // A reset press: the default goes out at once and the rest of the press is ignored.
        resetPending = true;
        resetToDefault();
        return;
    }

    resetPending = false;
    dragging = true;
    // Travel is read from the parameter once per press and then accumulated unsnapped, so small
    // movements on a stepped parameter add up instead of being lost to rounding.
    travel = valueToTravel (centreValue, currentNormalisedValue());
    lastDragY = e.position.y;
    attachment.beginGesture();
    showBubble();
}

void BakeliteKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (resetPending || ! dragging)
        return;

    // Measured from the previous event, so pressing shift mid-drag changes the speed without a
    // jump. Moving up 24 px adds 0.1 of travel, or 0.02 with shift.
    const float delta = (lastDragY - e.position.y) / (e.mods.isShiftDown() ? fineDragPixels : dragPixels);
    lastDragY = e.position.y;
    // Clamping the stored travel makes a drag that overshot an end respond as soon as it reverses.
    travel = juce::jlimit (0.0f, 1.0f, travel + delta);
    attachment.setValueAsPartOfGesture (plainValueForTravel (travel));
    showBubble();
}

void BakeliteKnob::mouseUp (const juce::MouseEvent&)
{
    // A reset press opens no gesture here, so there is none to close.
    if (dragging)
        attachment.endGesture();
    dragging = false;
    resetPending = false;
    showBubble();
}

void BakeliteKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isResetClick (e.mods) && onDoubleClick)
        onDoubleClick();
}

void BakeliteKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float step = e.mods.isShiftDown() ? fineWheelStep : wheelStep;
    const float direction = wheel.deltaY > 0.0f ? 1.0f : -1.0f;
    const float t = juce::jlimit (0.0f, 1.0f, valueToTravel (centreValue, currentNormalisedValue()) + step * direction);
    setValueAsCompleteGesture (plainValueForTravel (t));
    showBubble();
}

bool BakeliteKnob::hitTest (int x, int y)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    // Accepts a disc with a 2 px margin, so the component's corners do not take clicks: a diameter
    // of 60 reaches 32 px from the centre.
    return centre.getDistanceFrom ({ (float) x, (float) y }) <= diameter / 2.0f + 2.0f;
}

void BakeliteKnob::resized()
{
    // The body is drawn at the component's centre: a new size needs a new picture.
    bodyArtwork.invalidate();
}

void BakeliteKnob::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    bodyArtwork.draw (g, (float) getWidth(), (float) getHeight(), [this, centre] (juce::Graphics& body, float)
                      { drawKnobBody (body, centre.x, centre.y, diameter, juce::Colour (chromePalette::knobBody)); });

    // Drawn on every paint and kept out of the cached picture, so a value change needs no new body
    // render.
    drawKnobPointer (g, centre.x, centre.y, diameter,
                     travelToAngle (valueToTravel (centreValue, currentNormalisedValue())));
}
} // namespace qmfx::ui

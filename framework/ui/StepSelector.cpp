/*
 * Turns clicks, drags and wheel events into whole positions of a parameter and paints a bar
 * pointing at the current one. Drags and the wheel go through selectIndex, which clamps; a plain
 * click works out a wrapped position and sends it directly. `dragging` and `stepped` carry the
 * state from press to release and decide whether the release counts as a click.
 */
#include "framework/ui/StepSelector.h"

#include "framework/ui/ChromeDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace qmfx::ui
{
namespace
{
constexpr float pixelsPerStep = 14.0f;


void strokeLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float thickness)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    g.strokePath (p, juce::PathStrokeType (thickness));
}
} // namespace

StepSelector::StepSelector (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble,
                            juce::Point<float> anchor, int steps, float selectorDiameter, float sweep)
    : ParamControl (parameter, valueBubble, anchor),
      // At least one position, so the index arithmetic below never divides by zero.
      stepCount (juce::jmax (1, steps)),
      diameter (selectorDiameter),
      halfSweep (sweep)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

StepSelector::~StepSelector() = default;

int StepSelector::currentIndex() const
{
    return juce::jlimit (0, stepCount - 1, (int) std::round (value));
}

void StepSelector::selectIndex (int index)
{
    const int target = juce::jlimit (0, stepCount - 1, index);
    // Repeated drag events within one position therefore send no further gestures.
    if (target != currentIndex())
        setValueAsCompleteGesture ((float) target);
}

float StepSelector::angleForIndex (int index) const
{
    return angleFor (index, stepCount, halfSweep);
}

float StepSelector::angleFor (int index, int steps, float sweep) noexcept
{
    if (steps <= 1)
        return 0.0f;
    // Five steps with a sweep of 2.4 give -2.4, -1.2, 0, 1.2 and 2.4. The early return for a
    // single step avoids dividing by zero.
    return sweep * 2.0f * (float) index / (float) (steps - 1) - sweep;
}

void StepSelector::mouseDown (const juce::MouseEvent& e)
{
    if (isResetClick (e.mods))
    {
        resetToDefault();
        return;
    }

    dragStartY = e.position.y;
    dragStartIndex = currentIndex();
    stepped = false;
    dragging = true;
    showBubble();
}

void StepSelector::mouseDrag (const juce::MouseEvent& e)
{
    // A reset press opened no drag; its drag must not step from a stale start point.
    if (! dragging)
        return;

    // Counts from the press point and truncates towards zero: 13 px up gives 0, 14 gives 1, and 20
    // px down gives -1.
    const int n = (int) ((dragStartY - e.position.y) / pixelsPerStep);
    if (n != 0)
        stepped = true;
    // Once set, `stepped` stays set, so dragging back to the start restores the first position and
    // the release does not act as a click.
    if (stepped)
        selectIndex (dragStartIndex + n);
    showBubble();
}

void StepSelector::mouseUp (const juce::MouseEvent& e)
{
    if (dragging && ! stepped && ! isResetClick (e.mods))
    {
        const int i = currentIndex();
        // Adding stepCount keeps the remainder from going negative: with four positions, shift at
        // 0 gives (0 - 1 + 4) % 4 = 3.
        const int next = e.mods.isShiftDown() ? (i - 1 + stepCount) % stepCount : (i + 1) % stepCount;
        setValueAsCompleteGesture ((float) next);
    }
    dragging = false;
    showBubble();
}

void StepSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Only the sign of deltaY counts, so one event moves one position however large it is.
    selectIndex (currentIndex() + (wheel.deltaY > 0.0f ? 1 : -1));
    showBubble();
}

bool StepSelector::hitTest (int x, int y)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    return centre.getDistanceFrom ({ (float) x, (float) y }) <= diameter / 2.0f + 4.0f;
}

void StepSelector::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    const float D = diameter;
    const float e = D / 2.0f;
    const juce::Colour body (chromePalette::knobBody);

    drawKnobBody (g, c.x, c.y, 0.86f * D, body);

    // Taken from the rounded index, so the bar sits exactly on a position even if the stored value
    // lies between two.
    const float a = angleForIndex (currentIndex());
    const float sinA = std::sin (a);
    const float cosA = std::cos (a);
    // Unit vector across the bar: at angle 0 the bar points up and `side` points right.
    const juce::Point<float> side (cosA, sinA);
    // Width unit of the bar, 6.8 for a diameter of 40 and never below 5. The bar narrows from 1.0
    // u at the tail to 0.64 u at the tip.
    const float u = juce::jmax (5.0f, 0.17f * D);

    const auto tip = polar (c, e, a);
    const juce::Point<float> tail (c.x - 0.82f * e * sinA, c.y + 0.82f * e * cosA);
    juce::Path bar;
    bar.startNewSubPath (tip + side * (0.32f * u));
    bar.lineTo (tip - side * (0.32f * u));
    bar.lineTo (tail - side * (0.5f * u));
    bar.lineTo (tail + side * (0.5f * u));
    bar.closeSubPath();

    drawPathShadow (g, bar, 2.0f, 3.0f, 3.5f, 0.45f);

    // The gradient runs from upper left to lower right of the knob whatever the angle, so the
    // light stays put while the bar turns.
    juce::ColourGradient fill (brightenedBy (body, 1.0f / 1.7f), c.x - 0.6f * e, c.y - 0.6f * e,
                               darkenedBy (body, 1.0f / 1.8f), c.x + 0.7f * e, c.y + 0.7f * e, false);
    fill.addColour (0.45, body);
    g.setGradientFill (fill);
    g.fillPath (bar);
    g.setColour (juce::Colour (0x99000000));
    g.strokePath (bar, juce::PathStrokeType (0.8f));

    g.setColour (juce::Colour (0x40ffffff));
    // A faint highlight along one long side; its offsets of 0.3 u and 0.2 u keep it inside the
    // tapering edge.
    strokeLine (g, { c.x - 0.7f * e * sinA + 0.3f * u * cosA, c.y + 0.7f * e * cosA + 0.3f * u * sinA },
                { c.x + 0.9f * e * sinA + 0.2f * u * cosA, c.y - 0.9f * e * cosA + 0.2f * u * sinA }, 0.8f);

    const auto from = polar (c, 0.18f * e, a);
    const auto to = polar (c, 0.95f * e, a);
    const juce::Point<float> offset (0.6f, 0.6f);
    g.setColour (juce::Colour (0x73ffffff));
    // The light line goes first, shifted down and right, so the dark line over it leaves a bright
    // edge that looks engraved.
    strokeLine (g, from + offset, to + offset, juce::jmax (1.1f, 0.024f * D));
    g.setColour (juce::Colour (0xcc000000));
    strokeLine (g, from, to, juce::jmax (1.3f, 0.03f * D));
}
} // namespace qmfx::ui

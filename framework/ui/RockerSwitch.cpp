/*
 * Turns a held press into a first step and then timed repeats, and supplies a shared painter for
 * the two halves. mouseDown sets `direction` and starts the timer, timerCallback counts ticks and
 * repeats the step, and mouseUp stops the timer and clears `direction`. drawHalf reads none of
 * this state, so the caller passes it in.
 */
#include "framework/ui/RockerSwitch.h"

namespace qmfx::ui
{
RockerSwitch::RockerSwitch()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

RockerSwitch::~RockerSwitch()
{
    stopTimer();
}

void RockerSwitch::mouseDown (const juce::MouseEvent& e)
{
    direction = e.position.y < (float) getHeight() / 2.0f ? 1 : -1;
    ticks = 0;
    // The first step goes out before the timer starts. The callback must not destroy the switch,
    // since the lines below still use it.
    if (onStep != nullptr)
        onStep (direction);
    startTimer (repeatMs);
    repaint();
}

void RockerSwitch::timerCallback()
{
    if (direction == 0)
    {
        stopTimer();
        return;
    }
    // Ticks 1 to 4 pass silently; the fifth, at 5 x 80 = 400 ms, steps, and so does each later one
    // because the count keeps rising until the next press.
    if (++ticks >= firstRepeatTick && onStep != nullptr)
        onStep (direction);
}

void RockerSwitch::drawHalf (juce::Graphics& g, juce::Rectangle<float> half, bool pressed, bool upper, bool otherHeld, float arrowScale)
{
    const bool raised = ! pressed && otherHeld;
    const juce::Colour outer (pressed ? 0xff0b0d0f : (raised ? 0xff7a838b : 0xff5a6168));
    const juce::Colour inner (pressed ? 0xff010102 : (raised ? 0xff1c2024 : 0xff15181b));
    const float hx = half.getX(), hy = half.getY(), w = half.getWidth(), h = half.getHeight();
    // Swapping the colours keeps `outer` at the edge away from the divider in both halves.
    g.setGradientFill (juce::ColourGradient (upper ? outer : inner, hx, hy, upper ? inner : outer, hx, hy + h, false));
    g.fillRoundedRectangle (half, 1.8f);
    if (pressed)
    {
        const float y = upper ? hy + 1 : hy + h - 1;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 204));
        g.drawLine (hx + 1, y, hx + w - 1, y, 2.0f);
    }
    else if (raised)
    {
        const float y = upper ? hy + 0.8f : hy + h - 0.8f;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 89));
        g.drawLine (hx + 1.5f, y, hx + w - 1.5f, y, 1.0f);
    }
    // The arrow points away from the divider; its centre sits arrowScale px from the half's centre
    // towards the divider.
    const float mx = hx + w / 2, my = hy + h / 2 + (upper ? arrowScale : -arrowScale);
    const float halfWidth = 3.4f * arrowScale, height = 3.2f * arrowScale;
    // With arrowScale 1 the arrow is 6.8 wide and 3.2 tall; the upper one has its base 1.6 below
    // `my` and its tip 1.6 above.
    const float base = upper ? my + height / 2 : my - height / 2, tip = upper ? my - height / 2 : my + height / 2;
    juce::Path arrow;
    arrow.addTriangle (mx - halfWidth, base, mx + halfWidth, base, mx, tip);
    g.setColour (juce::Colour (0xffd7dde1).withAlpha (pressed ? 0.6f : 0.9f));
    g.fillPath (arrow);
}

void RockerSwitch::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
    direction = 0;
    repaint();
}
} // namespace qmfx::ui

/*
 * Turns mouse positions into parameter values and back, and paints track, ticks and thumb with the
 * same mapping. A press either remembers its distance from the thumb or moves the thumb to the
 * mouse; drags then subtract that distance. The mapping keeps the chart's 6 px margins, so thumb
 * and chart line agree as long as the parameter's range is linear over the chart's scale.
 */
#include "effects/elkmoor/ui/ThresholdSlider.h"

#include "framework/ui/DrawingHelpers.h"

namespace elkmoor::ui
{
ThresholdSlider::ThresholdSlider (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubbleIn,
                                  juce::Point<float> anchor, juce::Rectangle<float> trackAreaIn)
    : GestureControl (parameter, bubbleIn, anchor), trackArea (trackAreaIn)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

float ThresholdSlider::valueToY() const
{
    const auto& range = param.getNormalisableRange();
    const float t = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (value)));
    const float top = trackArea.getY(), th = trackArea.getHeight();
    // With top = 10, th = 112 and t = 0.25 the thumb centre is 10 + 112 - 6 - 25 = 91;
    // setValueFromY() inverts this.
    return top + th - 6.0f - (th - 12.0f) * t;
}

void ThresholdSlider::setValueFromY (float y)
{
    const float top = trackArea.getY(), th = trackArea.getHeight();
    // Positions beyond the track's ends clamp to the range's limits. The track must be taller than
    // 12 px, since th - 12 is the divisor.
    const float t = juce::jlimit (0.0f, 1.0f, (top + th - 6.0f - y) / (th - 12.0f));
    const auto& range = param.getNormalisableRange();
    attachment.setValueAsPartOfGesture (range.snapToLegalValue (range.convertFrom0to1 (t)));
}

void ThresholdSlider::mouseDown (const juce::MouseEvent& e)
{
    if (pressStartsReset (e))
        return;
    // With the thumb at 100, a press at 105 stores 5 and a drag to 125 puts the thumb at 120, so
    // it doesn't jump when grabbed.
    const float d = e.position.y - valueToY();
    if (std::abs (d) <= grabDistance)
        grabOffset = d;
    else
    {
        // Clears the offset of an earlier grab, which would otherwise shift the drag that follows.
        grabOffset = 0.0f;
        setValueFromY (e.position.y);
    }
    showBubble();
}

void ThresholdSlider::mouseDrag (const juce::MouseEvent& e)
{
    // A drag that follows a reset press must not overwrite the reset value.
    if (! resetClick)
        setValueFromY (e.position.y - grabOffset);
}

void ThresholdSlider::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f;
    const float top = trackArea.getY(), th = trackArea.getHeight();

    g.setColour (juce::Colour (0x8c5e4a2c));
    g.fillRoundedRectangle (cx - 5.5f, top + 0.5f, 11.0f, std::max (th - 1.0f, 0.0f), 4.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d0a07), cx - 4.0f, 0.0f, juce::Colour (0xff3a2c1c), cx + 4.0f, 0.0f, false));
    g.fillRoundedRectangle (cx - 4.0f, top + 2.0f, 8.0f, th - 4.0f, 4.0f);
    g.setColour (juce::Colour (0x99f6ead0));
    g.drawLine (cx - 3.0f, top + th - 0.6f, cx + 3.0f, top + th - 0.6f, 1.0f);

    g.setColour (juce::Colour (0xbf3b2514));
    for (int i = 0; i <= 4; ++i)
    {
        const float y = top + th - 6.0f - (th - 12.0f) * (float) i / 4.0f;
        if (i % 2 == 0)
            g.drawLine (cx + 8.0f, y, cx + 15.0f, y, 1.4f);
        else
            g.drawLine (cx + 8.0f, y, cx + 12.0f, y, 1.0f);
    }

    const float y = valueToY();
    juce::Path thumb;
    thumb.addRoundedRectangle (cx - 15.0f, y - 9.0f, 30.0f, 18.0f, 3.5f);
    qmfx::ui::drawPathShadow (g, thumb, 2.0f, 3.5f, 4.0f, 0.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4744), cx - 15.0f, y - 9.0f, juce::Colour (0xff040404), cx - 15.0f, y + 9.0f, false));
    g.fillPath (thumb);
    g.setColour (juce::Colour (0x1affffff));
    g.drawLine (cx - 11.0f, y - 5.5f, cx + 11.0f, y - 5.5f, 1.0f);
    g.setColour (juce::Colour (0x99000000));
    g.drawLine (cx - 11.0f, y + 5.5f, cx + 11.0f, y + 5.5f, 1.0f);
    g.setColour (juce::Colour (0xfff7f4ec));
    g.fillRect (juce::Rectangle<float> (cx - 12.0f, y - 1.0f, 24.0f, 2.0f));
    g.setColour (juce::Colour (0xd9000000));
    g.strokePath (thumb, juce::PathStrokeType (0.8f));
}
} // namespace elkmoor::ui

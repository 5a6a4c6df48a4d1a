/*
 * Turns a press into a single parameter throw and paints the lever straight up or straight down
 * from the stored value, with no position in between.
 */
#include "framework/ui/ChromeLever.h"

#include "framework/ui/ChromeDrawing.h"

namespace qmfx::ui
{
namespace
{
constexpr float leverLength = 26.0f;
} // namespace

ChromeLever::ChromeLever (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble, juce::Point<float> anchor,
                          float onValueIn, ClickBubble clickBubbleIn)
    : ParamControl (parameter, valueBubble, anchor), onValue (onValueIn), clickBubble (clickBubbleIn)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ChromeLever::~ChromeLever() = default;

void ChromeLever::mouseDown (const juce::MouseEvent&)
{
    // Set before the throw, so it already holds when the value changes and when showBubble runs.
    if (clickBubble == ClickBubble::always)
        hovered = true;
    // With onValue 0, a stored 0 counts as up and is thrown to 1.
    setValueAsCompleteGesture (isUp() ? 1.0f - onValue : onValue);
    if (clickBubble != ClickBubble::none)
        showBubble();
}

void ChromeLever::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    drawLeverBase (g, centre.x, centre.y, 1.0f);
    drawLever (g, centre.x, centre.y, isUp() ? 0.0f : juce::MathConstants<float>::pi, leverLength, 1.0f);
}
} // namespace qmfx::ui

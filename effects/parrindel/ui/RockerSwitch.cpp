/*
 * Paints a two-position switch from the parameter value the control holds and flips that parameter
 * on each press. A press goes through the shared toggle click and then asks for the value bubble;
 * there is no drag or release handling here. Painting keeps no state of its own: it works out the
 * on state once, then draws bezel, well, raised half, pressed half and hinge line, each over the
 * last.
 */
#include "effects/parrindel/ui/RockerSwitch.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/ToggleClick.h"

namespace parrindel::ui
{
RockerSwitch::RockerSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor)
    : qmfx::ui::ParamControl (parameter, valueBubble, anchor)
{
}

void RockerSwitch::mouseDown (const juce::MouseEvent&)
{
    qmfx::ui::toggleClick (*this);
    hovered = true;
    showBubble();
}

void RockerSwitch::paint (juce::Graphics& g)
{
    // The hinge line a sits at half height, and b and c are the top and left of a 38 by 60 well
    // centred in the component. With a height of 80, a is 40 and b is 10, so the well spans 10 to
    // 70. The size is fixed; a larger component only adds empty space around it.
    const float a = (float) getHeight() * 0.5f;
    const float b = a - 30.0f;
    const float c = (float) getWidth() / 2.0f - 19.0f;
    const bool on = value > 0.5f;

    juce::Path bezel;
    bezel.addRoundedRectangle (c - 5.0f, b - 5.0f, 48.0f, 70.0f, 4.0f);
    qmfx::ui::drawPathShadow (g, bezel, 1.5f, 3.0f, 4.0f, 0.65f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2c2a29), b - 5.0f, juce::Colour (0xff0c0b0b), b + 65.0f));
    g.fillPath (bezel);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
    g.drawRoundedRectangle (c - 4.4f, b - 4.4f, 46.8f, 68.8f, 4.0f, 0.7f);

    g.setColour (juce::Colour (0xff030303));
    g.fillRoundedRectangle (c, b, 38.0f, 60.0f, 2.5f);

    // Both halves are 34 by 28 and meet exactly at a, so swapping their roles below mirrors the
    // picture without moving any edge.
    const juce::Rectangle<float> top (c + 2.0f, b + 2.0f, 34.0f, a - b - 2.0f);
    const juce::Rectangle<float> bottom (c + 2.0f, a, 34.0f, b + 58.0f - a);
    const auto raised = on ? bottom : top;
    const auto pressed = on ? top : bottom;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (raised.translated (1.2f, on ? 3.0f : 1.0f), 2.0f);
    const float farEdge = on ? raised.getBottom() : raised.getY();
    juce::ColourGradient face (juce::Colour (0xff3a3837), 0.0f, a, juce::Colour (0xff191818), 0.0f, farEdge, false);
    face.addColour (0.55, juce::Colour (0xff2a2827));
    g.setGradientFill (face);
    g.fillRoundedRectangle (raised, 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (on ? 26 : 71)));
    const float highlightY = on ? raised.getBottom() - 1.2f : raised.getY() + 1.0f;
    g.drawLine (raised.getX() + 2.0f, highlightY, raised.getRight() - 2.0f, highlightY, 1.2f);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff141313), pressed.getY(), juce::Colour (0xff222120), pressed.getBottom()));
    g.fillRoundedRectangle (pressed, 2.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));
    const float shadowY = on ? pressed.getY() + 0.8f : pressed.getBottom() - 0.8f;
    g.drawLine (pressed.getX() + 1.0f, shadowY, pressed.getRight() - 1.0f, shadowY, 1.4f);
    // The bar sits 0.42 of the half's height in from its outer edge, about 11.8 px of 28, measured
    // from the top when on and from the bottom when off.
    const float barCentreY = on ? pressed.getY() + 0.42f * pressed.getHeight() : pressed.getBottom() - 0.42f * pressed.getHeight();
    const float barWidth = 0.56f * pressed.getWidth();
    g.setColour (juce::Colour (0xfff1e9d8).withAlpha ((juce::uint8) 0xeb));
    g.fillRoundedRectangle (pressed.getCentreX() - barWidth / 2.0f, barCentreY - 1.6f, barWidth, 3.2f, 1.2f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
    g.drawLine (c + 3.5f, a - 0.4f, c + 34.5f, a - 0.4f, 0.9f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.drawLine (c + 3.5f, a + 0.6f, c + 34.5f, a + 0.6f, 0.9f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawLine (c + 1.0f, b + 0.8f, c + 37.0f, b + 0.8f, 1.6f);
}
} // namespace parrindel::ui

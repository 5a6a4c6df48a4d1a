/*
 * Draws a vertical fader in fixed pixel positions and edits its parameter by wheel, while the base
 * class handles the drag. capCentreY() places the cap from the normalised value, and the window
 * below prints the plain value. The slot and window positions are repeated in hitTest(),
 * entryAnchor() and paint(), so a change of layout has to be made in all three.
 */
#include "effects/gorvath/ui/ChromeFader.h"

#include "effects/gorvath/ParameterText.h"
#include "effects/gorvath/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace gorvath::ui
{
ChromeFader::ChromeFader (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble,
                          juce::Point<float> anchor)
    : VerticalDrag (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

ChromeFader::~ChromeFader() = default;

void ChromeFader::setActive (bool isActive)
{
    if (isActive != active)
    {
        active = isActive;
        repaint();
    }
}

float ChromeFader::capCentreY (float n)
{
    // y grows downwards, so the value is inverted: 0.5 gives 22 + 0.5 * 142 = 93.
    return 22.0f + (1.0f - juce::jlimit (0.0f, 1.0f, n)) * travel;
}

juce::Point<float> ChromeFader::entryAnchor() const
{
    // 191 is the middle of the window that paint() draws from 181 to 201.
    return { (float) getX() + (float) getWidth() / 2.0f, (float) getY() + 191.0f };
}

void ChromeFader::mouseDoubleClick (const juce::MouseEvent& e)
{
    // With a reset modifier held the click belongs to the reset, so no entry is requested. The
    // callback may be left empty.
    if (! isResetClick (e.mods) && onDoubleClick)
        onDoubleClick();
}

void ChromeFader::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto step = (wheel.deltaY > 0.0f ? 1.0f : -1.0f) * (e.mods.isShiftDown() ? 0.1f : 1.0f);
    // The step is added in plain decibels and limited to the range, so a notch up from -0.4 stops
    // at 0.
    setValueAsCompleteGesture (juce::jlimit (-60.0f, 0.0f, value + step));
    showBubble();
}

bool ChromeFader::hitTest (int x, int y)
{
    const auto dx = std::abs ((float) x - (float) getWidth() / 2.0f);
    // Two zones take the mouse: a strip 32 px wide around the slot and the 40 by 20 px value
    // window. Points between or beside them are not part of the control.
    return (dx <= 16.0f && y >= 8 && y <= 178) || (dx <= 20.0f && std::abs ((float) y - 191.0f) <= 10.0f);
}

void ChromeFader::paint (juce::Graphics& g)
{
    const auto c = (float) getWidth() / 2.0f;

    const juce::Rectangle<float> slot (c - 2.6f, 13.0f, 5.2f, 160.0f);
    g.setColour (juce::Colour (0xff070806));
    g.fillRoundedRectangle (slot, 2.6f);
    g.setColour (white (0x2e));
    g.drawLine (c - 2.0f, 173.6f, c + 2.0f, 173.6f, 0.8f);
    g.setColour (black (0x80));
    g.drawRoundedRectangle (slot, 2.6f, 0.7f);

    const auto y = capCentreY (normalisedValue());
    const juce::Rectangle<float> capRect (c - 13.0f, y - 7.0f, 26.0f, 14.0f);
    juce::Path cap;
    cap.addRoundedRectangle (capRect, 3.0f);
    qmfx::ui::drawPathShadow (g, cap, 1.8f, 3.0f, 3.5f, 0.6f);
    juce::ColourGradient capFill (juce::Colour (colours::chromeLight), c, capRect.getY(), juce::Colour (colours::chromeDark),
                                  c, capRect.getBottom(), false);
    capFill.addColour (0.42, juce::Colour (colours::chromeMid));
    capFill.addColour (0.55, scaled (juce::Colour (colours::chromeMid), 0.8f));
    g.setGradientFill (capFill);
    g.fillPath (cap);
    g.setColour (black (0x8c));
    g.strokePath (cap, juce::PathStrokeType (0.7f));
    // Each grip line is a dark stroke with a light one 0.8 px below it, which reads as an engraved
    // groove.
    for (auto dy : { -3.6f, 3.6f })
    {
        g.setColour (black (0x59));
        g.drawLine (c - 10.0f, y + dy, c + 10.0f, y + dy, 0.8f);
        g.setColour (white (0x8c));
        g.drawLine (c - 10.0f, y + dy + 0.8f, c + 10.0f, y + dy + 0.8f, 0.6f);
    }
    g.setColour (juce::Colour (0xff111311));
    g.drawLine (c - 11.5f, y, c + 11.5f, y, 1.6f);

    g.setColour (white (0x29));
    g.drawRoundedRectangle (c - 21.2f, 180.4f, 42.4f, 22.4f, 3.0f, 0.8f);
    const juce::Rectangle<float> window (c - 20.0f, 181.0f, 40.0f, 20.0f);
    g.setColour (juce::Colour (0xff0c0d0a));
    g.fillRoundedRectangle (window, 2.5f);
    // The sheen fades out at half the window's height and is drawn before the text, so it does not
    // veil the digits.
    g.setGradientFill (juce::ColourGradient (white (0x1a), c, 181.0f, white (0), c, 191.0f, false));
    g.fillRect (c - 20.0f, 181.0f, 40.0f, 10.0f);
    g.setColour (active ? juce::Colour (colours::amber) : juce::Colour (colours::amber).withAlpha ((juce::uint8) 0x40));
    g.setFont (qmfx::ui::familyFont (13.0f, 0.03f));
    g.drawText (oneDecimalText (value), window, juce::Justification::centred, false);
}
} // namespace gorvath::ui

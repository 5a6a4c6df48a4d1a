/*
 * Draws a short text on a rounded amber panel and passes mouse releases on to the owner's
 * callbacks. A changed text asks for its own repaint, while the public lit flag is only read
 * during painting, so whoever changes it has to repaint.
 */
#include "effects/tirravel/ui/ValueWindow.h"

#include "framework/ui/FamilyFont.h"

namespace tirravel::ui
{
ValueWindow::ValueWindow (float fontHeightIn) : fontHeight (fontHeightIn) {}

void ValueWindow::setText (const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void ValueWindow::mouseUp (const juce::MouseEvent& e)
{
    // The release of a double-click's second press carries a count of 2, so onClick does not run
    // again.
    if (e.getNumberOfClicks() == 1 && onClick != nullptr)
        onClick();
}

void ValueWindow::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick != nullptr)
        onDoubleClick();
}

void ValueWindow::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto white = juce::Colours::white;
    g.setGradientFill (juce::ColourGradient (juce::Colour (lit ? 0xffffc75a : 0xff4a3a1e), w / 2.0f, h / 2.0f,
                                             juce::Colour (lit ? 0xffd48b22 : 0xff2c2414), 0.0f, 0.0f, true));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.2f);

    g.setColour (juce::Colour (lit ? 0xff1a1206 : 0xff2a2216));
    g.setFont (qmfx::ui::familyFont (fontHeight, 0.02f));
    g.drawText (text, juce::Rectangle<float> (3.0f, 0.0f, w - 6.0f, h), juce::Justification::centred, false);

    // The gloss lies over the text. At a height of 20 it fades out at y = 9, before its strip ends
    // at 9.4, so no lower edge shows.
    g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8) (lit ? 76 : 20)), 0.0f, 0.0f, white.withAlpha ((juce::uint8) 0),
                                             0.0f, 0.45f * h, false));
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, 0.42f * h, 1.6f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 166));
    g.drawRoundedRectangle (0.4f, 0.4f, w - 0.8f, h - 0.8f, 2.2f, 0.9f);
}
} // namespace tirravel::ui

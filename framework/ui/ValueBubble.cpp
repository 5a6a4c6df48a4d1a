/*
 * Keeps one text and its anchor and draws them as a rounded box. Measuring, painting and
 * invalidating all go through bubbleBounds, so the repainted area follows the drawn box. Showing a
 * text does not claim ownership: a control must also call setOwner, or its later hideFor does
 * nothing.
 */
#include "framework/ui/ValueBubble.h"

#include "framework/ui/FamilyFont.h"

namespace qmfx::ui
{
namespace
{
juce::Font bubbleFont()
{
    return familyFont (12.5f, 0.04f);
}
} // namespace

ValueBubble::ValueBubble (juce::Colour c) : colour (c)
{
    setInterceptsMouseClicks (false, false);
}

juce::Rectangle<float> ValueBubble::bubbleBounds (const juce::String& t, juce::Point<float> a)
{
    const float width = bubbleFont().getStringWidthFloat (t) + 16.0f;
    return { a.x - 0.5f * width, a.y - 9.0f, width, 18.0f };
}

void ValueBubble::show (const juce::String& newText, juce::Point<float> newAnchor)
{
    // The old box is invalidated before text and anchor change, since its bounds can't be worked
    // out afterwards.
    if (text.isNotEmpty())
        repaint (bubbleBounds (text, anchor).getSmallestIntegerContainer());

    text = newText;
    anchor = newAnchor;
    repaint (bubbleBounds (text, anchor).getSmallestIntegerContainer());
}

void ValueBubble::hideFor (const juce::Component* component)
{
    if (component != owner || text.isEmpty())
        return;

    repaint (bubbleBounds (text, anchor).expanded (2.0f).getSmallestIntegerContainer());
    text.clear();
    // Ownership ends with the text, so the next control has to claim it again.
    owner = nullptr;
}

void ValueBubble::paint (juce::Graphics& g)
{
    if (text.isEmpty())
        return;

    const auto r = bubbleBounds (text, anchor);
    g.setColour (juce::Colour (0xf00b0c0d));
    g.fillRoundedRectangle (r, 4.0f);

    g.setColour (colour.withAlpha ((juce::uint8) 0x47));
    // The half-pixel inset keeps the 0.8 px stroke, 0.4 px to each side, inside the box.
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                            juce::jmax (0.0f, r.getHeight() - 1.0f), 4.0f, 0.8f);

    g.setColour (colour);
    g.setFont (bubbleFont());
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace qmfx::ui

/*
 * Builds a JUCE look from a theme: the constructor fills the colour table once, mixing theme
 * colours with fixed dark backgrounds, and the two overrides answer JUCE's font requests.
 * Components without a colour of their own read this table while painting, so changing the theme
 * afterwards has no effect on them.
 */
#include "framework/ui/FamilyLookAndFeel.h"

#include "framework/ui/FamilyFont.h"

namespace qmfx::ui
{
FamilyLookAndFeel::FamilyLookAndFeel (const BarTheme& theme)
{
    const auto text = theme.textColour;
    const auto accent = theme.accentColour;
    // Sets the alpha outright instead of scaling it, so 0x99 gives 153/255, about 60 %, even if
    // the theme colour was already translucent.
    const auto withAlpha = [] (juce::Colour c, juce::uint8 alpha) { return c.withAlpha (alpha); };

    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff141517));
    setColour (juce::PopupMenu::textColourId, text);
    setColour (juce::PopupMenu::headerTextColourId, withAlpha (text, 0x99));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff3a2f1c));
    setColour (juce::PopupMenu::highlightedTextColourId, theme.highlightColour);
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1b1c1e));
    setColour (juce::TextEditor::textColourId, text);
    setColour (juce::TextEditor::outlineColourId, withAlpha (text, 0x40));
    setColour (juce::TextEditor::focusedOutlineColourId, withAlpha (accent, 0xb2));
    setColour (juce::TextEditor::highlightColourId, withAlpha (accent, 0x59));
    setColour (juce::CaretComponent::caretColourId, accent);
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1b1c1e));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff3a2f1c));
    setColour (juce::TextButton::textColourOffId, text);
    setColour (juce::TextButton::textColourOnId, text);
    setColour (juce::ComboBox::outlineColourId, withAlpha (text, 0x40));
}

juce::Font FamilyLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return familyFont (23.0f, 0.1f);
}

juce::Font FamilyLookAndFeel::getPopupMenuFont()
{
    return familyFont (23.0f, 0.02f);
}
} // namespace qmfx::ui

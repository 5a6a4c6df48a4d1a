/*
 * Styles the framework's value entry and turns its key and dismissal events into callbacks. Escape
 * goes through dismiss(), which lets the owner decide what happens; close() is the direct way to
 * end the entry.
 */
#include "effects/harvine/ui/TypingField.h"

#include "framework/ui/FamilyFont.h"

namespace harvine::ui
{
TypingField::TypingField()
{
    const juce::Colour glow (0xffffb43c), text (0xffffe2a0);
    setJustification (juce::Justification::centred);
    setFont (qmfx::ui::familyFont (11.0f, 0.04f, true));
    applyFontToAllText (getFont());
    setIndents (2, 0);
    setBorder ({ 0, 0, 0, 0 });
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff050505));
    setColour (juce::TextEditor::textColourId, text);
    setColour (juce::TextEditor::highlightColourId, glow.withAlpha ((juce::uint8) 0x59));
    setColour (juce::TextEditor::outlineColourId, glow.withAlpha ((juce::uint8) 0x99));
    setColour (juce::TextEditor::focusedOutlineColourId, glow);
    setColour (juce::CaretComponent::caretColourId, text);
    applyColourToAllText (text);
}

void TypingField::returnPressed()
{
    if (onCommit)
        onCommit();
}

void TypingField::escapePressed()
{
    dismiss();
}

void TypingField::dismiss()
{
    // With a handler set, the field is not closed here, so the handler must call close() itself.
    if (onDismiss)
        onDismiss();
    else
        close();
}

void TypingField::close()
{
    // The qualified call skips the override above; a plain dismiss() would call onDismiss again
    // or, with none set, recurse without end.
    ValueEntry::dismiss();
}
} // namespace harvine::ui

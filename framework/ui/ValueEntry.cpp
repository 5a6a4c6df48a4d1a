/*
 * Turns typed text into a parameter change through a text box that is reused for one parameter
 * after another. Opening stores the target, fills in and selects its value text, and listens on
 * the parent for clicks elsewhere. Return goes to commit, while Escape, an outside click or lost
 * focus goes to dismiss; both clear the target, detach the listener and hide the box. The target
 * is a plain pointer, so the parameter must outlive the time the entry is open.
 */
#include "framework/ui/ValueEntry.h"

#include "framework/ValueText.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace qmfx::ui
{
std::optional<float> acceptTypedValue (const juce::RangedAudioParameter& parameter, const juce::String& typed)
{
    const auto text = typed.trim();
    if (text.isEmpty())
        return std::nullopt;

    const auto normalised = [&parameter] (const juce::String& t)
    {
        // NaN is passed on unlimited so that the caller's finite check can reject it; an infinity
        // becomes 0 or 1 here and is accepted.
        const float v = parameter.getValueForText (t);
        return std::isnan (v) ? v : juce::jlimit (0.0f, 1.0f, v);
    };

    const float v = normalised (text);
    if (! std::isfinite (v))
        return std::nullopt;

    // A word the parameter does not know reads as its fallback: compare with a text that no
    // parameter can read.
    if (! qmfx::startsWithNumber (text) && std::abs ((double) v - (double) normalised ("#?")) < 1e-7)
        return std::nullopt;

    return v;
}

void ValueEntry::ClickAway::mouseDown (const juce::MouseEvent& e)
{
    // The listener is registered for the parent's nested children too, so this is the component
    // actually clicked, not the parent.
    auto* clicked = e.eventComponent;
    if (clicked == &owner || owner.isParentOf (clicked))
        return;

    owner.dismiss();
}

ValueEntry::ValueEntry() : juce::TextEditor ({}, 0), clickAway (*this)
{
    setMultiLine (false, false);
    setReturnKeyStartsNewLine (false);
    setJustification (juce::Justification::centred);
    setIndents (2, 1);
    setVisible (false);
    applyStyle (juce::Colour (0xff0b0c0d), juce::Colour (0xfff2ead8), juce::Colour (0xffffb238), 13.0f);

    // The focus-loss notice arrives asynchronously; by then the entry may have been opened again
    // (and focused) for another control, which it must not close.
    onFocusLost = [this]
    {
        if (! hasKeyboardFocus (true))
            dismiss();
    };
}

ValueEntry::~ValueEntry()
{
    // The parent would otherwise keep a pointer to clickAway, which dies with this entry.
    detachClickAway();
}

void ValueEntry::applyStyle (juce::Colour background, juce::Colour text, juce::Colour accent, float fontHeight)
{
    const auto font = familyFont (fontHeight, 0.04f);
    setFont (font);

    setColour (juce::TextEditor::backgroundColourId, background);
    setColour (juce::TextEditor::textColourId, text);
    setColour (juce::TextEditor::outlineColourId, accent);
    setColour (juce::TextEditor::focusedOutlineColourId, accent);
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0xeb));
    setColour (juce::TextEditor::highlightedTextColourId, background);
    setColour (juce::CaretComponent::caretColourId, text);

    // Setting the font and text colour affects only text inserted later, so text already present
    // is restyled separately.
    applyColourToAllText (text);
    applyFontToAllText (font);
}

void ValueEntry::showFor (juce::RangedAudioParameter& parameter, juce::Point<float> centre,
                          float minimumWidth, float height)
{
    const auto valueText = parameter.getCurrentValueAsText();
    // A value text 40 px wide with a minimum of 50 gives 62; one 20 px wide gives the minimum of
    // 50.
    const float width = juce::jmax (getFont().getStringWidthFloat (valueText) + 22.0f, minimumWidth);

    showAt (parameter, juce::Rectangle<float> (centre.x - 0.5f * width, centre.y - 0.5f * height, width, height)
                           .getSmallestIntegerContainer());
}

// Calling this while the entry is open for another parameter retargets it and discards what was
// typed there.
void ValueEntry::showAt (juce::RangedAudioParameter& parameter, juce::Rectangle<int> bounds)
{
    setBounds (bounds);
    target = &parameter;
    // No change message is sent, as this text is not the user's input.
    setText (parameter.getCurrentValueAsText(), false);

    setVisible (true);
    toFront (false);
    // Focus exists only on screen; an editor not yet shown opens the entry unfocused.
    if (isShowing())
        grabKeyboardFocus();
    // With everything selected, the first key typed replaces the old value.
    selectAll();

    // Detaching first removes the registration on an earlier parent, so that no more than one
    // parent is listened to.
    detachClickAway();
    if (auto* parent = getParentComponent())
    {
        parent->addMouseListener (&clickAway, true);
        listenedParent = parent;
    }
}

void ValueEntry::returnPressed()
{
    commit();
}

void ValueEntry::escapePressed()
{
    dismiss();
}

void ValueEntry::dismiss()
{
    target = nullptr;
    detachClickAway();
    setVisible (false);
}

// The entry closes whatever the outcome; the result tells only whether the parameter was set. A
// second call finds no target and returns false.
bool ValueEntry::commit()
{
    // The target is cleared before hiding: hiding gives the focus away, and the focus-loss
    // dismissal must find nothing left to do.
    auto text = getText();
    auto* parameter = target;
    target = nullptr;
    detachClickAway();
    setVisible (false);

    if (parameter == nullptr)
        return false;

    const auto accepted = acceptTypedValue (*parameter, text);
    if (! accepted)
        return false;
    const float v = *accepted;

    // Both sides are normalised values; an unchanged one sends no gesture, so the host records no
    // edit.
    if (std::abs ((double) v - (double) parameter->getValue()) < 1e-9)
        return false;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (v);
    parameter->endChangeGesture();
    return true;
}

void ValueEntry::detachClickAway()
{
    // The weak reference reads as null once the parent is destroyed, so this may be called at any
    // time and repeatedly.
    if (auto* parent = listenedParent.get())
        parent->removeMouseListener (&clickAway);
    listenedParent = nullptr;
}

bool ValueEntry::startsWithNumber (const juce::String& text)
{
    return qmfx::startsWithNumber (text);
}
} // namespace qmfx::ui

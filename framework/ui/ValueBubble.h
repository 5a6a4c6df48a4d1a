#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qmfx::ui
{
/** The small dark box that shows a control's value while it is hovered or dragged. One per
    editor: a transparent overlay over the whole editor that ignores the mouse, so the box may
    overlap neighbouring controls. The control that showed the text last owns it; only the owner
    can hide it. Message thread only. */
class ValueBubble : public juce::Component
{
public:
    /** `colour` is the outline and text colour. */
    explicit ValueBubble (juce::Colour colour);

    /** The box for a text centred on the anchor: the text's width in the family font
        (12.5 px, kerning 0.04) plus 16 wide, 18 tall. */
    static juce::Rectangle<float> bubbleBounds (const juce::String& text, juce::Point<float> anchor);

    /** Shows `text` centred on `anchor` (in this component's coordinates). The owner is unchanged. */
    void show (const juce::String& text, juce::Point<float> anchor);

    /** Hides the text, but only when `component` owns it. */
    void hideFor (const juce::Component* component);

    void setOwner (juce::Component* newOwner) { owner = newOwner; }
    juce::Component* getOwner() const { return owner; }
    const juce::String& getText() const { return text; }
    juce::Point<float> getAnchor() const { return anchor; }

    void paint (juce::Graphics& g) override;

private:
    juce::Colour colour;
    juce::String text;
    juce::Point<float> anchor;
    juce::Component* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBubble)
};
} // namespace qmfx::ui

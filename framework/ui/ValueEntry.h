#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace qmfx::ui
{
/** The family's rule for a typed value: the normalised value (limited to 0..1) the parameter reads
    from the trimmed text; nothing for an empty text, one it cannot read, or a text without a
    leading number that reads no differently from one the parameter cannot know ("#?"). */
std::optional<float> acceptTypedValue (const juce::RangedAudioParameter& parameter, const juce::String& text);

/** The typed value entry: a one-line box that opens over a control, shows the parameter's value
    text and on Return sets the parameter from what was typed. Escape, a click anywhere outside the
    box and the loss of keyboard focus close it without change. The owning editor adds it above its
    controls. Message thread only. */
class ValueEntry : public juce::TextEditor
{
public:
    /** Closes the entry on a mouse-down anywhere under the listened parent, except on the entry
        itself or its own children. */
    class ClickAway : public juce::MouseListener
    {
    public:
        explicit ClickAway (ValueEntry& entry) : owner (entry) {}
        void mouseDown (const juce::MouseEvent& e) override;

        ValueEntry& owner;
    };

    ValueEntry();
    ~ValueEntry() override;

    /** Family font of `fontHeight` (kerning 0.04) and the entry's colours; recolours present text. */
    void applyStyle (juce::Colour background, juce::Colour text, juce::Colour accent, float fontHeight);

    /** Opens the entry for `parameter`, centred on `centre` in the parent's coordinates: as wide as
        the value text plus 22 px, at least `minimumWidth`. */
    void showFor (juce::RangedAudioParameter& parameter, juce::Point<float> centre, float minimumWidth,
                  float height);

    /** Opens the entry for `parameter` over the given bounds in the parent's coordinates. */
    void showAt (juce::RangedAudioParameter& parameter, juce::Rectangle<int> bounds);

    void returnPressed() override;
    void escapePressed() override;

    /** Closes without setting anything (Escape, a click away, the loss of focus). */
    virtual void dismiss();

    /** Closes and sets the typed value as one host gesture. False (and nothing sent) for an empty,
        unreadable or unchanged value. */
    bool commit();

    /** Removes the click-away listener from the listened parent, if that still exists. */
    void detachClickAway();

    /** Whether a typed text is meant as a number (see qmfx::startsWithNumber). */
    static bool startsWithNumber (const juce::String& text);

    juce::RangedAudioParameter* getTarget() const { return target; }
    juce::Component* getListenedParent() const { return listenedParent.get(); }

private:
    juce::RangedAudioParameter* target = nullptr;
    ClickAway clickAway;
    juce::WeakReference<juce::Component> listenedParent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEntry)
};
} // namespace qmfx::ui

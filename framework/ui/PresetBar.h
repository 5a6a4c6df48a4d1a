#pragma once

#include "framework/PresetHost.h"
#include "framework/ui/BarTheme.h"
#include "framework/ui/PresetMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qmfx::ui
{
/** The strip at the top of every product editor: previous and next arrows, the name box that
    shows the current preset and opens the preset menu, SIZE RESET, BYPASS, and while a preset is
    being saved under a new name, a name editor with SAVE and CANCEL.

    It drives the processor only through PresetHost, the product's PresetStore and the
    processor's bypass (or "power") parameter, and keeps in step with it by polling: the editor's
    timer calls refresh. Message thread only. */
class PresetBar : public juce::Component
{
public:
    class NameBox : public juce::Component
    {
    public:
        explicit NameBox (const BarTheme& theme);

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }

        std::function<void()> onClick;
        juce::String name;
        bool edited = false;

    private:
        const BarTheme* theme;
    };

    class ArrowButton : public juce::Button
    {
    public:
        ArrowButton (const BarTheme& theme, bool isPrevious);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    private:
        const BarTheme* theme;
        bool isPrevious;
    };

    class ResetButton : public juce::Button
    {
    public:
        explicit ResetButton (const BarTheme& theme);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    private:
        const BarTheme* theme;
    };

    class BypassButton : public juce::Button
    {
    public:
        explicit BypassButton (const BarTheme& theme);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    private:
        const BarTheme* theme;
    };

    PresetBar (PresetHost& host, const BarTheme& theme, int channelMode);
    ~PresetBar() override;

    /** Brings the name box and the BYPASS light in step with the processor; cheap when nothing
        changed. Called by the editor's timer and after each of the bar's own actions. */
    void refresh();

    /** Installs the SIZE RESET action (the editor sizer does this) and shows the button. */
    void setSizeResetCallback (std::function<void()> action);

    /** Builds the menu from the processor's current state and shows it on the name box. */
    void showMenu();
    /** Acts on a chosen menu id, against the menu as it was built. */
    void handleMenuResult (int id, const PresetMenu& menu);

    /** One step around the ring of factory then user presets (delta -1 or +1). */
    void step (int delta);
    /** Toggles the bypass parameter (else "power") as one host change gesture. */
    void toggleBypass();

    void beginNameEdit();
    void commitNameEdit();
    void endNameEdit();
    void updateButtonVisibility();

    juce::String getTitleText() const;
    /** The title when it fits the width, else its short form, else the build alone, else empty. */
    juce::String fitTitle (float width) const;
    juce::String getFittedTitle() const;
    int controlsRightEdge() const;
    int titleAreaStart() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    static juce::RangedAudioParameter* findPowerParameter (PresetHost& host);
    static juce::AudioProcessorParameter* findBypassParameter (PresetHost& host);

    bool isEditing() const noexcept { return editing; }
    const BarTheme& getTheme() const noexcept { return theme; }
    NameBox& getNameBox() noexcept { return *nameBox; }
    ArrowButton& getPreviousArrow() noexcept { return *previousArrow; }
    ArrowButton& getNextArrow() noexcept { return *nextArrow; }
    ResetButton& getResetButton() noexcept { return *resetButton; }
    BypassButton& getBypassButton() noexcept { return *bypassButton; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    /** Empty until the editor sizer installs one. */
    std::function<void()> onSizeReset;

private:
    void openUserFolder();
    void grabNameEditorFocus();
    void deleteShownPreset (const juce::String& name);

    PresetHost& host;
    BarTheme theme;
    int channelMode;
    juce::RangedAudioParameter* powerParameter = nullptr;
    juce::AudioProcessorParameter* bypassParameter = nullptr;

    std::unique_ptr<NameBox> nameBox;
    std::unique_ptr<ArrowButton> previousArrow, nextArrow;
    std::unique_ptr<ResetButton> resetButton;
    std::unique_ptr<BypassButton> bypassButton;

    std::shared_ptr<juce::TooltipWindow> tooltipWindow;
    juce::TextEditor nameEditor;
    juce::TextButton saveButton { "SAVE" }, cancelButton { "CANCEL" };

    bool editing = false;
    int lastChangeCount = -1;
    bool lastEdited = false;
    juce::String lastName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
} // namespace qmfx::ui

#pragma once

#include "framework/PresetHost.h"
#include "framework/ui/BarTheme.h"
#include "framework/ui/PresetMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace qmfx::ui
{
/** Where a product's bar departs from the family's. The defaults are the family bar: 23 px type,
    the name box sized around a title that shortens to the free width. */
struct PresetBarStyle
{
    /** A strip whose children stand at given places; only SIZE RESET and BYPASS are measured. */
    struct FixedLayout
    {
        int arrowTop = 0, arrowWidth = 0, previousX = 0, nextX = 0;
        int nameX = 0, nameWidth = 0;
        /** SIZE RESET stands where SAVE does, BYPASS a gap after it (or after the name box
            without a reset action). */
        int saveX = 0, saveWidth = 0, cancelX = 0, cancelWidth = 0;
        int buttonPadding = 0; ///< added to the measured text of SIZE RESET and BYPASS
    };

    float fontHeight = 23.0f;
    std::optional<FixedLayout> fixedLayout;
    /** The title drawn whole at all times, also over the controls and while naming. */
    bool wholeTitle = false;
    int titleRightMargin = 14;
    /** Centre of the name box's menu triangle, from the box's right edge. */
    float menuMarkInset = 17.0f;
};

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
        NameBox (const BarTheme& theme, const PresetBarStyle& style);

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }

        std::function<void()> onClick;
        juce::String name;
        bool edited = false;

    private:
        const BarTheme* theme;
        const PresetBarStyle* style;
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
        ResetButton (const BarTheme& theme, const PresetBarStyle& style);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    private:
        const BarTheme* theme;
        const PresetBarStyle* style;
    };

    class BypassButton : public juce::Button
    {
    public:
        BypassButton (const BarTheme& theme, const PresetBarStyle& style);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    private:
        const BarTheme* theme;
        const PresetBarStyle* style;
    };

    PresetBar (PresetHost& host, const BarTheme& theme, int channelMode, const PresetBarStyle& style = {});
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
    /** The title as painted: the fitted title, empty while naming; the whole title in a style
        that keeps it whole. */
    juce::String getFittedTitle() const;
    int controlsRightEdge() const;
    int titleAreaStart() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    static juce::RangedAudioParameter* findPowerParameter (PresetHost& host);
    static juce::AudioProcessorParameter* findBypassParameter (PresetHost& host);

    bool isEditing() const noexcept { return editing; }
    const BarTheme& getTheme() const noexcept { return theme; }
    const PresetBarStyle& getStyle() const noexcept { return style; }
    /** The bar's type at its style's height with the given kerning. */
    juce::Font barFont (float kerning) const;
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
    void layOutFixed (const PresetBarStyle::FixedLayout& layout);
    void deleteShownPreset (const juce::String& name);

    PresetHost& host;
    BarTheme theme;
    PresetBarStyle style;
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

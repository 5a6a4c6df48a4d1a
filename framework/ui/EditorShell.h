#pragma once

#include "framework/PresetHost.h"
#include "framework/ui/BarTheme.h"
#include "framework/ui/EditorScaleState.h"
#include "framework/ui/EditorSizer.h"
#include "framework/ui/FamilyLookAndFeel.h"
#include "framework/ui/FrameTick.h"
#include "framework/ui/PresetBar.h"
#include "framework/ui/ValueBubble.h"
#include "framework/ui/ValueEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qmfx::ui
{
/** What a product's editor shell is made with: its colours and titles, its design size and the
    store its window scale is kept beside. */
struct ShellSettings
{
    BarTheme theme;
    juce::Colour background;  ///< fills the window around the scaled design
    juce::Colour bubbleColour;
    int designWidth = 0;
    int designHeight = 0;
    int barHeight = 30;
    const PresetStore* presetStore = nullptr;
    int channelMode = 2; ///< the preset bar's title: 1 the mono build's, else the stereo build's
    PresetBarStyle barStyle; ///< the family's bar unless the product sets its own
    /** The frame clock: every 33 ms with the measured seconds unless a product sets a fixed step
        (its interval and the seconds each frame advances). */
    int frameIntervalMs = FrameTick::tickMs;
    float fixedFrameSeconds = 0.0f;
    /** The preset bar refreshes on every n-th frame (and on the first). */
    int barRefreshFrames = 1;
    /** The clock runs only while the editor is visible, and a tick while it is not showing does
        nothing (an editor with a fast clock). */
    bool tickOnlyWhileVisible = false;
};

/** The family's editor window around a product's panel. It owns, in the order every editor builds
    them, the look-and-feel (the theme's), the content component holding the whole design, the
    preset bar across its top, the stage below it, the value bubble, the typed value entry, the
    sizer and the frame tick; the product's editor derives, owns its faceplate and widgets, puts
    them on the stage and paints nothing of its own.

    A product's constructor calls `setFaceplate` first (the faceplate goes under everything on the
    stage and the design canvas is laid out), adds its widgets to the stage, then calls
    `openShell`: the bubble and the value entry go over the widgets, the sizer opens the window at
    the saved scale, `tick` runs once with `first` set and the frame clock starts. Teardown runs
    the other way: the clock stops, the widgets go, the look-and-feel is released. Message thread
    only. */
class EditorShell : public juce::AudioProcessorEditor
{
public:
    EditorShell (juce::AudioProcessor& processorIn, PresetHost& presetHost, EditorScaleState& scale, const ShellSettings& settingsIn);

    /** For the framework's effect processors, which are their own preset hosts and keep the scale. */
    template <typename Processor>
    EditorShell (Processor& processorIn, const ShellSettings& settingsIn)
        : EditorShell (processorIn, processorIn, processorIn.getEditorScale(), settingsIn)
    {
    }

    ~EditorShell() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

    /** One frame over dt seconds: the product's tick, then the preset bar's refresh (on every
        `barRefreshTicks`-th clock tick). The frame clock calls it; tests drive it directly. */
    void update (float dt, bool first);
    /** Clock ticks since the editor opened. */
    int getTickCount() const noexcept { return tickCount; }
    bool isFrameClockRunning() const noexcept { return frameTick.isRunning(); }

    const ShellSettings& getSettings() const noexcept { return settings; }
    /** The family look-and-feel made from the theme. */
    FamilyLookAndFeel& getFamilyLookAndFeel() noexcept { return lookAndFeel; }
    juce::Component& getContent() noexcept { return content; }
    juce::Component& getStage() noexcept { return stage; }
    PresetBar& getPresetBar() noexcept { return presetBar; }
    ValueBubble& getBubble() noexcept { return bubble; }
    ValueEntry& getValueEntry() noexcept { return valueEntry; }
    EditorSizer& getSizer() noexcept { return sizer; }

protected:
    /** The product's frame: every 33 ms with the seconds since the last; once from openShell with
        dt 0 and `first` set (meters jump instead of moving). The preset bar refreshes after it. */
    virtual void tick (float dt, bool first) = 0;

    /** First in the product's constructor: the faceplate under everything on the stage, and the
        content, bar, stage, faceplate and bubble laid out at the design size. */
    void setFaceplate (juce::Component& faceplate);

    /** Last in the product's constructor: bubble and value entry over the widgets, the window at
        its saved scale, the first tick, the frame clock started. */
    void openShell();

    const ShellSettings settings;
    FamilyLookAndFeel lookAndFeel;
    juce::Component content;
    juce::Component stage;
    PresetBar presetBar;
    ValueBubble bubble;
    ValueEntry valueEntry;
    EditorSizer sizer;
    FrameTick frameTick;

private:
    void clockTick (float dt);
    void startClockIfWanted();

    int tickCount = 0;
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorShell)
};
} // namespace qmfx::ui

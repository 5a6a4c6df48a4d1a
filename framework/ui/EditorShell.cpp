/*
 * Builds the window shared by the editors and drives its frames. The component tree is content,
 * then bar and stage, so one transform on the content scales everything. Frames run from the clock
 * through `clockTick` to `update`, which calls the derived `tick` before refreshing the bar.
 */
#include "framework/ui/EditorShell.h"

#include "framework/ui/EditorFrame.h"

namespace qmfx::ui
{
EditorShell::EditorShell (juce::AudioProcessor& processorIn, PresetHost& presetHost, EditorScaleState& scale,
                          const ShellSettings& settingsIn)
    : juce::AudioProcessorEditor (processorIn),
      settings (settingsIn),
      lookAndFeel (settings.theme),
      presetBar (presetHost, settings.theme, settings.channelMode, settings.barStyle),
      bubble (settings.bubbleColour),
      sizer (*this, scale, *settings.presetStore, settings.designWidth, settings.designHeight),
      frameTick ([this] (float dt) { clockTick (dt); }, settings.frameIntervalMs, settings.fixedFrameSeconds)
{
    jassert (settings.presetStore != nullptr);
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (content);
    content.addAndMakeVisible (presetBar);
    content.addAndMakeVisible (stage);
}

EditorShell::~EditorShell()
{
    // Stopped first, since its callback captures this object and ends in a virtual call.
    frameTick.stop();
    // The component must let go of the look-and-feel before that member is destroyed.
    setLookAndFeel (nullptr);
}

void EditorShell::setFaceplate (juce::Component& faceplate)
{
    stage.addAndMakeVisible (faceplate);
    layOutDesignCanvas (content, presetBar, stage, faceplate, bubble, settings.designWidth, settings.designHeight,
                        settings.barHeight);
}

void EditorShell::openShell()
{
    bubble.setInterceptsMouseClicks (false, false);
    stage.addAndMakeVisible (bubble);
    stage.addChildComponent (valueEntry);
    sizer.open();
    update (0.0f, true);
    // Set only after the first update, so a visibility change while the sizer opens can't start
    // the clock early.
    opened = true;
    startClockIfWanted();
}

void EditorShell::startClockIfWanted()
{
    if (opened && ! frameTick.isRunning() && (! settings.tickOnlyWhileVisible || isVisible()))
        frameTick.start();
}

void EditorShell::visibilityChanged()
{
    if (! settings.tickOnlyWhileVisible)
        return;
    if (isVisible())
        startClockIfWanted();
    else
        frameTick.stop();
}

void EditorShell::clockTick (float dt)
{
    // isShowing also takes the parents into account, so a visible editor in a hidden window skips
    // its frame.
    if (settings.tickOnlyWhileVisible && ! isShowing())
        return;
    update (dt, false);
}

void EditorShell::update (float dt, bool first)
{
    if (! first)
        ++tickCount;
    tick (dt, first);
    // With 3, the bar refreshes on the opening frame and on ticks 3, 6 and 9; testing for 1 or
    // less first also avoids a modulo by zero.
    if (first || settings.barRefreshFrames <= 1 || tickCount % settings.barRefreshFrames == 0)
        presetBar.refresh();
}

void EditorShell::paint (juce::Graphics& g)
{
    fillEditorBackground (g, settings.background);
}

void EditorShell::resized()
{
    scaleContentToEditor (sizer, *this, content, settings.designWidth);
}
} // namespace qmfx::ui

#pragma once

#include "framework/PresetStore.h"
#include "framework/ui/EditorScaleState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qmfx::ui
{
class PresetBar;

/** Makes a product editor resizable as a whole, at a fixed aspect ratio between half and twice
    its design size, and remembers the scale: at once in the processor's EditorScaleState (it
    survives the editor and goes into the host state) and, 400 ms after the last change, in the
    per-user "Editor.xml" read by every new instance. Installs SIZE RESET on the editor's preset
    bar. While a window corner is dragged the editor's children are hidden behind one stretched
    snapshot that is repainted synchronously, so nothing is laid out again until the button is
    released. Message thread only. */
class EditorSizer : public juce::Timer, public juce::AsyncUpdater, public juce::ComponentListener
{
public:
    /** The stretched snapshot shown while the corner is dragged; opaque and click-through. */
    class DragPicture : public juce::Component
    {
    public:
        DragPicture();
        void paint (juce::Graphics&) override;

        juce::Image snapshot;
    };

    EditorSizer (juce::AudioProcessorEditor& editor, EditorScaleState& scaleState, const PresetStore& store,
                 int baseWidth, int baseHeight);
    ~EditorSizer() override;

    /** Called once by the editor's constructor after its children exist: sets the size from the
        processor's scale, else the file's, else the default, and installs SIZE RESET. */
    void open();

    /** The first step of the editor's resized(), before it lays out or transforms its content. */
    void editorResized();

    /** A new design size (an editor whose view grows or shrinks): the size limits follow it and,
        once open, the editor takes the new size at the current scale, as a resize of its own. */
    void setBaseSize (int width, int height);
    int getBaseWidth() const noexcept { return baseWidth; }
    int getBaseHeight() const noexcept { return baseHeight; }
    bool isOpen() const noexcept { return active; }

    /** SIZE RESET: the default scale, written to the file at once. */
    void resetToDefaultScale();

    void showDragPicture();
    void hideDragPicture();
    /** Repaints the editor's window synchronously while the picture is up. */
    void repaintWindowNow();

    bool isPictureShown() const noexcept { return pictureShown; }
    bool hasPendingWrite() const noexcept { return pendingWrite; }
    const juce::ComponentBoundsConstrainer& getConstrainer() const noexcept { return constrainer; }
    const DragPicture& getDragPicture() const noexcept { return dragPicture; }

    /** Test gate: the millisecond clock the settle time is measured on (JUCE's counter by
        default), so a test decides when a write is due instead of racing the machine. */
    void setClockForTesting (std::function<juce::uint32()> clock);

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

private:
    void applySizeLimits();
    void setEditorScale (float scale);
    void noteCurrentSize();

    juce::AudioProcessorEditor& editor;
    EditorScaleState& scaleState;
    const PresetStore& store;
    int baseWidth, baseHeight;
    juce::ComponentBoundsConstrainer constrainer;

    bool settingSize = false;
    bool active = false;
    bool pendingWrite = false;
    bool pictureShown = false;
    float lastScale = 0.0f;
    float pendingScale = 0.0f;
    int lastWidth = 0, lastHeight = 0;
    int savedRenderer = -1;
    juce::uint32 writeDueMs = 0;
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    DragPicture dragPicture;
    juce::Array<juce::WeakReference<juce::Component>> hiddenChildren;
    juce::WeakReference<juce::Component> listenedParent;

    JUCE_DECLARE_NON_COPYABLE (EditorSizer)
};

/** The family's editor canvas at its design size: `root` at (0, 0, width, height), the preset bar
    across its top `barHeight` pixels, the panel below it, and the faceplate and the value bubble
    covering the panel. */
void layOutDesignCanvas (juce::Component& root, juce::Component& presetBar, juce::Component& panel, juce::Component& faceplate,
                         juce::Component& bubble, int width, int height, int barHeight);

/** The first PresetBar among the component's descendants, depth first in child order; null when none. */
PresetBar* findPresetBar (juce::Component& component);

/** True while any mouse button is held, from the real-time modifier state. */
bool isAnyMouseButtonDown();
} // namespace qmfx::ui

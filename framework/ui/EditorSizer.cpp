/*
 * Turns editor resizes into a remembered scale. The editor's resized() enters at `editorResized`,
 * which compares the new scale with the last one, stores it in the processor's state and arms the
 * timer; `timerCallback` later writes the file. If a mouse button is held, a stretched picture
 * replaces the children until the timer sees the release. Sizes set by the class itself run under
 * `settingSize`, so they are not taken for the user's.
 */
#include "framework/ui/EditorSizer.h"

#include "framework/ui/EditorSettings.h"
#include "framework/ui/PresetBar.h"

#include <cmath>

namespace qmfx::ui
{
namespace
{
// Resizes smaller than this fraction of the design width are rounding noise, not a new scale.
constexpr float scaleChangeThreshold = 0.002f;
constexpr int settleWriteMs = 400;
// How often the release of the button is polled while the picture is up.
constexpr int dragPollMs = 30;

// Halves go to the even neighbour (the default floating-point rounding mode).
int roundHalfEven (double value)
{
    // For example, 150.5 gives 150 and 151.5 gives 152.
    return (int) std::nearbyint (value);
}
} // namespace

EditorSizer::DragPicture::DragPicture()
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

void EditorSizer::DragPicture::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    if (snapshot.isValid())
        g.drawImage (snapshot, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

EditorSizer::EditorSizer (juce::AudioProcessorEditor& editorIn, EditorScaleState& scaleStateIn,
                          const PresetStore& storeIn, int baseWidthIn, int baseHeightIn)
    : editor (editorIn), scaleState (scaleStateIn), store (storeIn), baseWidth (baseWidthIn), baseHeight (baseHeightIn)
{
}

EditorSizer::~EditorSizer()
{
    stopTimer();
    cancelPendingUpdate();
    // The parent may outlive this object and would keep a dangling listener; the weak reference is
    // null if the parent went first.
    if (auto* parent = listenedParent.get())
        parent->removeComponentListener (this);

    // Closing within the settle time of a resize still keeps the size.
    if (pendingWrite)
    {
        pendingWrite = false;
        writeEditorScale (store, pendingScale);
    }
}

void EditorSizer::open()
{
    float scale = scaleState.scale.load();
    if (! (scale > 0.0f))
        scale = readEditorScale (store);
    if (! (scale > 0.0f))
        scale = scaleState.defaultScale;

    editor.setConstrainer (&constrainer);
    editor.setResizable (true, true);
    applySizeLimits();

    setEditorScale (scale);
    noteCurrentSize();
    // Set last, so the resizes made while opening are neither stored nor scheduled for writing.
    active = true;

    if (auto* bar = findPresetBar (editor))
        bar->setSizeResetCallback ([this] { resetToDefaultScale(); });
}

void EditorSizer::applySizeLimits()
{
    if (baseWidth > 0 && baseHeight > 0)
        constrainer.setFixedAspectRatio ((double) baseWidth / (double) baseHeight);
    else
        constrainer.setFixedAspectRatio (0.0);
    // A design 900 wide may range from 450 to 1800; the outer jmax keeps each maximum from falling
    // below its minimum.
    const int minW = juce::jmax (0, roundHalfEven (baseWidth * 0.5)), minH = juce::jmax (0, roundHalfEven (baseHeight * 0.5));
    constrainer.setSizeLimits (minW, minH, juce::jmax (minW, roundHalfEven (baseWidth * 2.0)), juce::jmax (minH, roundHalfEven (baseHeight * 2.0)));
}

void EditorSizer::setBaseSize (int width, int height)
{
    if (width == baseWidth && height == baseHeight)
        return;
    // The view changes its design size; the user's scale stays.
    const float scale = baseWidth > 0 && editor.getWidth() > 0 ? (float) editor.getWidth() / (float) baseWidth : 0.0f;
    // Replaced only after the scale was taken from the old width: an editor 1200 wide on a base of
    // 800 has scale 1.5, so a new base of 1000 makes it 1500.
    baseWidth = width;
    baseHeight = height;
    // Before `open` the new numbers are just kept; `open` applies the limits and the size itself.
    if (! active || ! (scale > 0.0f))
        return;
    applySizeLimits();
    setEditorScale (scale);
    noteCurrentSize();
}

void EditorSizer::setEditorScale (float scale)
{
    // Tells `editorResized` that this change is the sizer's own; the old value returns when the
    // function ends.
    const juce::ScopedValueSetter<bool> setting (settingSize, true);
    editor.setSize (roundHalfEven ((double) baseWidth * (double) scale),
                    roundHalfEven ((double) baseHeight * (double) scale));
}

void EditorSizer::noteCurrentSize()
{
    // Measured back from the actual width, since rounding or the constrainer may have altered the
    // requested one.
    lastScale = baseWidth > 0 ? (float) editor.getWidth() / (float) baseWidth : 0.0f;
    lastWidth = editor.getWidth();
    lastHeight = editor.getHeight();
}

void EditorSizer::editorResized()
{
    const float a = baseWidth > 0 ? (float) editor.getWidth() / (float) baseWidth : 0.0f;

    // On a base of 800, one pixel is 0.00125 and is ignored, while two are 0.0025 and count.
    if (active && ! settingSize && std::abs (a - lastScale) > scaleChangeThreshold)
    {
        // Only the first counted step of a drag takes the picture; later steps stretch it. A
        // resize with no button held goes without one.
        if (! pictureShown && isAnyMouseButtonDown())
            showDragPicture();

        scaleState.scale.store (clampEditorScale (a));
        // Left unclamped here because `writeEditorScale` clamps it.
        pendingScale = a;
        pendingWrite = true;
        // A drag writes on the release of the corner; any other change 400 ms after the last.
        writeDueMs = clock() + (pictureShown ? 0u : (juce::uint32) settleWriteMs);
        // Starting the timer again restarts its countdown, so a run of resizes ends in one write.
        startTimer (pictureShown ? dragPollMs : settleWriteMs);
    }

    if (pictureShown)
    {
        dragPicture.setBounds (editor.getLocalBounds());
        // Deferred so that the repaint comes after this resize is finished, and several resizes
        // can share one.
        triggerAsyncUpdate();
    }

    // Updated last, because `showDragPicture` above needs the size from before this step.
    lastScale = a;
    lastWidth = editor.getWidth();
    lastHeight = editor.getHeight();
}

void EditorSizer::timerCallback()
{
    // The write waits for the release of the corner.
    if (isAnyMouseButtonDown())
        return;
    // Differences, so that the counter's wrap does no harm.
    if (const auto early = (int) (writeDueMs - clock()); early > 0)
    {
        // If the write is due at 1400 and the clock says 1300, the timer waits another 100 ms.
        startTimer (early);
        return;
    }

    stopTimer();
    hideDragPicture();
    pendingWrite = false;
    writeEditorScale (store, pendingScale);
}

void EditorSizer::setClockForTesting (std::function<juce::uint32()> newClock)
{
    clock = std::move (newClock);
}

void EditorSizer::resetToDefaultScale()
{
    const float d = scaleState.defaultScale;
    // Stored and written by hand here, because `setEditorScale` keeps `editorResized` from doing
    // either.
    scaleState.scale.store (clampEditorScale (d));
    setEditorScale (d);
    noteCurrentSize();

    stopTimer();
    hideDragPicture();
    pendingScale = d;
    // Drops a write still waiting from an earlier resize, which would otherwise replace the
    // default with the older scale.
    pendingWrite = false;
    writeEditorScale (store, d);
}

void EditorSizer::showDragPicture()
{
    // The editor as it looked before this resize step, stretched from now on.
    const float pixelScale = juce::jmax (1.0f, juce::Component::getApproximateScaleFactorForComponent (&editor));
    // The editor already has its new bounds, so the previous size is used, at least 1 by 1. This
    // must come before the children are hidden, or they would be missing from the picture.
    dragPicture.snapshot = editor.createComponentSnapshot ({ 0, 0, juce::jmax (1, lastWidth), juce::jmax (1, lastHeight) },
                                                           false, pixelScale);

    hiddenChildren.clear();
    for (auto* child : editor.getChildren())
    {
        // Children that are already invisible are left off the list, so `hideDragPicture` won't
        // reveal them. The resize handles stay because one of them may be carrying the drag.
        if (child == &dragPicture || ! child->isVisible()
            || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr
            || dynamic_cast<juce::ResizableBorderComponent*> (child) != nullptr)
            continue;
        // Held weakly, as a child may be deleted before the drag ends.
        hiddenChildren.add (child);
    }
    for (auto& child : hiddenChildren)
        if (auto* component = child.get())
            component->setVisible (false);

    dragPicture.setVisible (true);
    editor.addChildComponent (dragPicture);
    dragPicture.toFront (false);
    dragPicture.setBounds (editor.getLocalBounds());

    savedRenderer = -1;
    if (auto* peer = editor.getPeer())
    {
        const int engine = peer->getCurrentRenderingEngine();
        // Only an engine other than 0 is remembered and switched; -1 means there is nothing to
        // restore.
        if (engine > 0)
        {
            savedRenderer = engine;
            peer->setCurrentRenderingEngine (0);
        }
    }

    if (auto* parent = editor.getParentComponent())
    {
        // A resize of the parent also needs an immediate repaint, which `componentMovedOrResized`
        // supplies.
        listenedParent = parent;
        parent->addComponentListener (this);
    }

    pictureShown = true;
}

void EditorSizer::hideDragPicture()
{
    if (! pictureShown)
        return;

    // Cleared first, so a resize or repaint set off by the steps below no longer treats the
    // picture as shown.
    pictureShown = false;
    if (auto* parent = listenedParent.get())
        parent->removeComponentListener (this);
    listenedParent = nullptr;

    // The picture is a member, so it is detached and kept for the next drag; only its image is
    // released.
    editor.removeChildComponent (&dragPicture);
    dragPicture.snapshot = {};

    for (auto& child : hiddenChildren)
        if (auto* component = child.get())
            component->setVisible (true);
    hiddenChildren.clear();

    if (savedRenderer > 0)
        if (auto* peer = editor.getPeer())
            peer->setCurrentRenderingEngine (savedRenderer);
    savedRenderer = -1;

    editor.repaint();
}

void EditorSizer::repaintWindowNow()
{
    if (! pictureShown)
        return;

    // The Linux form of invalidating the native window and updating it at once.
    if (auto* peer = editor.getPeer())
    {
        peer->repaint (peer->getComponent().getLocalBounds());
        // Paints now instead of waiting for the message loop, so the picture keeps up with the
        // drag.
        peer->performAnyPendingRepaintsNow();
    }
}

void EditorSizer::handleAsyncUpdate()
{
    repaintWindowNow();
}

void EditorSizer::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (wasResized && &component == listenedParent.get())
        repaintWindowNow();
}

void layOutDesignCanvas (juce::Component& root, juce::Component& presetBar, juce::Component& panel, juce::Component& faceplate,
                         juce::Component& bubble, int width, int height, int barHeight)
{
    root.setBounds (0, 0, width, height);
    presetBar.setBounds (0, 0, width, barHeight);
    panel.setBounds (0, barHeight, width, height - barHeight);
    // Faceplate and bubble use the panel's local bounds, so the panel must be sized first. With
    // 900 by 500 and a bar of 30, the panel is 470 high and both start at its own (0, 0).
    faceplate.setBounds (panel.getLocalBounds());
    bubble.setBounds (panel.getLocalBounds());
}

PresetBar* findPresetBar (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        // The child itself is tested before its descendants, so an outer bar wins over one nested
        // inside it.
        if (auto* bar = dynamic_cast<PresetBar*> (child))
            return bar;
        if (auto* found = findPresetBar (*child))
            return found;
    }
    return nullptr;
}

bool isAnyMouseButtonDown()
{
    // Asks the system directly, because the cached state depends on mouse events that may not
    // arrive during a window drag.
    return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}
} // namespace qmfx::ui

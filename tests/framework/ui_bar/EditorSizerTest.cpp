/*
 * Checks how an editor's size is chosen, limited, remembered and reset. Opening takes the scale,
 * the width over the design width, from the processor if it has one, else from the settings file,
 * else the default 0.85. A resize reaches the processor at once but the file only after the size
 * has rested, while closing the editor or SIZE RESET writes without waiting. The tests resize a
 * real editor and read both places back. Others cover the picture that replaces the children
 * during a drag, and the search for a preset bar in a component tree.
 */
#include "framework/ui/EditorSettings.h"
#include "framework/ui/EditorSizer.h"
#include "tests/skeleton/SkeletonEditor.h"
#include "tests/support/X11Errors.h"
#include "tests/framework/ui_bar/TestHosts.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using qmfx::ui::EditorSizer;

// 900 x 360, the size at scale 1; the pixel sizes in the tests are these times a scale.
constexpr int baseW = SkeletonEditor::baseWidth, baseH = SkeletonEditor::baseHeight;

class EditorSizerTest : public ::testing::Test
{
protected:
    // A settings file left by an earlier test would decide the opening size, so the config home is
    // emptied first.
    void SetUp() override { qmtest::clearConfigHome(); }

    // The editor refers to *processor, so it has to be destroyed before that pointer is reset or
    // replaced. Editors held as locals of a test are gone before the fixture is.
    std::unique_ptr<SkeletonEditor> open() { return std::make_unique<SkeletonEditor> (*processor); }

    float fileScale() const { return qmfx::ui::readEditorScale (processor->getPresetStore()); }
    // Creates the folder first, since it may be missing after the config home was cleared.
    void writeFile (const juce::String& text) const
    {
        qmtest::editorFile().getParentDirectory().createDirectory();
        qmtest::editorFile().replaceWithText (text);
    }

    // Held by pointer so that a test can replace it with a new instance while the settings file
    // stays.
    std::unique_ptr<SkeletonAudioProcessor> processor = std::make_unique<SkeletonAudioProcessor> (qmfx::ChannelLayout::stereo);
};

TEST_F (EditorSizerTest, FirstOpenUsesTheDefaultScaleAndWritesNothing)
{
    auto editor = open();
    EXPECT_EQ (editor->getWidth(), 765); // 900 x 0.85
    EXPECT_EQ (editor->getHeight(), 306); // 360 x 0.85
    // 0 in the processor means it has no scale of its own, which is what lets the next open fall
    // through to the file.
    EXPECT_FLOAT_EQ (processor->getEditorScale().scale.load(), 0.0f) << "opening writes nothing back";
    EXPECT_FALSE (editor->getSizer().hasPendingWrite());
    EXPECT_FALSE (qmtest::editorFile().exists());

    EXPECT_TRUE (editor->isResizable());
    const auto& c = editor->getSizer().getConstrainer();
    EXPECT_EQ (editor->getConstrainer(), &c);
    // 2.5 is 900 / 360, and the limits below are scales 0.5 and 2.0 of both sides.
    EXPECT_DOUBLE_EQ (c.getFixedAspectRatio(), 2.5);
    EXPECT_EQ (c.getMinimumWidth(), 450);
    EXPECT_EQ (c.getMinimumHeight(), 180);
    EXPECT_EQ (c.getMaximumWidth(), 1800);
    EXPECT_EQ (c.getMaximumHeight(), 720);

    EXPECT_TRUE (editor->getPresetBar().getResetButton().isVisible()) << "the sizer installs SIZE RESET";
}

TEST_F (EditorSizerTest, OpensAtTheFilesScaleClampedOrFallsBack)
{
    // Positive finite numbers are clamped to 0.5 to 2.0: 3 becomes 2.0 and opens at 1800, 0.1
    // becomes 0.5 and opens at 450. Zero, negative, infinite or non-numeric values, another root
    // tag and malformed XML count as no value, so 900 x 0.85 = 765 applies.
    const struct
    {
        const char* file;
        int width, height;
    } cases[] = {
        { "<QmEditor scale=\"1.2\"/>", 1080, 432 },  { "<QmEditor scale=\"3\"/>", 1800, 720 },
        { "<QmEditor scale=\"0.1\"/>", 450, 180 },   { "<QmEditor scale=\"0\"/>", 765, 306 },
        { "<QmEditor scale=\"-2\"/>", 765, 306 },    { "<QmEditor scale=\"wide\"/>", 765, 306 },
        { "<QmEditor scale=\"inf\"/>", 765, 306 },   { "<Other scale=\"1.2\"/>", 765, 306 },
        { "not xml", 765, 306 },
    };
    for (const auto& c : cases)
    {
        writeFile (c.file);
        auto editor = open();
        EXPECT_EQ (editor->getWidth(), c.width) << c.file;
        EXPECT_EQ (editor->getHeight(), c.height) << c.file;
    }
}

TEST_F (EditorSizerTest, ProcessorScaleBeatsTheFile)
{
    writeFile ("<QmEditor scale=\"0.7\"/>");
    processor->getEditorScale().scale.store (1.5f);
    // 900 x 1.5 = 1350; the file's 0.7 would have given 630.
    auto editor = open();
    EXPECT_EQ (editor->getWidth(), 1350);
    EXPECT_EQ (editor->getHeight(), 540);
    EXPECT_FLOAT_EQ (fileScale(), 0.7f) << "neither value is written back on open";
}

TEST_F (EditorSizerTest, ResizeStoresAtOnceAndWritesAfterTheLastChange)
{
    auto editor = open();
    auto& sizer = editor->getSizer();

    // The settle time runs on a clock the test sets, and the test calls the timer itself: no
    // machine is too slow for it.
    juce::uint32 now = 10000;
    // The first change comes at 10000 and the second at 10250, so the write is due at 10650. Timer
    // calls at 10450 and 10649 must leave it pending; the call at 10650 writes it and stops the
    // timer.
    sizer.setClockForTesting ([&now] { return now; });
    editor->setSize (990, 396); // 1.1
    EXPECT_FLOAT_EQ (processor->getEditorScale().scale.load(), 1.1f) << "the processor has it at once";
    EXPECT_TRUE (sizer.hasPendingWrite());
    EXPECT_TRUE (sizer.isTimerRunning());
    EXPECT_EQ (sizer.getTimerInterval(), 400);
    EXPECT_FALSE (qmtest::editorFile().exists());

    // A second change within the wait postpones the write to 400 ms after it.
    now += 250;
    editor->setSize (1170, 468); // 1.3
    now += 200; // the first change's write would be due by now
    sizer.timerCallback();
    EXPECT_FALSE (qmtest::editorFile().exists()) << "the first change's write was not postponed";
    EXPECT_TRUE (sizer.hasPendingWrite());
    now += 199;
    sizer.timerCallback();
    EXPECT_FALSE (qmtest::editorFile().exists());
    now += 1;
    sizer.timerCallback();
    ASSERT_TRUE (qmtest::editorFile().existsAsFile());
    EXPECT_FLOAT_EQ (fileScale(), 1.3f);
    EXPECT_FALSE (sizer.hasPendingWrite());
    EXPECT_FALSE (sizer.isTimerRunning());
    EXPECT_TRUE (qmtest::editorFile().loadFileAsString().startsWith ("<?xml"));

    // The content is scaled as a whole, not laid out again.
    EXPECT_EQ (editor->getPresetBar().getWidth(), baseW);
    // The bar keeps its design width of 900 while its parent carries the scale, here 1170 / 900 =
    // 1.3.
    EXPECT_EQ (editor->getPresetBar().getParentComponent()->getTransform(),
               juce::AffineTransform::scale (1170.0f / (float) baseW));

    // On JUCE's own clock and timer the write comes by itself.
    sizer.setClockForTesting ([] { return juce::Time::getMillisecondCounter(); });
    // Resized only after the clock was changed, so that the time of the change and the later timer
    // ticks are read from the same clock.
    editor->setSize (1260, 504); // 1.4
    // The timer fires only while messages are pumped. The tolerance allows for the scale having
    // been through text and back.
    ASSERT_TRUE (qmtest::pumpUntil ([this] { return std::abs (fileScale() - 1.4f) < 1.0e-4f; }));
    EXPECT_FALSE (sizer.hasPendingWrite());
}

TEST_F (EditorSizerTest, TinyResizeChangesNothing)
{
    auto editor = open();
    editor->setSize (766, 306); // 1/900 of the design width: below 0.002
    EXPECT_FALSE (editor->getSizer().hasPendingWrite());
    EXPECT_FALSE (editor->getSizer().isTimerRunning());
    EXPECT_FLOAT_EQ (processor->getEditorScale().scale.load(), 0.0f);

    // The small steps do not add up unseen: each is measured from the last size seen.
    editor->setSize (767, 307);
    // 767 is 2/900 = 0.0022 from the opening width but only 0.0011 from 766, so measuring from the
    // opening size would have seen a change here.
    EXPECT_FALSE (editor->getSizer().hasPendingWrite());
}

TEST_F (EditorSizerTest, SizeResetWritesAtOnce)
{
    auto editor = open();
    editor->setSize (1260, 504); // 1.4
    ASSERT_TRUE (editor->getSizer().hasPendingWrite());

    // triggerClick posts the click instead of running it, so the messages have to be drained
    // before its effect can be checked.
    editor->getPresetBar().getResetButton().triggerClick();
    qmtest::drainMessages();
    EXPECT_EQ (editor->getWidth(), 765);
    EXPECT_EQ (editor->getHeight(), 306);
    EXPECT_FLOAT_EQ (processor->getEditorScale().scale.load(), 0.85f);
    EXPECT_FALSE (editor->getSizer().hasPendingWrite());
    EXPECT_FALSE (editor->getSizer().isTimerRunning());
    EXPECT_FLOAT_EQ (fileScale(), 0.85f);

    // Also when the size already is the default.
    qmtest::editorFile().deleteFile();
    // Setting a component to the size it already has does not call resized(), so this write has to
    // come from the reset itself.
    editor->getPresetBar().onSizeReset();
    EXPECT_FLOAT_EQ (fileScale(), 0.85f);
}

TEST_F (EditorSizerTest, ClosingWritesThePendingScaleAndTheNextOpenRestoresIt)
{
    {
        auto editor = open();
        editor->setSize (1440, 576); // 1.6
        // Fatal, because the file found after the block proves a write on closing only if it was
        // not there before.
        ASSERT_FALSE (qmtest::editorFile().exists());
    }
    EXPECT_FLOAT_EQ (fileScale(), 1.6f);

    // Same processor: its own scale.
    {
        auto editor = open();
        EXPECT_EQ (editor->getWidth(), 1440);
    }

    // A new instance has no scale of its own and reads the file.
    processor = std::make_unique<SkeletonAudioProcessor> (qmfx::ChannelLayout::stereo);
    auto editor = open();
    EXPECT_EQ (editor->getWidth(), 1440);
    EXPECT_EQ (editor->getHeight(), 576);
}

TEST_F (EditorSizerTest, HostStateCarriesTheScale)
{
    {
        auto editor = open();
        editor->setSize (1080, 432);
    }
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // Closing the editor has just written 1.2 to the file. It is overwritten with 0.6, or the
    // restored editor could reach 1080 through the file instead of the host state; 0.6 would open
    // at 540.
    writeFile ("<QmEditor scale=\"0.6\"/>");
    SkeletonAudioProcessor restored (qmfx::ChannelLayout::stereo);
    restored.setStateInformation (state.getData(), (int) state.getSize());
    SkeletonEditor editor (restored);
    EXPECT_EQ (editor.getWidth(), 1080);
}

TEST_F (EditorSizerTest, DragPictureStandsInForTheChildren)
{
    qmtest::tolerateX11Errors();
    auto editor = open();
    // Gives the editor a native window, which the repaint step further down needs.
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto& sizer = editor->getSizer();

    // Collected before the picture goes up, because showing it hides these children; the same list
    // later proves that hiding the picture brings them back.
    juce::Array<juce::Component*> shown;
    for (auto* child : editor->getChildren())
        if (child->isVisible())
            shown.add (child);
    ASSERT_GE (shown.size(), 2); // the scaled root and the corner resizer

    sizer.showDragPicture();
    EXPECT_TRUE (sizer.isPictureShown());
    const auto& picture = sizer.getDragPicture();
    EXPECT_EQ (picture.getParentComponent(), editor.get());
    for (auto* child : editor->getChildren())
    {
        if (child != &picture && ! child->isAlwaysOnTop()) // the corner resizer keeps floating above
        {
            // JUCE paints children in index order, so a lower index means the picture covers that
            // child.
            EXPECT_LT (editor->getIndexOfChildComponent (child), editor->getIndexOfChildComponent (&picture));
        }
    }
    EXPECT_TRUE (picture.isVisible());
    EXPECT_TRUE (picture.isOpaque());
    // Both start as true so that the false results can only come from the call.
    bool clicks = true, childClicks = true;
    picture.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
    EXPECT_EQ (picture.snapshot.getWidth(), 765);
    EXPECT_EQ (picture.snapshot.getHeight(), 306);
    for (auto* child : shown)
    {
        const bool resizer = dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr;
        EXPECT_EQ (child->isVisible(), resizer) << "only the resizer stays visible";
    }

    // While the picture is up a resize stretches it; the synchronous repaint runs on the peer.
    editor->setSize (1080, 432);
    EXPECT_EQ (picture.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (picture.snapshot.getWidth(), 765) << "the snapshot is not taken again";
    sizer.repaintWindowNow();
    qmtest::drainMessages();

    sizer.hideDragPicture();
    EXPECT_FALSE (sizer.isPictureShown());
    EXPECT_EQ (picture.getParentComponent(), nullptr);
    // The image is released, but the reference stays usable: the sizer owns the picture and only
    // takes it off the editor.
    EXPECT_FALSE (picture.snapshot.isValid());
    for (auto* child : shown)
        EXPECT_TRUE (child->isVisible());
}

TEST_F (EditorSizerTest, EditorWithoutPresetBarGetsNoResetAction)
{
    // The smallest editor that can hold a sizer. open() is called in the constructor body, when
    // sizer is already built, because setting the size there leads to resized(), which uses it.
    struct BareEditor : juce::AudioProcessorEditor
    {
        BareEditor (SkeletonAudioProcessor& p)
            : juce::AudioProcessorEditor (p), sizer (*this, p.getEditorScale(), p.getPresetStore(), 400, 200)
        {
            addAndMakeVisible (child);
            sizer.open();
        }
        void resized() override { sizer.editorResized(); }

        juce::Component child;
        EditorSizer sizer;
    };

    BareEditor editor (*processor);
    // 400 x 0.85 = 340: opening works as usual when there is no bar to give the reset action to.
    EXPECT_EQ (editor.getWidth(), 340);
    EXPECT_EQ (qmfx::ui::findPresetBar (editor), nullptr);
}

TEST (FindPresetBar, DepthFirstInChildOrder)
{
    qmtest::InertPresetHost host;
    juce::Component top, first, second, nested;
    // deep lies three levels below top and shallow two, so a breadth-first search would return
    // shallow.
    qmfx::ui::PresetBar deep (host, SkeletonEditor::theme(), 2), shallow (host, SkeletonEditor::theme(), 2);
    top.addChildComponent (first);
    top.addChildComponent (second);
    first.addChildComponent (nested);
    nested.addChildComponent (deep);
    second.addChildComponent (shallow);

    EXPECT_EQ (qmfx::ui::findPresetBar (top), &deep) << "the first child's subtree is searched first";
    EXPECT_EQ (qmfx::ui::findPresetBar (second), &shallow);
    EXPECT_EQ (qmfx::ui::findPresetBar (deep), nullptr) << "a bar is never its own descendant";
}
} // namespace

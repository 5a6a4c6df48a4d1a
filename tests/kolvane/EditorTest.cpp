// The dynamic equalizer's editor: its size on a fresh config home, limits, the kept scale and the
// size reset.
#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/PresetFiles.h"
#include "effects/kolvane/ui/KolvaneEditor.h"
#include "framework/ui/EditorSettings.h"
#include "tests/support/EditorCases.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using Layout = qmfx::ChannelLayout;

TEST (KolvaneEditor, SizeLimitsAndScaleKept)
{
    // A scale left by an earlier test would decide the opening size, so the store is emptied
    // first, and again at the end for the tests that follow.
    qmtest::clearConfigHome();
    KolvaneAudioProcessor p (Layout::stereo);
    // Against the 1400 x 780 size of scale 1, these pairs are the scales 0.69, 0.5, 2 and 1.5; 780
    // * 0.69 = 538.2 becomes 538.
    qmtest::expectEditorSizeLimitsAndScale<KolvaneEditor> (p, { 966, 538, 700, 390, 2800, 1560, 2100, 1170 },
                                                           [] (KolvaneEditor& e) -> juce::Component& { return e.getContent(); });
    qmtest::clearConfigHome();
}

TEST (KolvaneEditor, SizeResetGivesTheDefaultScaleAndWritesIt)
{
    qmtest::clearConfigHome();
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        KolvaneAudioProcessor p (layout);
        auto editor = qmtest::createEditorOf<KolvaneEditor> (p);
        ASSERT_NE (editor, nullptr);
        // Moves the scale away from the default first, so that the reset has something to change.
        editor->setSize (1400, 780);
        EXPECT_NEAR (p.getEditorScale().scale.load(), 1.0f, 1e-4);
        editor->getSizer().resetToDefaultScale();
        EXPECT_EQ (editor->getWidth(), 966);
        EXPECT_EQ (editor->getHeight(), 538);
        EXPECT_NEAR (p.getEditorScale().scale.load(), 0.69f, 1e-6);
        EXPECT_NEAR (qmfx::ui::readEditorScale (kolvane::presetStore()), 0.69f, 1e-6);
        EXPECT_NEAR (editor->getContent().getTransform().mat00, 0.69f, 1e-3);
        // JUCE expects the processor to be told before its editor is destroyed, and the editor
        // goes at the end of this pass.
        p.editorBeingDeleted (editor.get());
    }
    qmtest::clearConfigHome();
}
} // namespace

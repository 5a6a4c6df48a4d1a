/*
 * Creates the skeleton editor on a real processor and checks it through its widgets and through
 * the pixels of snapshots. The pixel positions hold only at the design size, so the fixture sets
 * the scale before an editor is made and the snapshots use a factor of 1. Parameter changes reach
 * the bar through the editor's timer or through a direct refresh, depending on the test. The
 * snapshots can also be written out as PNG files.
 */
#include "framework/ui/FamilyFont.h"
#include "framework/ui/PresetBarDrawing.h"
#include "tests/skeleton/SkeletonEditor.h"
#include "tests/framework/ui_bar/TestHosts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Renders are kept for a person to look at when QM_RENDER_DIR names a folder.
void keepRender (const juce::Image& image, const juce::String& name)
{
    const char* dir = std::getenv ("QM_RENDER_DIR");
    if (dir == nullptr)
        return;
    const juce::File folder { juce::String (juce::CharPointer_UTF8 (dir)) };
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // A JUCE FileOutputStream appends to an existing file, so without this a second run would add
    // its PNG after the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Returns the highest brightness in the area, or 0 for an empty one. A lower bound on it shows
// that something light was drawn, even thin text; an upper bound shows that the whole area is
// dark.
float brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    float best = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, image.getPixelAt (x, y).getPerceivedBrightness());
    return best;
}

class SkeletonEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmtest::clearConfigHome();
        processor.getEditorScale().scale.store (1.0f); // render at the design size
    }

    SkeletonAudioProcessor processor { qmfx::ChannelLayout::stereo };
};

TEST_F (SkeletonEditorTest, ProcessorMakesTheEditorWithBarAndSizer)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    // Ends the test before the static_cast below if the processor made another kind of editor or
    // none.
    ASSERT_NE (dynamic_cast<SkeletonEditor*> (editor.get()), nullptr);
    auto& skeleton = static_cast<SkeletonEditor&> (*editor);
    EXPECT_EQ (qmfx::ui::findPresetBar (*editor), &skeleton.getPresetBar());
    EXPECT_EQ (editor->getWidth(), SkeletonEditor::baseWidth);
    EXPECT_EQ (skeleton.getPresetBar().getNameBox().name, "Unity");

    // The editor's timer keeps the bar in step with the processor.
    processor.selectFactoryPreset (1);
    // JUCE timers fire from the message loop, so the loop has to run before the bar can pick up
    // the new name.
    EXPECT_TRUE (qmtest::pumpUntil ([&] { return skeleton.getPresetBar().getNameBox().name == "Quiet"; }));
    EXPECT_EQ (skeleton.getPresetBar().getNameBox().name, "Quiet");
    // The processor has to forget the editor before the unique_ptr deletes it at the end of the
    // scope; JUCE expects this call first.
    processor.editorBeingDeleted (editor.get());
}

TEST_F (SkeletonEditorTest, RendersTheBarInTheFamilyStyle)
{
    SkeletonEditor editor (processor);
    auto& bar = editor.getPresetBar();
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    keepRender (image, "skeleton_editor");

    // The strip's gradient and its black bottom line.
    const auto top = image.getPixelAt (2, 0);
    EXPECT_NEAR (top.getRed(), 0x13, 2);
    EXPECT_NEAR (top.getBlue(), 0x15, 2);
    EXPECT_EQ (image.getPixelAt (2, SkeletonEditor::barHeight - 1).getARGB(), 0xff000000u);

    // The title is drawn, right-aligned 14 px from the edge, clear of the controls.
    const int titleStart = bar.titleAreaStart();
    EXPECT_FALSE (bar.getFittedTitle().isEmpty());
    // The first area ends 14 px from the right edge and must contain bright text; the second
    // covers the last 13 px and must stay dark.
    EXPECT_GT (brightest (image, { titleStart, 4, SkeletonEditor::baseWidth - 14 - titleStart, 22 }), 0.5f);
    EXPECT_LT (brightest (image, { SkeletonEditor::baseWidth - 13, 4, 13, 22 }), 0.2f);

    // The name box shows its text over the dark box.
    const auto box = bar.getNameBox().getBounds();
    // Sampled near the top right corner, away from the text, so the plain box colour shows.
    EXPECT_EQ (image.getPixelAt (box.getRight() - 6, box.getY() + 3).getARGB(), 0xff161719u);
    EXPECT_GT (brightest (image, { box.getX() + 13, box.getY() + 4, 40, box.getHeight() - 8 }), 0.5f);

    // BYPASS lit: the button fills with the accent blend.
    processor.getBypassParameter()->setValueNotifyingHost (1.0f);
    // Refreshing directly takes the place of the editor's timer, which does not run while the test
    // holds the message thread.
    bar.refresh();
    bar.beginNameEdit();
    bar.getNameEditor().setText ("New preset");
    const auto editing = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    keepRender (editing, "skeleton_editor_saving");
    // Name editing is closed again so that the next snapshot shows the normal bar with only the
    // bypass state changed.
    bar.endNameEdit();

    const auto bypass = bar.getBypassButton().getBounds();
    const auto lit = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    keepRender (lit, "skeleton_editor_bypassed");
    const auto fill = lit.getPixelAt (bypass.getX() + 4, bypass.getCentreY());
    // The expected fill lies 30 % of the way from the dark base to the accent colour. It is
    // compared as floats with a small tolerance, as blending rounds to 8 bits.
    const auto expected = juce::Colour (0xff0b0c0d).interpolatedWith (SkeletonEditor::theme().accentColour, 0.30f);
    EXPECT_NEAR (fill.getFloatBlue(), expected.getFloatBlue(), 0.02f);
    EXPECT_NEAR (fill.getFloatGreen(), expected.getFloatGreen(), 0.02f);
}

TEST_F (SkeletonEditorTest, EditedLongNameEndsInEllipsisAndKeepsTheMark)
{
    const juce::String longName = "A very long preset name that cannot fit in the name box at all ok";
    ASSERT_TRUE (processor.saveUserPreset (longName));
    auto* gain = processor.getParameters().getParameter ("gain");
    // Moving the gain after the save makes the preset count as edited. The host call takes a
    // normalised value, so 5.0 is converted from the parameter's own range first.
    gain->setValueNotifyingHost (gain->convertTo0to1 (5.0f));

    SkeletonEditor editor (processor);
    auto& box = editor.getPresetBar().getNameBox();
    ASSERT_TRUE (box.edited);
    // The saved name is the sanitised one, so the comparison goes through the same function
    // instead of assuming that the long text is kept whole.
    ASSERT_EQ (box.name, qmfx::PresetStore::sanitiseName (longName));
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    keepRender (image, "skeleton_editor_edited");

    // "edited" sits at the end of the text area in the accent colour, before the menu triangle.
    const auto b = box.getBounds();
    const auto accent = SkeletonEditor::theme().accentColour;
    const int markWidth = (int) qmfx::ui::textWidth (qmfx::ui::familyFont (23.0f, 0.03f), "edited");
    int accentPixels = 0;
    // Searches a column as wide as the word, ending 45 px left of the box's right edge. With a
    // right edge at 300 and a word 60 px wide, x runs from 195 to 254.
    for (int y = b.getY() + 4; y < b.getBottom() - 4; ++y)
        for (int x = b.getRight() - 45 - markWidth; x < b.getRight() - 45; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // A pixel counts when red and blue are each within 40 of the accent and blue is above
            // 150. The margin admits softened glyph edges, and asking for more than 20 such pixels
            // keeps a few stray ones from passing as the word.
            accentPixels += (std::abs (c.getRed() - accent.getRed()) < 40 && std::abs (c.getBlue() - accent.getBlue()) < 40
                             && c.getBlue() > 150) ? 1 : 0;
        }
    EXPECT_GT (accentPixels, 20);
}
} // namespace

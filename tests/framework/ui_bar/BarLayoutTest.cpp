/*
 * Checks where a preset bar puts its controls and which form of its title it shows at a given
 * width. The tests measure texts with the UI font helpers, build the expected positions from those
 * widths plus fixed gaps and paddings, then set the bar's bounds and compare, so the limits move
 * with the font metrics. The width is swept twice, once over a table of exact limits and once
 * pixel by pixel, and the fitting rule is also called directly with a width. A size reset callback
 * has to be set before the SIZE RESET button takes up room.
 */
#include "framework/ui/FamilyFont.h"
#include "framework/ui/PresetBar.h"
#include "framework/ui/PresetBarDrawing.h"
#include "tests/skeleton/SkeletonEditor.h"
#include "tests/framework/ui_bar/TestHosts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using qmfx::ui::PresetBar;
using qmfx::ui::textWidth;

// Kerning is a parameter because the bar's texts differ in it: the tests pass 0.12 for the title,
// 0.06 for SIZE RESET and BYPASS, and 0.1 for SAVE and CANCEL.
float width (float kerning, const juce::String& text)
{
    return textWidth (qmfx::ui::familyFont (23.0f, kerning), text);
}

int buttonWidth (const juce::String& text, int padding, float kerning)
{
    return (int) std::ceil (width (kerning, text)) + padding;
}

// Two blanks set the last part off from the words before it. The short form keeps the first word
// and that last part, so TEST drops out.
const juce::String fullTitle = "SKELETON TEST  STEREO";
const juce::String shortTitle = "SKELETON  STEREO";
const juce::String buildTitle = "STEREO";

class BarLayoutTest : public ::testing::Test
{
protected:
    // googletest runs SetUp after the fixture's members are constructed, so the processor already
    // exists when the config home is cleared.
    void SetUp() override { qmtest::clearConfigHome(); }

    SkeletonAudioProcessor processor { qmfx::ChannelLayout::stereo };
};

TEST (TextWidth, MeasuresTheLineWithTrailingBlanks)
{
    const auto font = qmfx::ui::familyFont (23.0f, 0.06f);
    EXPECT_FLOAT_EQ (textWidth (font, ""), 0.0f);
    EXPECT_GT (textWidth (font, "BYPASS"), 0.0f);
    // A measure that stopped at the last visible glyph would give both lines the same width.
    EXPECT_GT (textWidth (font, "BYPASS  "), textWidth (font, "BYPASS"));
    EXPECT_GT (width (0.12f, "BYPASS"), width (0.0f, "BYPASS")) << "kerning widens the line";
}

// The title shrinks through its forms as the space goes: full, then short, then the build alone
// (the name box giving way down to 160 px for it on a narrow bar), then nothing, and never overlaps
// the controls to its left.
TEST_F (BarLayoutTest, GeometryOverATableOfWidths)
{
    PresetBar bar (processor, SkeletonEditor::theme(), 2);
    bar.setSizeResetCallback ([] {});

    const int reset = buttonWidth ("SIZE RESET", 22, 0.06f);
    const int bypass = buttonWidth ("BYPASS", 22, 0.06f);
    // Each button brings the 8 px gap on its left with it.
    const int extra = reset + 8 + bypass + 8;
    // 80 is the left edge of the name box and 14 the right margin. The title starts 16 px after
    // BYPASS, so of the 20 px 4 stay spare: when name and title together use up avail, the title
    // ends at w - 18.
    const int fixed = 14 + 80 + 20 + extra; // bar width = fixed + avail
    const float full = width (0.12f, fullTitle);
    const float shortened = width (0.12f, shortTitle);
    const float build = width (0.12f, buildTitle);
    ASSERT_LT (shortened, full);
    ASSERT_LT (build, shortened);

    enum class Title { whole, shortForm, buildAlone, none };
    struct Row
    {
        const char* label;
        int avail;
        int nameWidth;
        Title title;
    };
    // The rows add whole pixels to rounded-up widths. With a full title of 250.4 px, fullCeil is
    // 251: avail 511 leaves 260.6, which truncates to 260 and keeps the full title, while 510
    // leaves 259.6, too little, and the short form takes over.
    const int fullCeil = (int) std::ceil (full), shortCeil = (int) std::ceil (shortened), buildCeil = (int) std::ceil (build);
    // Neighbouring rows sit one pixel either side of a limit. The name box gets what the chosen
    // title leaves, truncated and capped at 440; with no title it gets the whole of avail.
    const Row rows[] = {
        { "wide: name capped at 440", fullCeil + 700, 440, Title::whole },
        { "name takes what the full title leaves", fullCeil + 300, 300, Title::whole },
        { "exactly 260 beside the full title", fullCeil + 260, 260, Title::whole },
        { "short title leaves 260 or more", fullCeil + 259, (int) ((float) (fullCeil + 259) - shortened), Title::shortForm },
        { "exactly 260 beside the short title", shortCeil + 260, 260, Title::shortForm },
        { "the build alone leaves 260 or more", shortCeil + 259, (int) ((float) (shortCeil + 259) - build), Title::buildAlone },
        { "exactly 260 beside the build", buildCeil + 260, 260, Title::buildAlone },
        { "narrow: the name gives way to the build", 260, (int) (260.0f - build), Title::buildAlone },
        { "exactly 160 beside the build", buildCeil + 160, 160, Title::buildAlone },
        { "too narrow for the build: name takes the space", buildCeil + 159, buildCeil + 159, Title::none },
        { "too narrow: name below 260", 200, 200, Title::none },
    };

    for (const auto& row : rows)
    {
        const int w = fixed + row.avail;
        bar.setBounds (0, 0, w, 30);
        SCOPED_TRACE (juce::String (row.label) + " (bar " + juce::String (w) + " px)");

        const auto& name = bar.getNameBox();
        EXPECT_EQ (bar.getPreviousArrow().getBounds(), juce::Rectangle<int> (10, 2, 30, 26));
        EXPECT_EQ (bar.getNextArrow().getBounds(), juce::Rectangle<int> (42, 2, 30, 26));
        EXPECT_EQ (name.getBounds(), juce::Rectangle<int> (80, 2, row.nameWidth, 26));
        // The editor lies exactly over the name box, since it takes its place during an edit.
        EXPECT_EQ (bar.getNameEditor().getBounds(), name.getBounds());
        EXPECT_EQ (bar.getResetButton().getBounds(), juce::Rectangle<int> (name.getRight() + 8, 2, reset, 26));
        EXPECT_EQ (bar.getBypassButton().getBounds(),
                   juce::Rectangle<int> (bar.getResetButton().getRight() + 8, 2, bypass, 26));

        const auto fitted = bar.getFittedTitle();
        const auto expected = row.title == Title::whole       ? fullTitle
                              : row.title == Title::shortForm  ? shortTitle
                              : row.title == Title::buildAlone ? buildTitle
                                                               : "";
        EXPECT_EQ (fitted, expected);
        EXPECT_EQ (bar.titleAreaStart(), bar.getBypassButton().getRight() + 16);
        if (fitted.isNotEmpty())
        {
            EXPECT_LE ((float) bar.titleAreaStart() + width (0.12f, fitted), (float) (w - 14)) << "title overlaps";
        }
    }
}

// A stage is recorded only when it differs from the one before, so a form that came back at some
// narrower width would add a fifth entry and fail the final comparison.
TEST_F (BarLayoutTest, TitleGoesFullShortThenEmptyAsTheBarNarrows)
{
    PresetBar bar (processor, SkeletonEditor::theme(), 2);
    bar.setSizeResetCallback ([] {});

    juce::StringArray stages;
    for (int w = 1600; w >= 300; --w)
    {
        bar.setBounds (0, 0, w, 30);
        const auto title = bar.getFittedTitle();
        const auto stage = title == fullTitle    ? "full"
                           : title == shortTitle ? "short"
                           : title == buildTitle ? "build"
                           : title.isEmpty()     ? "empty"
                                                 : "other";
        if (stages.isEmpty() || stages[stages.size() - 1] != stage)
            stages.add (stage);
        // 114 is 14 + 80 + 20 as in the table test; the bracket is the room taken by the buttons
        // and their gaps, read from the bar itself.
        const int avail = w - 114 - (bar.getBypassButton().getRight() - bar.getNameBox().getRight());
        // The minimum is itself limited by avail, because a bar with less room than that gives the
        // name box whatever there is: with avail 200 the bound is 200, not 260.
        ASSERT_GE (bar.getNameBox().getWidth(), juce::jmin (title == buildTitle ? 160 : 260, avail)) << w;
        ASSERT_LE (bar.getNameBox().getWidth(), 440) << w;
    }
    EXPECT_EQ (stages.joinIntoString (","), "full,short,build,empty");
}

TEST_F (BarLayoutTest, WithoutSizeResetBypassFollowsTheNameBox)
{
    // No size reset callback is set here, so the hidden button must not leave a gap behind.
    PresetBar bar (processor, SkeletonEditor::theme(), 2);
    bar.setBounds (0, 0, 1200, 30);
    EXPECT_FALSE (bar.getResetButton().isVisible());
    EXPECT_TRUE (bar.getBypassButton().isVisible());
    EXPECT_EQ (bar.getBypassButton().getX(), bar.getNameBox().getRight() + 8);
    EXPECT_EQ (bar.controlsRightEdge(), bar.getBypassButton().getRight());

    // Without a bypass either, the title starts after the name box.
    qmtest::InertPresetHost host;
    PresetBar plain (host, SkeletonEditor::theme(), 2);
    plain.setBounds (0, 0, 1200, 30);
    EXPECT_EQ (plain.controlsRightEdge(), plain.getNameBox().getRight());
    EXPECT_EQ (plain.getNameBox().getWidth(), 440);
}

TEST_F (BarLayoutTest, SaveAndCancelTakeTheButtonsPlace)
{
    PresetBar bar (processor, SkeletonEditor::theme(), 2);
    bar.setSizeResetCallback ([] {});
    bar.setBounds (0, 0, 1200, 30);
    bar.beginNameEdit();

    // Padding is 28 and the gap between these two is 6, against 22 and 8 for the buttons they
    // replace.
    const int save = buttonWidth ("SAVE", 28, 0.1f);
    const int cancel = buttonWidth ("CANCEL", 28, 0.1f);
    EXPECT_EQ (bar.getSaveButton().getBounds(), juce::Rectangle<int> (bar.getNameBox().getRight() + 8, 2, save, 26));
    EXPECT_EQ (bar.getCancelButton().getBounds(),
               juce::Rectangle<int> (bar.getSaveButton().getRight() + 6, 2, cancel, 26));
    // The title goes completely during an edit, even though 1200 px would have room for it
    // otherwise.
    EXPECT_TRUE (bar.getFittedTitle().isEmpty());
}

TEST_F (BarLayoutTest, MonoTitleAndFitTable)
{
    PresetBar mono (processor, SkeletonEditor::theme(), 1);
    EXPECT_EQ (mono.getTitleText(), "SKELETON TEST  MONO");
    PresetBar stereo (processor, SkeletonEditor::theme(), 2);
    EXPECT_EQ (stereo.getTitleText(), fullTitle);

    struct Case
    {
        const char* title;
        const char* fitsIn; // the text whose width is the available width
        // 0 shows that an exact fit counts as fitting, -0.5 that half a pixel too little does not.
        float slack;
        const char* expected;
    };
    // Without a double blank there is no last part to fall back on, only the first word: ALPHA
    // BETA GAMMA in the width of ALPHA BETA gives ALPHA, not two words. Words are not cut, so
    // LONGWORD in the width of LONG gives nothing. Blanks at the end of the title are ignored,
    // which leaves C as the last part in the last case.
    const Case cases[] = {
        { "VESSARIN REVERB  STEREO", "VESSARIN REVERB  STEREO", 0.0f, "VESSARIN REVERB  STEREO" },
        { "VESSARIN REVERB  STEREO", "VESSARIN REVERB  STEREO", -0.5f, "VESSARIN  STEREO" },
        { "VESSARIN REVERB  STEREO", "VESSARIN  STEREO", 0.0f, "VESSARIN  STEREO" },
        { "VESSARIN REVERB  STEREO", "VESSARIN  STEREO", -0.5f, "STEREO" },
        { "VESSARIN REVERB  STEREO", "STEREO", 0.0f, "STEREO" },
        { "VESSARIN REVERB  STEREO", "STEREO", -0.5f, "" },
        { "ALPHA BETA GAMMA", "ALPHA BETA", 0.0f, "ALPHA" },
        { "ALPHA BETA GAMMA", "ALPHA", -0.5f, "" },
        { "LONGWORD", "LONG", 0.0f, "" },
        { "A B  C   ", "A  C", 0.0f, "A  C" },
    };
    for (const auto& c : cases)
    {
        // A copy of the theme, so the changed title stays within this case; it is set before the
        // bar is built from it.
        auto theme = SkeletonEditor::theme();
        theme.stereoTitle = c.title;
        PresetBar bar (processor, theme, 2);
        EXPECT_EQ (bar.fitTitle (width (0.12f, c.fitsIn) + c.slack), juce::String (c.expected))
            << c.title << " in " << c.fitsIn;
    }
}
} // namespace

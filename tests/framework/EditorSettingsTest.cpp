/*
 * Tests how the editor's scale is stored in an XML file beside a product's presets, and how it is
 * clamped. The fixture empties the configuration home before each test, and file() gives the path
 * where the code under test is expected to read and write. A scale of 0 stands for no usable
 * value, while usable ones are held to 0.5..2.
 */
#include "framework/ui/EditorScaleState.h"
#include "framework/ui/EditorSettings.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
class EditorSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }

    juce::File file() const { return qmtest::configHome().getChildFile ("Quillmoor/Product/Editor.xml"); }

    // Built with the fixture, so it already exists when SetUp clears the configuration home.
    qmfx::PresetStore store { "Product", "ProductPreset" };
};

TEST_F (EditorSettingsTest, FileSitsBesidePresets)
{
    EXPECT_EQ (qmfx::ui::editorSettingsFile (store), file());
}

TEST_F (EditorSettingsTest, ReadTable)
{
    // Positive numbers are clamped (3 gives 2, 0.1 gives 0.5), but zero, negative, non-finite or
    // unreadable ones give 0 and are not raised to 0.5. The tag matches in any case, and "1.5x"
    // reads as its leading number.
    const std::pair<const char*, float> cases[] = {
        { "<QmEditor scale=\"1.25\"/>", 1.25f },  { "<qmeditor scale=\"0.7\"/>", 0.7f },
        { "<QmEditor scale=\"3\"/>", 2.0f },      { "<QmEditor scale=\"0.1\"/>", 0.5f },
        { "<QmEditor scale=\"0\"/>", 0.0f },      { "<QmEditor scale=\"-1\"/>", 0.0f },
        { "<QmEditor scale=\"abc\"/>", 0.0f },    { "<QmEditor scale=\"inf\"/>", 0.0f },
        { "<QmEditor scale=\"nan\"/>", 0.0f },    { "<QmEditor size=\"1\"/>", 0.0f },
        { "<Other scale=\"1\"/>", 0.0f },         { "garbage <<<", 0.0f },
        { "<QmEditor scale=\"1.5x\"/>", 1.5f },
    };
    for (const auto& [text, expected] : cases)
    {
        // The home starts out empty, so the folder must exist before the text can be written.
        file().getParentDirectory().createDirectory();
        file().replaceWithText (text);
        EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), expected) << text;
    }

    file().deleteFile();
    EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), 0.0f);
    // A folder in the file's place must read as no value, just as a missing file does.
    file().createDirectory();
    EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), 0.0f);
}

TEST_F (EditorSettingsTest, WriteClampsAndRoundTrips)
{
    // The order matters: the last write, 0.2 clamped to 0.5, is the text checked after the loop.
    const std::pair<float, float> cases[] = { { 1.0f, 1.0f }, { 0.85f, 0.85f }, { 5.0f, 2.0f }, { 0.2f, 0.5f } };
    for (const auto& [written, expected] : cases)
    {
        ASSERT_TRUE (qmfx::ui::writeEditorScale (store, written));
        EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), expected);
    }
    const auto text = file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("<QmEditor scale=\"0.5\"/>"));
}

TEST_F (EditorSettingsTest, FailedWriteKeepsOldFile)
{
    ASSERT_TRUE (qmfx::ui::writeEditorScale (store, 1.5f));
    const auto folder = file().getParentDirectory();
    folder.setReadOnly (true);
    const bool canStillWrite = folder.hasWriteAccess(); // root ignores permissions
    const bool written = qmfx::ui::writeEditorScale (store, 0.75f);
    // Restored before any check, so that the next test can clear the folder.
    folder.setReadOnly (false);
    if (! canStillWrite)
    {
        EXPECT_FALSE (written);
    }
    // The expected value follows what the write reported: 0.75 if it succeeded, otherwise the
    // earlier 1.5.
    EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), written ? 0.75f : 1.5f);
}

TEST (EditorScaleState, ClampTable)
{
    const std::pair<float, float> cases[] = { { 0.0f, 0.0f }, { -1.0f, 0.0f }, { 0.3f, 0.5f },
                                              { 1.2f, 1.2f }, { 9.0f, 2.0f },  { std::nanf (""), 0.0f } };
    for (const auto& [in, out] : cases)
        EXPECT_FLOAT_EQ (qmfx::ui::clampEditorScale (in), out) << in;
}
} // namespace

/*
 * Saves and loads presets as XML files in a test configuration folder and checks name cleaning,
 * file layout and failure behaviour. A save turns the typed name into a file name and writes one
 * flat element; a load fills the caller's values or leaves them untouched. The fixture clears the
 * folder before each test, because several checks depend on which files or folders exist.
 */
#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/PresetFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
class PresetFiles : public ::testing::Test
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }

    static juce::File presetFolder()
    {
        return qmtest::configHome().getChildFile ("Quillmoor").getChildFile ("Vessarin").getChildFile ("Presets");
    }
};

TEST_F (PresetFiles, StoreIsTheReverbsOwn)
{
    EXPECT_EQ (vessarin::presetStore().getProductName(), "Vessarin");
    EXPECT_EQ (vessarin::presetStore().getRootTag(), "VessarinPreset");
    // Two calls must give the same object, since callers share one store.
    EXPECT_EQ (&vessarin::presetStore(), &vessarin::presetStore());
    EXPECT_EQ (vessarin::presetStore().userPresetFolder(), presetFolder());
}

TEST_F (PresetFiles, SaveWritesTheElementAndLoadReadsItBack)
{
    auto values = vessarin::factoryPresets()[13].values;
    values.time = 2.4f;
    values.decay = 1.234567f;

    // Outer spaces and the slash are dropped, so the name cannot point into a subfolder: "
    // My/Swell  " becomes "MySwell".
    ASSERT_TRUE (vessarin::savePresetFile ("  My/Swell  ", values));
    const auto file = presetFolder().getChildFile ("MySwell.xml");
    ASSERT_TRUE (file.existsAsFile());

    const auto element = juce::parseXML (file);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "VessarinPreset");
    EXPECT_EQ (element->getNumChildElements(), 0);
    // Twenty is the version, the type, 17 float fields and the decorrelation. The name is left out
    // because the file name carries it.
    ASSERT_EQ (element->getNumAttributes(), 20);
    EXPECT_EQ (element->getAttributeName (0), "version");
    EXPECT_EQ (element->getStringAttribute ("version"), "1");
    EXPECT_EQ (element->getAttributeName (1), "type");
    EXPECT_EQ (element->getAttributeName (19), "decorrelation");
    EXPECT_FALSE (element->hasAttribute ("name"));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    vessarin::PresetValues read;
    ASSERT_TRUE (vessarin::loadPresetFile ("MySwell", read));
    EXPECT_EQ (read.type, values.type);
    // Compared exactly, so the text must hold enough digits to rebuild each float, 1.234567
    // included.
    for (const auto& field : vessarin::presetFloatFields())
        EXPECT_EQ (read.*(field.member), values.*(field.member)) << field.key;
    EXPECT_EQ (read.decorrelation, values.decorrelation);
}

TEST_F (PresetFiles, FailuresLeaveValuesAndDiskAlone)
{
    vessarin::PresetValues values;
    values.size = 42.0f;

    // Both names are empty after cleaning. The refusal has to come before the folder is created,
    // which the check below relies on.
    EXPECT_FALSE (vessarin::savePresetFile ("///", values));
    EXPECT_FALSE (vessarin::savePresetFile ("", values));
    EXPECT_FALSE (presetFolder().exists());

    EXPECT_FALSE (vessarin::loadPresetFile ("Missing", values));
    EXPECT_EQ (values.size, 42.0f);

    // Another product's file, or text that is not XML, is no preset.
    ASSERT_TRUE (presetFolder().createDirectory());
    ASSERT_TRUE (presetFolder().getChildFile ("Foreign.xml").replaceWithText ("<OtherPreset size=\"3\"/>"));
    ASSERT_TRUE (presetFolder().getChildFile ("Broken.xml").replaceWithText ("not xml"));
    EXPECT_FALSE (vessarin::loadPresetFile ("Foreign", values));
    EXPECT_FALSE (vessarin::loadPresetFile ("Broken", values));
    EXPECT_EQ (values.size, 42.0f);
}

TEST_F (PresetFiles, RootTagIsMatchedWithoutRegardToCase)
{
    ASSERT_TRUE (presetFolder().createDirectory());
    ASSERT_TRUE (presetFolder().getChildFile ("Lower.xml").replaceWithText ("<vessarinpreset size=\"33\" type=\"15\"/>"));
    vessarin::PresetValues values;
    // The out-of-range type 15 is limited to 11, and the missing time takes the default of 2.4.
    ASSERT_TRUE (vessarin::loadPresetFile ("Lower", values));
    EXPECT_EQ (values.size, 33.0f);
    EXPECT_EQ (values.type, 11);
    EXPECT_EQ (values.time, 2.4f);
}
} // namespace

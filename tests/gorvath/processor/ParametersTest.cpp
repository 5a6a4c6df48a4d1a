/*
 * Checks how parameter values turn into text and back, and how presets are stored with the help of
 * the same readers. The parameters sit in a bare processor, so ranges and texts are tried without
 * the audio engine. Typed text is turned into a normalised value, set, and read back as the text
 * shown; presets go from settings to a file, back to XML and to settings again. The factory preset
 * test writes real files through the preset store.
 */
#include "effects/gorvath/ParameterText.h"
#include "effects/gorvath/Parameters.h"
#include "effects/gorvath/PresetFiles.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Holds the effect's parameter layout and nothing else of the effect.
struct LayoutHost : qmtest::ParameterTreeProcessor
{
    LayoutHost() : ParameterTreeProcessor ("gorvath", gorvath::createParameterLayout()) {}
};
} // namespace

TEST (GorvathParameters, LayoutFollowsTheTableWithItsDefaultTexts)
{
    LayoutHost host;
    // In the order of parameterTable, since one index runs through both. A row added to the table
    // needs its text here at the same place.
    const char* defaultTexts[gorvath::numParameters] = {
        "Off",    "12 dB/oct", "20.0 Hz", "60.0 Hz", "30.0",     "0.0 dB", "0.0 dB", "0.0 dB", "0.0 dB",
        "0.0 dB", "0.0 dB",    "0.0 dB",  "0.0 dB",  "Unlinked", "Audio",  "0.0 dB", "On",
    };
    const auto& params = host.getParameters();
    ASSERT_EQ (params.size(), (int) gorvath::numParameters);
    for (size_t i = 0; i < gorvath::numParameters; ++i)
    {
        const auto& r = gorvath::parameterTable[i];
        SCOPED_TRACE (r.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), r.id);
        EXPECT_EQ (p->getName (64), r.name);
        EXPECT_EQ (p->getNormalisableRange().start, r.minimum);
        EXPECT_EQ (p->getNormalisableRange().end, r.maximum);
        // getDefaultValue is normalised, so it is converted back to the table's units, with room
        // for the rounding on the way.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), r.defaultValue);
        EXPECT_EQ (p->getLabel(), r.label);
        EXPECT_EQ (p->getCurrentValueAsText(), defaultTexts[i]);
        EXPECT_EQ (p->getVersionHint(), 1);
        // Continuous parameters report JUCE's default step count. The others report their whole
        // positions: a range of 0 to 2, as for the link, gives 3.
        if (r.kind == qmfx::ParameterKind::value)
            EXPECT_EQ (p->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
        else
            EXPECT_EQ (p->getNumSteps(), (int) (r.maximum - r.minimum) + 1);
    }
    // Ids count from 1, while arrays of cuts count from 0: "cut1" is cuts[0].
    for (int n = 1; n <= gorvath::numCuts; ++n)
        EXPECT_EQ (gorvath::cutParameterId (n), "cut" + juce::String (n));
}

TEST (GorvathParameters, HumFrequencyIsLogarithmic)
{
    const auto range = gorvath::logRange (20.0f, 400.0f);
    // On a logarithmic range the middle is the geometric mean: sqrt (20 * 400) = 20 * sqrt (20),
    // about 89.4 Hz.
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 20.0f * std::sqrt (20.0f), 1e-3f);
    // 60 is 3 times the lower end and the whole range is a factor of 20, so the position is ln 3 /
    // ln 20, about 0.367.
    EXPECT_NEAR (range.convertTo0to1 (60.0f), std::log (3.0f) / std::log (20.0f), 1e-6f);
    // Values outside the range are held at its ends, in both directions and when snapping.
    EXPECT_EQ (range.convertTo0to1 (5.0f), 0.0f);
    EXPECT_EQ (range.convertFrom0to1 (2.0f), 400.0f);
    EXPECT_EQ (range.snapToLegalValue (1000.0f), 400.0f);
}

TEST (GorvathParameters, TypedTextIsReadAsAUserMeansIt)
{
    LayoutHost host;
    struct Case
    {
        const char* id;
        float start;
        const char* typed;
        const char* shown;
    };
    // The start value matters because text that cannot be read keeps it: "hum" leaves 100 Hz.
    // Readable values are held to the range, so "1 kHz" gives 400 Hz. For cuts and input gain the
    // sign is optional, 12 and -12 both meaning -12 dB. A slope of 18, halfway, goes to 24. The
    // typographic minus is a literal of its own, since a hex escape would otherwise take in the
    // digits 24 behind it.
    const Case cases[] = {
        { "freq", 100, "60.0 Hz", "60.0 Hz" },      { "freq", 100, "0.06 khz", "60.0 Hz" },
        { "freq", 100, "1 kHz", "400.0 Hz" },       { "freq", 100, "-50", "50.0 Hz" },
        { "freq", 100, "hum", "100.0 Hz" },         { "hp_freq", 50, "2", "4.0 Hz" },
        { "q", 12, "abc", "12.0" },                 { "q", 12, "0.5", "3.0" },
        { "cut3", -10, "Full.", "-60.0 dB" },       { "cut3", -10, "No cut", "0.0 dB" },
        { "cut3", -10, "12", "-12.0 dB" },          { "cut3", -10, "-75", "-60.0 dB" },
        { "cut3", -10, "0.04", "0.0 dB" },          { "cut3", -10, "\xe2\x88\x92" "24", "-24.0 dB" },
        { "cut3", -10, "maximum", "-60.0 dB" },     { "input_gain", -3, "6", "-6.0 dB" },
        { "input_gain", -3, "-6", "-6.0 dB" },      { "hp_slope", 0, "18", "24 dB/oct" },
        { "hp_slope", 1, "16", "12 dB/oct" },       { "hp_slope", 1, "0", "12 dB/oct" },
        { "hp_slope", 0, "steep", "24 dB/oct" },    { "hp_slope", 0, "12 dB/oct", "12 dB/oct" },
        { "hp_slope", 0, "24 dB/oct", "24 dB/oct" }, { "hp_slope", 1, "gentle", "12 dB/oct" },
        { "link", 0, "odd/even", "Odd Even" },      { "link", 2, "un-linked", "Unlinked" },
        { "link", 0, "all", "Linked" },             { "link", 1, "xyz", "Odd Even" },
        { "monitor", 0, "Listen", "Inverse" },      { "monitor", 1, "clean", "Audio" },
        { "monitor", 1, "2", "Inverse" },           { "hp", 0, "ON", "On" },
        { "hp", 1, "bypassed", "Off" },             { "power", 1, "maybe", "On" },
        { "power", 1, "onn", "On" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " '" << c.typed << "'");
        auto& p = host.parameter (c.id);
        p.setValueNotifyingHost (p.convertTo0to1 (c.start));
        // getValueForText gives a normalised value and falls back on the current one, so the start
        // has to be set first. fromUTF8 is needed for the typographic minus.
        p.setValueNotifyingHost (p.getValueForText (juce::String::fromUTF8 (c.typed)));
        EXPECT_EQ (p.getCurrentValueAsText(), c.shown);
    }
}

TEST (GorvathParameters, ValueTextsRoundToOneDecimal)
{
    struct Case
    {
        float value;
        const char* freq;
        const char* db;
    };
    // -0.04 rounds to zero and must lose its sign, so that "-0.0" is not shown. 12.34 and 12.36
    // lie on either side of a rounding step.
    for (const auto& c : { Case { 12.34f, "12.3 Hz", "12.3 dB" }, Case { 12.36f, "12.4 Hz", "12.4 dB" },
                           Case { -0.04f, "0.0 Hz", "0.0 dB" }, Case { -24.0f, "-24.0 Hz", "-24.0 dB" },
                           Case { 59.95f, "60.0 Hz", "60.0 dB" } })
    {
        EXPECT_EQ (gorvath::frequencyText (c.value), c.freq);
        EXPECT_EQ (gorvath::decibelText (c.value), c.db);
    }
}

TEST (GorvathPresetFiles, AttributesAreReadWithDefaultsClampsAndTheTextReaders)
{
    struct Case
    {
        const char* xml;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*check) (const gorvath::PresetSettings&);
    };
    // Numbers are held to the parameter's range, but a positive cut becomes 0 here, whereas 12
    // typed into the editor means -12. The high-pass switch is read as a number: "true" leaves it
    // off and "2" turns it on. Link and monitor words go through the text readers and fall back to
    // 0 when unknown. "nan" and "inf" give the defaults, so no non-finite value gets into the
    // settings.
    const Case cases[] = {
        { "<GorvathPreset/>", [] (const gorvath::PresetSettings& s) { EXPECT_TRUE (gorvath::settingsEqual (s, {})); } },
        { "<GorvathPreset q=\"500\" humFreq=\"10\" cut1=\"12\" cut2=\"-90\"/>",
          [] (const gorvath::PresetSettings& s) {
              EXPECT_EQ (s.q, 60.0f);
              EXPECT_EQ (s.humFreq, 20.0f);
              EXPECT_EQ (s.cuts[0], 0.0f);
              EXPECT_EQ (s.cuts[1], -60.0f);
          } },
        { "<GorvathPreset highPass=\"true\"/>", [] (const gorvath::PresetSettings& s) { EXPECT_FALSE (s.highPass); } },
        { "<GorvathPreset highPass=\"2\" highPassSlope=\"24 dB/oct\"/>",
          [] (const gorvath::PresetSettings& s) {
              EXPECT_TRUE (s.highPass);
              EXPECT_EQ (s.highPassSlope, 1);
          } },
        { "<GorvathPreset link=\"linked\" monitor=\"listen\"/>",
          [] (const gorvath::PresetSettings& s) {
              EXPECT_EQ (s.link, 2);
              EXPECT_EQ (s.monitor, 1);
          } },
        { "<GorvathPreset link=\"all\"/>", [] (const gorvath::PresetSettings& s) { EXPECT_EQ (s.link, 2); } },
        { "<GorvathPreset link=\"odd\"/>", [] (const gorvath::PresetSettings& s) { EXPECT_EQ (s.link, 1); } },
        { "<GorvathPreset link=\"sideways\" monitor=\"loud\"/>",
          [] (const gorvath::PresetSettings& s) {
              EXPECT_EQ (s.link, 0);
              EXPECT_EQ (s.monitor, 0);
          } },
        { "<GorvathPreset q=\"nan\" highPassFreq=\"inf\" humFreq=\"abc\"/>",
          [] (const gorvath::PresetSettings& s) {
              EXPECT_EQ (s.q, 30.0f);
              EXPECT_EQ (s.highPassFreq, 20.0f);
              EXPECT_TRUE (s.humFreq >= 20.0f && s.humFreq <= 400.0f);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        const auto e = juce::parseXML (c.xml);
        ASSERT_NE (e, nullptr);
        c.check (gorvath::presetFromXml (*e));
    }
}

TEST (GorvathPresetFiles, EveryFactoryPresetSurvivesWritingAndReading)
{
    for (const auto& preset : gorvath::factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        // Later checks in this test depend on these files: "Default", read below, is one of the
        // factory presets.
        ASSERT_TRUE (gorvath::writePresetFile (preset.name, preset.settings));
        const auto e = gorvath::presetStore().readUserPreset (preset.name);
        ASSERT_NE (e, nullptr);
        EXPECT_EQ (e->getTagName(), "GorvathPreset");
        EXPECT_EQ (e->getAttributeName (0), "version");
        EXPECT_EQ (e->getStringAttribute ("name"), preset.name);
        // Equal within the tolerances of settingsEqual, because the values have gone through
        // decimal text.
        EXPECT_TRUE (gorvath::settingsEqual (gorvath::presetFromXml (*e), preset.settings));
    }
    // A name of nothing but slashes is refused.
    EXPECT_FALSE (gorvath::writePresetFile ("///", {}));
    // Whole values keep one decimal, and the file lives under the product's folder.
    const auto text = gorvath::presetStore().fileForName ("Default").loadFileAsString();
    EXPECT_TRUE (text.contains ("humFreq=\"60.0\"")) << text;
    EXPECT_TRUE (gorvath::presetStore().userPresetFolder().getFullPathName().endsWith ("Quillmoor/Gorvath/Presets"));
}

TEST (GorvathPresetFiles, EditedToleranceIsOneTwentiethHertzForTheCornerAndFiveThousandthsElsewhere)
{
    struct Case
    {
        void (*change) (gorvath::PresetSettings&);
        bool equal;
    };
    // The offsets lie just inside and just outside each tolerance: 0.049 and 0.052 around 0.05 Hz,
    // 0.004 and 0.006 around 0.005. Switches and choices have no tolerance; their cases work
    // because preset 5 holds other values for them, so a preset edited that way needs another one
    // here.
    const Case cases[] = {
        { [] (gorvath::PresetSettings& s) { s.highPassFreq += 0.049f; }, true },
        { [] (gorvath::PresetSettings& s) { s.highPassFreq += 0.052f; }, false },
        { [] (gorvath::PresetSettings& s) { s.humFreq += 0.004f; }, true },
        { [] (gorvath::PresetSettings& s) { s.humFreq += 0.006f; }, false },
        { [] (gorvath::PresetSettings& s) { s.q -= 0.004f; }, true },
        { [] (gorvath::PresetSettings& s) { s.q -= 0.006f; }, false },
        { [] (gorvath::PresetSettings& s) { s.cuts[7] -= 0.004f; }, true },
        { [] (gorvath::PresetSettings& s) { s.cuts[7] -= 0.006f; }, false },
        { [] (gorvath::PresetSettings& s) { s.link = 1; }, false },
        { [] (gorvath::PresetSettings& s) { s.monitor = 1; }, false },
        { [] (gorvath::PresetSettings& s) { s.highPassSlope = 1; }, false },
        { [] (gorvath::PresetSettings& s) { s.highPass = true; }, false },
    };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        gorvath::PresetSettings a = gorvath::factoryPresets()[5].settings, b = a;
        cases[i].change (b);
        EXPECT_EQ (gorvath::settingsEqual (a, b), cases[i].equal) << "case " << i;
    }
}

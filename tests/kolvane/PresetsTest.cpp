// The dynamic equalizer's preset record: the factory table, the XML form and its reader, and the
// "edited" tolerance.
#include "effects/kolvane/FactoryPresets.h"
#include "effects/kolvane/PresetFiles.h"

#include <gtest/gtest.h>

namespace
{
using namespace kolvane;

// Reads into a fresh record, so an entry missing from the XML shows what the reader makes of its
// absence and not a leftover of an earlier read.
PresetSettings readBack (const juce::XmlElement& e)
{
    PresetSettings s;
    presetFromXml (e, s);
    return s;
}

TEST (KolvanePresets, FactoryTableNamesAndSpotValues)
{
    const auto& table = factoryPresets();
    // Position matters as much as spelling: hosts address programs by index, and other tests pick
    // presets by number, such as 13 for the XML layout and 3 for the tolerances. The loop below
    // runs to numFactoryPresets, so a preset added to the table needs its name here at the same
    // place.
    const char* names[] = { "Default", "Vocal - Tame Harshness", "Vocal - De-Ess Gentle", "Vocal - Mud Control",
                            "Acoustic Guitar - Boom Control", "Electric Guitar - Fizz Control", "Kick - Tighten Sub",
                            "Piano - Clear Low Mids", "Snare - Ring Control", "Overheads - Soften Cymbals", "Drums Group - Punch",
                            "Bass - Even Notes", "Bass - Duck Under Kick (Ext SC)", "Mix Bus - Make Room For Vocal (Ext SC)",
                            "Mix Bus - Wide Sides Air", "Master - Gentle Balance" };
    for (int i = 0; i < numFactoryPresets; ++i)
        EXPECT_EQ (table[(size_t) i].name, names[i]);

    const auto& d = table[0].settings;
    // Bands count from 0 in the record and from 1 in files and parameter ids: bands[0] is
    // index='1' in the XML and band1 in an id.
    for (size_t b = 0; b < 6; ++b)
    {
        EXPECT_TRUE (d.bands[b].on);
        EXPECT_EQ (d.bands[b].freq, bandDefaultFrequencies[b]);
    }
    EXPECT_FALSE (d.hpf.on);
    EXPECT_EQ (d.hpf.freq, 19.0f);
    EXPECT_EQ (d.lpf.freq, 17500.0f);

    const auto& harsh = table[1].settings;
    EXPECT_TRUE (harsh.hpf.on);
    // A slope is an index, not decibels: the filter's order is slope + 1 at 6 dB per octave each,
    // so 1 is 12 dB/Oct and the 3 checked further down is 24.
    EXPECT_EQ (harsh.hpf.slope, 1);
    EXPECT_EQ (harsh.hpf.freq, 90.0f);
    EXPECT_FALSE (harsh.bands[1].on);
    EXPECT_EQ (harsh.bands[4].range, -18.0f);
    EXPECT_EQ (harsh.bands[4].threshold, -38.0f);
    EXPECT_EQ (harsh.bands[4].attack, 3.0f);
    EXPECT_EQ (harsh.bands[4].release, 90.0f);
    EXPECT_EQ (harsh.output, 1.1f);

    const auto& duck = table[12].settings;
    EXPECT_TRUE (duck.releaseManual);
    EXPECT_TRUE (duck.bands[0].scSource && duck.bands[0].scMode);
    EXPECT_EQ (duck.hpf.slope, 0);

    const auto& air = table[14].settings;
    // Mode 1 is the mid path, 2 the side path and 0 both.
    EXPECT_EQ (air.hpf.mode, 2);
    EXPECT_EQ (air.hpf.slope, 3);
    EXPECT_EQ (air.bands[1].mode, 1);
    EXPECT_EQ (air.bands[5].mode, 2);
    EXPECT_EQ (air.bands[5].gain, 14.4f);
    EXPECT_EQ (table[3].settings.hpf.slope, 2);
}

TEST (KolvanePresets, EveryFactoryPresetRoundTripsThroughXml)
{
    for (const auto& preset : factoryPresets())
    {
        juce::XmlElement e ("KolvanePreset");
        writePresetContent (e, preset.settings);
        const auto back = readBack (e);
        EXPECT_TRUE (presetSettingsEqual (back, preset.settings, true)) << preset.name;
        // The comparison above has tolerances, so a frequency slightly changed on its way through
        // text could pass it. This one is exact.
        EXPECT_EQ (back.bands[3].freq, preset.settings.bands[3].freq);
    }
}

TEST (KolvanePresets, XmlLayout)
{
    const auto element = makePresetElement (factoryPresets()[13].settings, "Room");
    EXPECT_EQ (element->getTagName(), "KolvanePreset");
    EXPECT_EQ (element->getStringAttribute ("version"), "1");
    EXPECT_EQ (element->getStringAttribute ("name"), "Room");
    EXPECT_EQ (element->getStringAttribute ("releaseMode"), "Auto");
    EXPECT_EQ (element->getStringAttribute ("output"), "-3.0");
    // Two filters, then six bands, so band n is child n + 1: child 4 carries index 3. The test
    // stops here on a wrong count because the children are dereferenced below.
    ASSERT_EQ (element->getNumChildElements(), 8);
    EXPECT_EQ (element->getChildElement (0)->getTagName(), "HPF");
    EXPECT_EQ (element->getChildElement (1)->getTagName(), "LPF");
    const auto* band3 = element->getChildElement (4);
    EXPECT_EQ (band3->getTagName(), "Band");
    EXPECT_EQ (band3->getStringAttribute ("index"), "3");
    EXPECT_EQ (band3->getStringAttribute ("type"), "Bell");
    EXPECT_EQ (band3->getStringAttribute ("scSource"), "External");
    EXPECT_EQ (band3->getStringAttribute ("scMode"), "Split");
    EXPECT_EQ (band3->getStringAttribute ("mode"), "Mid");
    EXPECT_EQ (element->getChildElement (0)->getStringAttribute ("slope"), "12 dB/Oct");
    // The float nearest -5.2 is not exactly -5.2, and its full decimal expansion would show that;
    // the short text still reads back to the same float.
    EXPECT_EQ (element->getChildElement (6)->getStringAttribute ("gain"), "-5.2") << "floats in their shortest text";
    EXPECT_EQ (element->getChildElement (5)->getStringAttribute ("threshold"), "-29.5");
}

// What the reader makes of hand-edited or damaged files.
TEST (KolvanePresets, ReaderClampsSnapsAndFallsBack)
{
    struct Case
    {
        const char* xml;
        std::function<bool (const PresetSettings&)> holds;
        const char* what;
    };
    // Numbers traced: slope 15 lies 3 from both 12 and 18 and takes 12, index 1; a frequency of
    // 25000 stops at 21000, and 1234.4 becomes whole hertz. A finite 1e9 release is clamped to
    // 5000, while nan and infinities give the field's default, 45 Hz for band 1. Two elements for
    // band 2 do not merge: the second starts from the defaults, so the first one's gain of 3 is
    // gone.
    const Case cases[] = {
        { "<P mix='49.5'/>", [] (auto& s) { return s.mix == 50.0f; }, "mix rounds half away" },
        { "<P mix='150'/>", [] (auto& s) { return s.mix == 100.0f; }, "mix clamps" },
        { "<P output='-30'/>", [] (auto& s) { return s.output == -18.0f; }, "output clamps" },
        { "<P output='nan' mix='inf'/>", [] (auto& s) { return s.output == 0.0f && s.mix == 100.0f; }, "non-finite is the default" },
        { "<P releaseMode='fixed'/>", [] (auto& s) { return s.releaseManual; }, "release words" },
        { "<P><HPF slope='15' freq='25000' on='1'/></P>",
          [] (auto& s) { return s.hpf.slope == 1 && s.hpf.freq == 21000.0f && s.hpf.on; }, "slope tie to the smaller, freq clamps" },
        { "<P><Band index='3' q='0.1' gain='x' freq='1234.4'/></P>",
          [] (auto& s) { return s.bands[2].q == 0.4f && s.bands[2].gain == 0.0f && s.bands[2].freq == 1234.0f; }, "q clamps, text falls back" },
        { "<P><Band index='3' on='0'/></P>",
          [] (auto& s) { return ! s.bands[2].on && s.bands[0].on && s.bands[5].on && s.bands[5].freq == 8000.0f; },
          "unlisted bands default and on" },
        { "<P><Band index='0' on='0'/><Band index='7' on='0'/></P>",
          [] (auto& s) { for (auto& b : s.bands) if (! b.on) return false; return true; }, "indices outside 1..6 ignored" },
        { "<P><Band index='2' gain='3'/><Band index='2' q='2'/></P>",
          [] (auto& s) { return s.bands[1].gain == 0.0f && s.bands[1].q == 2.0f; }, "a later element wins from the defaults" },
        { "<P><Band index='1' threshold='-75' attack='0' release='1e9' mode='S' scMode='full'/></P>",
          [] (auto& s) { return s.bands[0].threshold == -60.0f && s.bands[0].attack == 0.5f && s.bands[0].release == 5000.0f
                                && s.bands[0].mode == 2 && s.bands[0].scMode; }, "band clamps and words" },
        { "<P><Band index='1' q='nan' freq='-inf'/></P>",
          [] (auto& s) { return s.bands[0].q == 1.0f && s.bands[0].freq == 45.0f; }, "non-finite band values are the defaults" },
    };
    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (c.xml);
        // parseXML returns null for malformed text, and the next line dereferences the result.
        ASSERT_NE (xml, nullptr) << c.xml;
        EXPECT_TRUE (c.holds (readBack (*xml))) << c.what;
    }
}

TEST (KolvanePresets, EditedTolerances)
{
    const auto base = factoryPresets()[3].settings;
    struct Case
    {
        std::function<void (PresetSettings&)> change;
        // The results expected with the comparison's last argument true and false. With false the
        // modes are left out, so a band moved to mid differs only in the stereo column.
        bool stereoEqual, monoEqual;
    };
    const Case cases[] = {
        { [] (auto& s) { s.bands[1].gain += 0.04f; }, true, true },
        { [] (auto& s) { s.bands[1].gain += 0.06f; }, false, false },
        { [] (auto& s) { s.bands[3].freq = 1000.0f; }, true, true },
        { [] (auto& s) { s.bands[1].freq = 300.1f; }, true, true },
        { [] (auto& s) { s.bands[1].freq = 301.0f; }, false, false },
        { [] (auto& s) { s.mix = 99.6f; }, true, true },
        { [] (auto& s) { s.bands[4].mode = 1; }, false, true },
        { [] (auto& s) { s.hpf.slope = 3; }, false, false },
    };
    for (const auto& c : cases)
    {
        // A new copy for each row, so that one row's change cannot add to the next.
        auto changed = base;
        c.change (changed);
        EXPECT_EQ (presetSettingsEqual (changed, base, true), c.stereoEqual);
        EXPECT_EQ (presetSettingsEqual (changed, base, false), c.monoEqual);
    }
    // Being close to the preset does not carry over from one record to another: 1000 Hz passes
    // against the base in the table above, yet two edited records 6 Hz apart are different.
    auto a = base, b = base;
    a.bands[3].freq = 1000.0f;
    b.bands[3].freq = 1006.0f;
    EXPECT_FALSE (presetSettingsEqual (a, b, true));
}
} // namespace

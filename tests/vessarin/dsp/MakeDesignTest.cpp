/*
 * Tests how reverb settings become a design: which stored reference they match, which values the
 * design takes from the settings, and which of them enter the design key. Settings come from
 * literals, reference presets or factory presets, pass through makeDesign, and are compared by
 * field or by key. The key tests also cover rounding, a locale with decimal commas and several
 * threads designing at once. The locale test changes state of the whole process and puts the
 * locale back before its final check.
 */
#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/Parameters.h"
#include "effects/vessarin/PresetParameters.h"
#include "effects/vessarin/dsp/DesignFromSettings.h"
#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/MetaAccess.h"
#include "effects/vessarin/dsp/ReferencePresets.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>
#include <cmath>

using namespace vessarin::dsp;

namespace
{
// Fills in the fields the matching cases vary; levels, decay and the rest are left to
// settingsWith.
ReverbSettings settingsOf (int type, double size, double time, int decorrelation, double bassFreq, double bassDecay,
                           double trebleFreq, double trebleDecay, double diffusion)
{
    auto s = vessarintest::settingsWith ({ type, size, time, decorrelation, diffusion });
    s.bassFreq = bassFreq;
    s.bassDecay = bassDecay;
    s.trebleFreq = trebleFreq;
    s.trebleDecay = trebleDecay;
    return s;
}

// The settings the processor makes once a preset's values are in its parameters.
ReverbSettings fromPreset (const vessarin::PresetValues& v)
{
    // Slots that no preset value reaches stay 0. Each id must be one of parameterIds, because
    // indexOf returns -1 for an unknown one and the cast would then index far outside the array.
    std::array<float, vessarin::numParameters> plain {};
    vessarin::forEachPresetValue (v, [&plain] (const juce::String& id, float value)
                                  { plain[(size_t) vessarin::parameterIds().indexOf (id)] = value; });
    return settingsFromPlainValues (plain);
}

/** Sets a German locale for the whole process. When none is installed one is compiled from the
    system's locale sources into a temporary folder (LOCPATH), so the test does not depend on
    which locales a machine happens to have. */
bool switchToCommaLocale()
{
    // The French locale serves as well, since it too writes decimal commas.
    for (const auto* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8" })
        if (std::setlocale (LC_ALL, name) != nullptr)
            return true;

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qm_vessarin_locale");
    // The variable has to be set before the next setlocale call, which is where the C library
    // looks for locale folders. It stays set for the rest of the process.
    setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
    const auto target = folder.getChildFile ("de_DE.UTF-8");
    if (target.isDirectory() && std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr)
        return true;

    // Absent or left half-made by an interrupted run: compile it afresh.
    target.deleteRecursively();
    folder.createDirectory();
    juce::ChildProcess localedef;
    if (! localedef.start (juce::StringArray { "localedef", "-i", "de_DE", "-f", "UTF-8", target.getFullPathName() }))
        return false;
    // Waits up to two minutes. The outcome is judged by whether the locale can then be set, not by
    // the tool's exit status.
    localedef.waitForProcessToFinish (120000);
    return std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
}

const juce::var& meta() { return DataPack::instance().meta; }

// Returns the first matching key in the order of referencePresetKeys, or an empty string when none
// matches.
std::string matchedKey (const ReverbSettings& s)
{
    for (const auto& key : referencePresetKeys())
        if (matchesReferencePreset (key, s))
            return key;
    return {};
}
} // namespace

TEST (MakeDesign, DefaultSettingsDesignTheDefaultReference)
{
    // The designs are read from the data pack, so a pack that failed to load stops the test here
    // with its own error text.
    ASSERT_TRUE (DataPack::instance().ok) << DataPack::instance().error;
    const auto d = makeDesign (ReverbSettings {});
    EXPECT_EQ (d.name, "six00");
    EXPECT_EQ (d.typeName, "Hall1");
    EXPECT_EQ (d.erKind, 2);
    EXPECT_EQ (d.erSetName, "Hall1_er_S100_Dc0_D0_T2.4_p0");
    EXPECT_TRUE (d.erAtPreset);
    EXPECT_EQ (d.tailKind, 0);
    EXPECT_EQ (d.tailNet.irName, "tail_six00");
    EXPECT_EQ (d.tailNet.curveName, "Hall1_S100");
    // The preset's own high EQ corner equals the settings' default 5723.1 and stays.
    EXPECT_DOUBLE_EQ (d.highEqFreq, 5723.1);

    auto off = ReverbSettings {};
    // Moving the time from 2.4 to 2.41 is enough to lose the reference: the name is empty and the
    // reflection set is a different one, not marked as at the preset.
    off.time = 2.41;
    const auto free = makeDesign (off);
    EXPECT_TRUE (free.name.empty());
    EXPECT_EQ (free.erSetName, "erg_Hall1_S100_Dc0_T2.4_D0");
    EXPECT_FALSE (free.erAtPreset);
}

TEST (MakeDesign, ReferenceMatching)
{
    struct Case
    {
        ReverbSettings settings;
        const char* expected;
    };
    // The rows come in near pairs that differ in one field. Decorrelation 4 or 0 chooses between
    // aria51 and aria42, and diffusion 80.0 instead of 80.5 matches nothing, while type 8 matches
    // at 0 and at 77. A size of 100.009 still counts as 100 but 100.011 does not, and type -1
    // matches the type 0 reference.
    const Case cases[] {
        { settingsOf (1, 88.4, 2.22, 4, 492, 0.77, 9721, 0.49, 80.5), "aria51" },
        { settingsOf (1, 88.4, 2.22, 0, 492, 0.77, 9721, 0.49, 80.5), "aria42" },
        { settingsOf (1, 88.4, 2.22, 4, 492, 0.77, 9721, 0.49, 80.0), "" },
        { settingsOf (8, 98.2, 0.31, 3, 237, 1.3, 1311, 1.0, 0.0), "six60" },
        { settingsOf (8, 98.2, 0.31, 3, 237, 1.3, 1311, 1.0, 77.0), "six60" },
        { settingsOf (0, 100.009, 2.4, 0, 492, 1.0, 2008, 0.6, 0.0), "six00" },
        { settingsOf (0, 100.011, 2.4, 0, 492, 1.0, 2008, 0.6, 0.0), "" },
        { settingsOf (-1, 100, 2.4, 0, 492, 1.0, 2008, 0.6, 0.0), "six00" },
        { settingsOf (0, 100, 2.4, 1, 492, 1.0, 2008, 0.6, 0.0), "" },
        { settingsOf (0, 100, 2.4, 0, 493, 1.0, 2008, 0.6, 0.0), "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (matchedKey (c.settings), c.expected) << c.settings.size << " " << c.settings.diffusion;
        EXPECT_EQ (makeDesign (c.settings).name, c.expected);
    }
}

TEST (MakeDesign, StoredDecorrelationIsTruncated)
{
    // A copy of the pack's meta whose "aria51" stores a decorrelation of 4.9.
    DataPack copy;
    // A juce::var holding an object shares it when copied, so a plain copy would let setProperty
    // change the pack that the other tests use. Writing to text and parsing again gives separate
    // objects.
    copy.meta = juce::JSON::parse (juce::JSON::toString (meta()));
    copy.meta["presets"]["aria51"].getDynamicObject()->setProperty ("decor", 4.9);
    // The stored 4.9 has to match a setting of 4; rounding would make it 5 and fail.
    EXPECT_TRUE (matchesReferencePreset ("aria51", settingsOf (1, 88.4, 2.22, 4, 492, 0.77, 9721, 0.49, 80.5), copy));
}

TEST (MakeDesign, EveryReferenceDesignsItself)
{
    for (const auto& key : referencePresetKeys())
    {
        const auto s = settingsFromPreset (key);
        EXPECT_EQ (matchedKey (s), key);
        const auto d = makeDesign (s);
        EXPECT_EQ (d.name, key);
        const auto stored = designFromPreset (key);
        // The design made from a reference's settings must have the same key as the one built
        // directly from the stored preset.
        EXPECT_EQ (designKey (d), designKey (stored)) << key;
    }

    const auto echo = makeDesign (settingsFromPreset ("aria79"));
    EXPECT_EQ (echo.tailKind, 1);
    EXPECT_EQ (echo.erKind, 0);
    EXPECT_EQ (echo.echoPeriod, (int) metaNumber (metaPath (meta(), { "echo", "pick", "P" })));
    // The line above ties the period to the pack's data; this one pins the number, so a change in
    // the data is noticed too.
    EXPECT_EQ (echo.echoPeriod, 4569);

    const auto reso = makeDesign (settingsFromPreset ("aria20"));
    EXPECT_EQ (reso.erKind, 1);
    EXPECT_TRUE (reso.erSetName.empty());

    const auto gated = makeDesign (settingsFromPreset ("six60"));
    EXPECT_EQ (gated.tailKind, 2);
    EXPECT_TRUE (gated.tailNet.noSizeLaw);
    EXPECT_EQ (gated.headTable.size(), 5u);
    EXPECT_NEAR (gated.decayJump, 19.42, 1e-9); // decay 0.04: first member of the "0.31" table
    EXPECT_NEAR (gated.decayRate, 13.28, 1e-9);
    EXPECT_EQ (gated.decayHold, 0.0);
}

TEST (MakeDesign, FreeSettingsOverAReference)
{
    auto s = settingsFromPreset ("six00");
    s.early = -7.0;
    s.tail = -3.0;
    s.output = -6.0;
    s.wetdry = 40.0;
    s.predelay = 12.0;
    s.lowEqGain = 3.0;
    s.highEqGain = -2.0;
    s.lowEqFreq = 200.0;
    s.highEqFreq = 7000.0;
    const auto d = makeDesign (s);
    // Levels, predelay, wet/dry and EQ are not part of the matching: the reference is kept and the
    // design carries the new values.
    ASSERT_EQ (d.name, "six00");
    EXPECT_EQ (d.earlyDb, -7.0);
    EXPECT_EQ (d.tailDb, -3.0);
    EXPECT_EQ (d.outputDb, -6.0);
    EXPECT_EQ (d.wetdry, 40.0);
    EXPECT_EQ (d.predelay, 12.0);
    EXPECT_EQ (d.lowEqGain, 3.0);
    EXPECT_EQ (d.highEqGain, -2.0);
    EXPECT_EQ (d.lowEqFreq, 200.0);
    EXPECT_EQ (d.highEqFreq, 7000.0);

    // Decay at the preset's own 3.5: nothing shaped. A new decay is shaped afresh.
    EXPECT_EQ (d.decayRate, 0.0);
    EXPECT_EQ (d.decayHold, 0.0);
    // Decay doesn't affect the match either. The name stays six00 while the hold and rate go from
    // 0 to computed values.
    s.decay = 1.0;
    const auto shaped = makeDesign (s);
    EXPECT_EQ (shaped.name, "six00");
    EXPECT_NEAR (shaped.decayHold, 0.36, 1e-9);
    EXPECT_NEAR (shaped.decayRate, 42.26, 1e-9);

    auto gated = settingsFromPreset ("six60");
    // For the gated type a new decay gives another jump and rate: 19.42 and 13.28 at 0.04 become
    // 8.42 and 5.76 at 2.0.
    gated.decay = 2.0;
    const auto g = makeDesign (gated);
    EXPECT_EQ (g.name, "six60");
    EXPECT_NEAR (g.decayJump, 8.42, 1e-9);
    EXPECT_NEAR (g.decayRate, 5.76, 1e-9);
}

TEST (MakeDesign, FactoryPresetsAndReferences)
{
    // In preset order: the first 15 factory presets each land on a reference, and the last five
    // must match none.
    const char* expected[] { "six00",  "aria26", "aria20", "aria11", "aria12", "aria07", "aria42", "aria51",
                             "aria72", "aria79", "six32",  "six81",  "six37",  "six35",  "six60" };
    const auto& presets = vessarin::factoryPresets();
    ASSERT_EQ (presets.size(), 20u);
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto d = makeDesign (fromPreset (presets[i].values));
        EXPECT_EQ (d.name, i < 15 ? expected[i] : "") << presets[i].name;
    }
}

// This list differs from the one in the test above at index 7 only, where aria42 replaces aria51.
TEST (MakeDesign, TheMonoBuildPlaysEachProgramOnItsStereoReference)
{
    // The mono build has no decorrelation (it reads 0), yet a program voiced at another
    // decorrelation keeps its reference design there; only where a reference of decorrelation 0
    // matches as well (the grand hall is the large one made wide) does the mono build take that.
    const char* expected[] { "six00",  "aria26", "aria20", "aria11", "aria12", "aria07", "aria42", "aria42",
                             "aria72", "aria79", "six32",  "six81",  "six37",  "six35",  "six60" };
    const auto& presets = vessarin::factoryPresets();
    for (size_t i = 0; i < presets.size(); ++i)
    {
        auto mono = fromPreset (presets[i].values);
        mono.decorrelation = 0;
        // The flag is what relaxes the match. Without it, preset 8 at decorrelation 0 finds no
        // reference, as the end of this test shows.
        mono.mono = true;
        EXPECT_EQ (makeDesign (mono).name, i < 15 ? expected[i] : "") << presets[i].name;
    }

    // The stereo build set to another decorrelation is designed from the settings, as before.
    auto stereo = fromPreset (presets[8].values);
    stereo.decorrelation = 0;
    EXPECT_EQ (makeDesign (stereo).name, "");
}

TEST (MakeDesign, DesignKey)
{
    const auto base = makeDesign (ReverbSettings {});
    const auto key = designKey (base);
    // Checks the start of the key alone, so what follows this prefix is not fixed here.
    EXPECT_TRUE (key.startsWith ("six00|Hall1|100|2.4|0|3.5|1|0.6|492|2008|0|2|2Hall1_er_S100_Dc0_D0_T2.4_p01"));

    // Live fields stay out of the key; the tail level and structure go in.
    auto live = base;
    live.earlyDb = -9;
    live.outputDb = -6;
    live.wetdry = 30;
    live.predelay = 50;
    live.lowEqGain = 4;
    live.highEqGain = 1;
    live.lowEqFreq = 300;
    live.highEqFreq = 9000;
    live.tailLevelCorrection = 3;
    live.detectorThresholdDb = -40;
    live.detectorWindowMs = 1;
    // The two added head table entries differ in decay key and names, yet the keys must be equal:
    // the contents of an entry do not count.
    live.headTable.push_back ({ 1.0, "x" });
    live.headTable.back().setName = "y";
    auto sameCount = base;
    sameCount.headTable.push_back ({ 2.0, "z" });
    EXPECT_EQ (designKey (live), designKey (sameCount));
    live.headTable = base.headTable;
    EXPECT_EQ (designKey (live), key);

    auto tail = base;
    tail.tailDb = -6;
    EXPECT_NE (designKey (tail), key);

    ReverbSettings s;
    // The same contrast through makeDesign: the output level leaves the key alone, the tail level
    // changes it.
    s.output = -6;
    EXPECT_EQ (designKey (makeDesign (s)), key);
    s.tail = -6;
    EXPECT_NE (designKey (makeDesign (s)), key);

    auto sized = [&] (double size)
    {
        auto d = base;
        d.size = size;
        return designKey (d);
    };
    // Numbers are written with limited precision: 88.41 stays distinct from 88.4, while 88.40001
    // becomes the same text. Very large and infinite sizes must still give readable fields.
    EXPECT_NE (sized (88.4), sized (88.41));
    EXPECT_EQ (sized (88.4), sized (88.40001));
    EXPECT_TRUE (sized (1e9).contains ("|1e+09|"));
    EXPECT_TRUE (sized (std::numeric_limits<double>::infinity()).contains ("|inf|"));
}

TEST (MakeDesign, DesignKeyIgnoresTheLocale)
{
    ReverbSettings s;
    s.size = 88.4;
    s.time = 2.22;
    s.type = 1;
    s.decay = 1.7;
    const auto before = designKey (makeDesign (s));
    EXPECT_TRUE (before.contains ("|88.4|2.22|"));

    const auto* previous = std::setlocale (LC_ALL, nullptr);
    // The text is copied because a later setlocale call may overwrite the string behind the
    // pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    const auto switched = switchToCommaLocale();
    // Leaving the test here needs no restoring, since a failed setlocale keeps the locale as it
    // was.
    ASSERT_TRUE (switched) << "no comma-decimal locale could be made";
    char text[32];
    // Proves the switch took effect; otherwise the key comparison could pass without testing
    // anything.
    std::snprintf (text, sizeof (text), "%g", 2.5);
    EXPECT_STREQ (text, "2,5"); // the process really writes decimal commas now
    const auto during = designKey (makeDesign (s));
    // Restored before the comparison so that the tests that follow run in the saved locale.
    std::setlocale (LC_ALL, saved.c_str());
    EXPECT_EQ (before, during);
}

// The build threads, the display's analysis thread and the message thread design at once.
TEST (MakeDesign, ConcurrentDesignsAgreeWithSerialOnes)
{
    std::vector<ReverbSettings> all;
    // Twelve types at two decays plus the defaults make 25 settings. Size runs from 30 to 85 and
    // time from 0.3 to 4.7 along with the type.
    for (int type = 0; type < 12; ++type)
        for (const auto decay : { 0.5, 3.5 })
        {
            ReverbSettings s;
            s.type = type;
            s.size = 30.0 + 5.0 * type;
            s.time = 0.3 + 0.4 * type;
            s.decay = decay;
            all.push_back (s);
        }
    all.push_back (ReverbSettings {});

    std::vector<juce::String> serial;
    for (const auto& s : all)
        serial.push_back (designKey (makeDesign (s)));

    // The outer vector gets its final size before any thread starts, so the references the threads
    // hold stay valid. Each thread writes to its own inner vector, so no lock is needed.
    std::vector<std::vector<juce::String>> results (4);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back ([&all, &r]
        {
            // Five rounds over 25 settings give 125 keys per thread.
            for (int round = 0; round < 5; ++round)
                for (const auto& s : all)
                    r.push_back (designKey (makeDesign (s)));
        });
    // The results may be read only after the threads are joined.
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        for (size_t i = 0; i < r.size(); ++i)
            ASSERT_EQ (r[i], serial[i % serial.size()]);
}

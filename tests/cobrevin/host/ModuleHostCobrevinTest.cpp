// The stereo imager's own cases in the module test host: identity, parameters and typed texts,
// programs from a host thread, the state block, and every program through the module on impulses
// and noise as a listener hears a stereo imager.
#include "effects/cobrevin/Presets.h"
#include "effects/cobrevin/dsp/Matrix.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/Signals.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
using namespace qmtest;

const char* const deg = "\xc2\xb0";

cobrevin::dsp::Settings settingsOf (const cobrevin::PresetRecord& r)
{
    cobrevin::dsp::Settings s;
    s.gain = r.gain;
    s.width = r.width;
    s.rotation = r.rotation;
    s.asymmetry = r.asymmetry;
    s.swap = r.swap;
    s.invertLeft = r.invertLeft;
    s.invertRight = r.invertRight;
    s.midSideInput = r.inputMode == 1;
    return s;
}

/** Sets a program and waits until the module names it, then resets (the matrix snaps). */
void selectProgram (juce::AudioPluginInstance& plugin, int program)
{
    plugin.setCurrentProgram (program);
    const auto name = plugin.getProgramName (program);
    EXPECT_TRUE (pumpUntil ([&] { return moduleState (plugin)->getStringAttribute ("presetName") == name; })) << name;
    plugin.reset();
}

/** Runs a stereo pair through the module in blocks of 512. */
std::array<std::vector<float>, 2> renderPair (juce::AudioPluginInstance& plugin, const std::vector<float>& left, const std::vector<float>& right)
{
    std::array<std::vector<float>, 2> out { left, right };
    juce::MidiBuffer midi;
    for (size_t at = 0; at < left.size(); at += 512)
    {
        const int n = (int) std::min<size_t> (512, left.size() - at);
        juce::AudioBuffer<float> b (2, n);
        b.copyFrom (0, 0, left.data() + at, n);
        b.copyFrom (1, 0, right.data() + at, n);
        plugin.processBlock (b, midi);
        for (int ch = 0; ch < 2; ++ch)
            std::copy (b.getReadPointer (ch), b.getReadPointer (ch) + n, out[(size_t) ch].begin() + (long) at);
    }
    return out;
}

/** The correlation of the two channels of a pair: +1 mono, 0 unrelated, -1 opposite. */
double correlation (const std::array<std::vector<float>, 2>& x)
{
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (size_t i = 0; i < x[0].size(); ++i)
    {
        lr += (double) x[0][i] * x[1][i];
        ll += (double) x[0][i] * x[0][i];
        rr += (double) x[1][i] * x[1][i];
    }
    return ll > 0.0 && rr > 0.0 ? lr / std::sqrt (ll * rr) : 0.0;
}

/** The level of a pair as one figure: the mean power of both channels, in dBFS. */
double pairRmsDb (const std::array<std::vector<float>, 2>& x)
{
    const double l = rms (x[0], 0, x[0].size()), r = rms (x[1], 0, x[1].size());
    return 10.0 * std::log10 (std::max (0.5 * (l * l + r * r), 1.0e-30));
}

TEST (ModuleHostCobrevin, IdentityAndMonoRefused)
{
    forEachModule ("cobrevin", 1, [] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        EXPECT_EQ (plugin.getName(), "QM Cobrevin Stereo Imager Stereo");
        EXPECT_EQ (plugin.getNumPrograms(), 12);
        EXPECT_EQ (plugin.getLatencySamples(), 0);
        EXPECT_EQ (plugin.getTailLengthSeconds(), 0.0);
        EXPECT_EQ (plugin.getPluginDescription().manufacturerName, "Quillmoor");
        EXPECT_EQ (plugin.getPluginDescription().version, "1.0.0");
        EXPECT_TRUE (plugin.getPluginDescription().category.contains ("Spatial"));
        EXPECT_EQ (plugin.getTotalNumInputChannels(), 2);
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_FALSE (plugin.checkBusesLayoutSupported (mono));
    });
}

TEST (ModuleHostCobrevin, ParametersAndTypedTexts)
{
    const juce::String zero = juce::String ("0.0") + juce::String (juce::CharPointer_UTF8 (deg));
    const auto d = [] (const char* number) { return juce::String (number) + juce::String (juce::CharPointer_UTF8 (deg)); };
    const auto zeroDeg = zero.toRawUTF8();
    const auto r45 = d ("-45.0"), l45 = d ("45.0"), r90 = d ("-90.0"), l90 = d ("90.0");
    const ParameterRow rows[] = {
        { "gain", "Gain", "0.0 dB", "-24.0 dB", "0.0 dB", 0, "dB" },
        { "width", "Width", "1.00", "0.00", "3.00", 0, "" },
        { "rotation", "Rotation", zeroDeg, r45.toRawUTF8(), l45.toRawUTF8(), 0, "deg" },
        { "asymmetry", "Asymmetry", zeroDeg, r90.toRawUTF8(), l90.toRawUTF8(), 0, "deg" },
        { "swap", "Swap", "Off", "Off", "On", 2, "" },
        { "invert_left", "Invert Left", "Off", "Off", "On", 2, "" },
        { "invert_right", "Invert Right", "Off", "Off", "On", 2, "" },
        { "input_mode", "Input Mode", "L-R", "L-R", "M-S", 2, "" },
        { "power", "Power", "On", "Off", "On", 2, "" },
    };
    const auto minus20 = d ("-20.0"), plus20 = d ("20.0"), plus45 = d ("45.0");
    const std::vector<std::array<const char*, 3>> typed {
        { "width", "mono", "0.00" },       { "width", "150%", "1.50" },        { "width", "5", "3.00" },
        { "width", "xyz", "3.00" },        { "rotation", "L 20", minus20.toRawUTF8() }, { "rotation", "centre", zeroDeg },
        { "rotation", "R 20", plus20.toRawUTF8() }, { "rotation", "c", zeroDeg }, { "rotation", "60", plus45.toRawUTF8() },
        { "gain", "6", "0.0 dB" },         { "gain", "-30", "-24.0 dB" },      { "input_mode", "M/S", "M-S" },
        { "input_mode", "xyz", "M-S" },    { "input_mode", "stereo", "L-R" },  { "input_mode", "mid-side", "M-S" },
        { "swap", "on", "On" },            { "swap", "perhaps", "On" },
    };
    expectParameterTable ("cobrevin", 1, rows, 9, typed);
}

// Twelve programs; one chosen on a host thread lands at the next tick or with a state save;
// programs never touch power or the bypass.
TEST (ModuleHostCobrevin, ProgramsNeverTouchPowerOrBypass)
{
    const auto& presets = cobrevin::factoryPresets();
    forEachModule ("cobrevin", 1, [&presets] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        expectProgramsFromHostThread (plugin, presetNames (presets), { { "power", 0.0f, 0.0 } }, true,
                                      [&presets] (const juce::XmlElement& state, int i) {
                                          const auto& r = presets[(size_t) i].record;
                                          expectEntries (state, { { "gain", r.gain }, { "width", r.width }, { "rotation", r.rotation },
                                                                  { "asymmetry", r.asymmetry }, { "swap", r.swap ? 1.0 : 0.0 },
                                                                  { "input_mode", (double) r.inputMode } });
                                      });
    });
}

TEST (ModuleHostCobrevin, StateBlockRoundTrips)
{
    clearConfigHome();
    for (const auto* info : modulesOf ("cobrevin"))
    {
        auto trip = expectStateRoundTrip (*info, { 8, "width", 0.9f }, "CobrevinState",
                                          { "version", "program", "presetName", "userPreset", "meters" });
        ASSERT_NE (trip.second, nullptr);
        const auto* loaded = trip.state->getChildByName ("Loaded");
        ASSERT_NE (loaded, nullptr);
        EXPECT_FLOAT_EQ ((float) loaded->getDoubleAttribute ("asymmetry"), -18.0f);
        expectRestoreTable (*trip.second, "CobrevinState",
                            { { "program=\"12\" uiScale=\"3\"", "11", "2.0" }, { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" } },
                            "width");
        expectDamagedBlocksIgnored (*trip.second, trip.block, "MerrowkState");
    }
}

// Every program through the module: the matrix from a left-only and a right-only impulse (nothing
// else comes out: no ringing, no latency); on -12 dBFS noise, independent on the two channels and
// the same on both, the level the matrix gives, no DC, every octave moved alike, and the
// correlation a wider or narrower image should have.
TEST (ModuleHostCobrevin, EveryProgramOnImpulsesAndNoise)
{
    const auto& presets = cobrevin::factoryPresets();
    const size_t n = 48000;
    const auto a = noise (n, 31, -12.0), b = noise (n, 32, -12.0);
    const auto inputBands = octaveEnergies (a, 0, 48000.0);
    std::vector<float> halfCorrelated (n);
    for (size_t i = 0; i < n; ++i)
        halfCorrelated[i] = (float) (0.5 * a[i] + std::sqrt (0.75) * b[i]);
    std::vector<float> impulse (1024, 0.0f), silent (1024, 0.0f);
    impulse[10] = 1.0f;

    forEachModule ("cobrevin", 1, [&] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        plugin.prepareToPlay (48000.0, 512);
        double lowestApart = 1e9, highestApart = -1e9, lowestSame = 1e9, highestSame = -1e9;
        for (int i = 0; i < cobrevin::numFactoryPresets; ++i)
        {
            const auto& preset = presets[(size_t) i];
            SCOPED_TRACE (preset.name);
            selectProgram (plugin, i);
            const auto m = cobrevin::dsp::computeMatrix (settingsOf (preset.record));

            const auto fromLeft = renderPair (plugin, impulse, silent);
            const auto fromRight = renderPair (plugin, silent, impulse);
            EXPECT_NEAR (fromLeft[0][10], m[0], 1e-6);
            EXPECT_NEAR (fromRight[0][10], m[1], 1e-6);
            EXPECT_NEAR (fromLeft[1][10], m[2], 1e-6);
            EXPECT_NEAR (fromRight[1][10], m[3], 1e-6);
            double elsewhere = 0.0;
            for (const auto* out : { &fromLeft, &fromRight })
                for (const auto& channel : *out)
                    elsewhere = std::max ({ elsewhere, peak (channel, 0, 10), peak (channel, 11) });
            EXPECT_EQ (elsewhere, 0.0);
            if (juce::String (preset.name) == "Left Side Up")
            {
                EXPECT_NEAR (fromLeft[0][10], 1.213878, 1e-6);
                EXPECT_NEAR (fromRight[0][10], -0.293609, 1e-6);
                EXPECT_NEAR (fromLeft[1][10], 0.076083, 1e-6);
                EXPECT_NEAR (fromRight[1][10], 0.844186, 1e-6);
            }

            // Independent noise: the pair's level is the matrix's power gain.
            const auto apart = renderPair (plugin, a, b);
            const double apartDb = pairRmsDb (apart);
            const double inDb = pairRmsDb ({ a, b });
            const double expectedApart = 10.0 * std::log10 ((m[0] * m[0] + m[1] * m[1] + m[2] * m[2] + m[3] * m[3]) / 2.0);
            EXPECT_NEAR (apartDb - inDb, expectedApart, 0.15);
            lowestApart = std::min (lowestApart, apartDb);
            highestApart = std::max (highestApart, apartDb);

            // Correlation: unrelated inputs come out as correlated as the matrix's rows are alike;
            // on a half-correlated source a wider image is less correlated, a narrower one more.
            const double rowDot = m[0] * m[2] + m[1] * m[3];
            const double rowNorms = std::sqrt ((m[0] * m[0] + m[1] * m[1]) * (m[2] * m[2] + m[3] * m[3]));
            EXPECT_NEAR (correlation (apart), rowDot / rowNorms, 0.02);
            const auto blended = renderPair (plugin, a, halfCorrelated);
            const double before = correlation ({ a, halfCorrelated }), after = correlation (blended);
            if (preset.record.width > 1.0f && preset.record.asymmetry == 0.0f)
            {
                EXPECT_LT (after, before - 0.05) << "wider";
            }
            if (preset.record.width < 1.0f)
            {
                EXPECT_GT (after, before + 0.05) << "narrower";
            }
            if (preset.record.width == 0.0f)
            {
                EXPECT_NEAR (after, 1.0, 1e-6) << "mono";
            }

            // The same noise on both: only the mid comes through the input stage.
            const auto same = renderPair (plugin, a, a);
            const double sameDb = pairRmsDb (same) - pairRmsDb ({ a, a });
            const double expectedSame = 10.0 * std::log10 (((m[0] + m[1]) * (m[0] + m[1]) + (m[2] + m[3]) * (m[2] + m[3])) / 2.0);
            EXPECT_NEAR (sameDb, expectedSame, 0.01);
            lowestSame = std::min (lowestSame, pairRmsDb (same));
            highestSame = std::max (highestSame, pairRmsDb (same));
            if (preset.record.inputMode == 1)
            {
                EXPECT_LT (peak (same[1]), 1e-6) << "a decode of a mid-only pair has no right";
            }

            // No DC, and no peak beyond what the matrix's rows allow (no overshoot, no ringing).
            const double rowGain = std::max (std::abs (m[0]) + std::abs (m[1]), std::abs (m[2]) + std::abs (m[3]));
            const double inputPeak = std::max (peak (a), peak (b));
            for (const auto* pair : { &apart, &same })
                for (const auto& channel : *pair)
                {
                    EXPECT_LT (std::abs (mean (channel, 0, n)), 2e-3) << "DC";
                    EXPECT_LE (peak (channel), rowGain * inputPeak + 1e-6);
                }

            // A matrix has no frequency response: with the same noise on both, every octave of
            // the left output moves by the same gain.
            if (std::abs (m[0] + m[1]) > 1e-3)
            {
                const auto bands = octaveEnergies (same[0], 0, 48000.0);
                for (size_t k = 0; k < bands.size(); ++k)
                    EXPECT_NEAR (10.0 * std::log10 (bands[k] / inputBands[k]), 20.0 * std::log10 (std::abs (m[0] + m[1])), 0.01)
                        << "octave " << k;
            }
        }
        // From "Mono Check" at -15.0 dBFS to "M-S Decode" at -9.0 dBFS (-15.5 for the widest
        // program fed a mono source).
        EXPECT_NEAR (lowestApart, -15.0, 0.1);
        EXPECT_NEAR (highestApart, -9.0, 0.1);
        EXPECT_NEAR (lowestSame, -15.5, 0.1);
        EXPECT_NEAR (highestSame, -9.0, 0.1);
    });
}
// The editor opens at 842 x 510 (scale 0.81) on a fresh config home, keeps its aspect within half
// and twice the design, and the scale a resize leaves reaches the user's file and the next instance.
TEST (ModuleHostCobrevin, EditorSizesAndScale)
{
    const EditorSizes sizes { 842, 510, { { 300, 180, 520, 315 }, { 4000, 2400, 2080, 1260 }, { 1560, 945, 1560, 945 } } };
    expectEditorScaleSavedAndRead ("cobrevin", cobrevin::presetStore(), sizes);
}
} // namespace

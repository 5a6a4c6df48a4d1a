/*
 * Drives whole processor instances through the calls a host or editor would make and checks what
 * comes back, from parameter texts, presets, programs and saved state to the audio itself. The
 * tests build their own processors, so they share only constants such as parameterTable and
 * factoryPresets, plus the preset folder on disk. Audio tests call prepareToPlay first and then
 * feed seeded noise through processBlock. They rely on a delay of exactly one second: output
 * sample i is compared with input sample i - 48000 at 48 kHz. Many checks are bit exact, so a
 * harmless looking change of arithmetic can fail them.
 */
#include "effects/elkmoor/ElkmoorAudioProcessor.h"
#include "effects/elkmoor/ParameterText.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

using namespace elkmoor;

namespace
{
juce::RangedAudioParameter& parameter (ElkmoorAudioProcessor& p, size_t index)
{
    // The pointer is dereferenced unchecked, so index must be below numParameters and the id must
    // exist in the layout.
    return *p.getParameters().getParameter (parameterTable[index].id);
}

float plain (ElkmoorAudioProcessor& p, size_t index)
{
    // JUCE keeps the raw value in plain units such as dB or ms, not in the 0 to 1 form that hosts
    // use.
    return p.getParameters().getRawParameterValue (parameterTable[index].id)->load();
}

/** What typing `text` into the parameter would set it to (plain value). */
float typed (ElkmoorAudioProcessor& p, size_t index, const juce::String& text)
{
    // The text is only converted, never stored in the parameter, so calls for successive table
    // rows do not influence one another.
    auto& param = parameter (p, index);
    return param.convertFrom0to1 (param.getValueForText (text));
}

// Uniform noise whose samples stay within the peak 10^(peakDb / 20), for example 0.251 for -12 dB
// and 0.0316 for -30 dB. The RMS level is lower than that peak. A fixed seed repeats the same
// signal on every run with the same standard library.
std::vector<float> noiseAt (double peakDb, size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    const auto a = (float) std::pow (10.0, peakDb / 20.0);
    std::vector<float> x (n);
    for (auto& v : x)
        v = a * u (rng);
    return x;
}

/** Runs x through the processor in host blocks; returns the output. */
std::vector<float> render (ElkmoorAudioProcessor& p, std::vector<float> x, int block = 480)
{
    juce::MidiBuffer midi;
    for (size_t pos = 0; pos < x.size(); pos += (size_t) block)
    {
        // The buffer refers to the memory of x, so processBlock overwrites the vector in place.
        // That works because x was taken by value, leaving the caller's signal available for
        // comparison. The last block is shorter when the length is no multiple of block.
        float* channels[] = { x.data() + pos };
        juce::AudioBuffer<float> buffer (channels, 1, (int) std::min<size_t> ((size_t) block, x.size() - pos));
        p.processBlock (buffer, midi);
    }
    return x;
}

juce::MemoryBlock stateOf (ElkmoorAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace

TEST (ElkmoorParameters, LayoutIdsNamesRangesDefaults)
{
    ElkmoorAudioProcessor p;
    // This is the order in which the host sees the parameters. Comparing it with the table by
    // position ties both to the index constants, so moving a row in only one place fails here.
    const auto& params = p.getParameters().processor.getParameters();
    ASSERT_EQ (params.size(), (int) numParameters);
    for (size_t i = 0; i < numParameters; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), parameterTable[i].id);
        EXPECT_EQ (ranged->getName (64), parameterTable[i].name);
        EXPECT_EQ (ranged->getNormalisableRange().start, parameterTable[i].minimum);
        EXPECT_EQ (ranged->getNormalisableRange().end, parameterTable[i].maximum);
        // The default is stored in 0 to 1 form and converted back, which may cost a rounding step,
        // hence the float comparison instead of exact equality.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), parameterTable[i].defaultValue);
        EXPECT_EQ (ranged->getLabel(), parameterTable[i].label);
        EXPECT_EQ (parameterIdForIndex ((int) i), parameterTable[i].id);
    }
    // Valid indices run from 0 to 7; the first one beyond them and a negative one both give an
    // empty id instead of reading outside the table.
    EXPECT_EQ (parameterIdForIndex (8), "");
    EXPECT_EQ (parameterIdForIndex (-1), "");
    EXPECT_EQ (parameter (p, energyIndex).getLabel(), "dB");
    EXPECT_EQ (parameter (p, fadeInIndex).getLabel(), "ms");
    EXPECT_EQ (parameter (p, breathIndex).getLabel(), "");
}

TEST (ElkmoorParameters, ValueTexts)
{
    // The rows sit at the edges of the formatting: -0.04 rounds to zero and must lose its minus
    // sign, 12.26 rounds up to 12.3, and a reduction at the -80 minimum reads "-Inf" while -79.9
    // is still a number.
    const struct
    {
        size_t index;
        float value;
        const char* text;
    } cases[] = {
        { energyIndex, -30.0f, "-30.0 dB" }, { energyIndex, -0.04f, "0.0 dB" },  { breathIndex, 45.0f, "45.0" },
        { breathIndex, 0.0f, "0.0" },        { reductionIndex, -80.0f, "-Inf" },
        { reductionIndex, -79.9f, "-79.9 dB" }, { reductionIndex, -0.04f, "0.0 dB" }, { fadeOutIndex, 5.0f, "5.0 ms" },
        { fadeInIndex, 0.1f, "0.1 ms" },      { fadeInIndex, 12.26f, "12.3 ms" }, { monitorIndex, 1.0f, "Breath" },
        { monitorIndex, 0.0f, "Voice" },      { roomToneIndex, 1.0f, "On" },      { powerIndex, 0.0f, "Off" },
    };
    ElkmoorAudioProcessor p;
    for (const auto& c : cases)
    {
        auto& param = parameter (p, c.index);
        EXPECT_EQ (param.getText (param.convertTo0to1 (c.value), 64), juce::String (c.text)) << parameterTable[c.index].id << " " << c.value;
    }
    // Called directly, -79.95 already gives "-Inf", so the switch to that text happens slightly
    // above the minimum itself.
    EXPECT_EQ (reductionText (-79.95f), "-Inf");
    EXPECT_EQ (formatOneDecimal (-0.04f), "0.0");
}

TEST (ElkmoorParameters, TypedText)
{
    // A bare number for reduction or energy is taken as negative, so "20" means -20, while an
    // explicit plus keeps its sign and "+20" is clamped to 0. Fades accept seconds: "0.05 s" is 50
    // ms, and "2 secs" is 2000 ms, clamped to 200. One row uses the Unicode minus sign; its
    // literal is split in two because a hex escape would otherwise swallow the digits "12" that
    // follow.
    const struct
    {
        size_t index;
        const char* text;
        float expected; // NaN: keeps the current value
    } cases[] = {
        { reductionIndex, "20", -20.0f },  { reductionIndex, "+20", 0.0f },  { reductionIndex, "-INF", -80.0f },
        { reductionIndex, "mute", -80.0f }, { reductionIndex, "zero", 0.0f }, { reductionIndex, "abc", NAN },
        { energyIndex, "10", -10.0f },     { energyIndex, "top", 0.0f },     { energyIndex, "bottom", -64.0f },
        { energyIndex, "5 dB", -5.0f },    { energyIndex, "\xe2\x88\x92" "12", -12.0f },
        { breathIndex, "120", 100.0f },    { breathIndex, "-5", 0.0f },      { breathIndex, "off", 0.0f },
        { breathIndex, "full", 100.0f },
        { fadeOutIndex, "0.05 s", 50.0f }, { fadeOutIndex, "2 secs", 200.0f }, { fadeOutIndex, "1.5 ms", 1.5f },
        { fadeInIndex, "0", 0.1f },        { fadeInIndex, "3.", 3.0f },       { fadeInIndex, "soon", NAN },
        { monitorIndex, "listen", 1.0f },  { monitorIndex, "1", 1.0f },       { monitorIndex, "normal", 0.0f },
        { monitorIndex, "maybe", NAN },    { roomToneIndex, "yes", 1.0f },    { roomToneIndex, "perhaps", NAN },
    };
    ElkmoorAudioProcessor p;
    // Gives the "maybe" row a known current value of 0 to keep.
    p.setPlainValue ("monitor", 0.0f);
    for (const auto& c : cases)
    {
        const float current = plain (p, c.index);
        const float expected = std::isnan (c.expected) ? current : c.expected;
        EXPECT_NEAR (typed (p, c.index, juce::String::fromUTF8 (c.text)), expected, 1e-4f) << parameterTable[c.index].id << " \"" << c.text << "\"";
    }
}

TEST (ElkmoorPresets, FileReading)
{
    // Expected values are in the order energy, breath, reduction, fadeOut, fadeIn, monitor,
    // roomTone. A missing attribute takes its default, so energy is -30, but one that is present
    // and not a number reads as 0, as energy "loud" shows. Numbers outside the range are clamped:
    // a fadeOut of 0 becomes 0.1 and a fadeIn of 500 becomes 200. An unknown monitor word means 0.
    const struct
    {
        const char* attributes;
        PresetSettings expected;
    } cases[] = {
        { "", {} },
        { "energy=\"5\" breath=\"120\" reduction=\"-90\" fadeOut=\"0\" fadeIn=\"500\"", { 0.0f, 100.0f, -80.0f, 0.1f, 200.0f, 0, false } },
        { "energy=\"loud\" monitor=\"Breath\" roomTone=\"true\"", { 0.0f, 50.0f, -80.0f, 5.0f, 5.0f, 1, true } },
        { "monitor=\"1\" roomTone=\"0\"", { -30.0f, 50.0f, -80.0f, 5.0f, 5.0f, 1, false } },
        { "monitor=\"whatever\" roomTone=\"Yes\" breath=\"42.5\"", { -30.0f, 42.5f, -80.0f, 5.0f, 5.0f, 0, true } },
    };
    for (const auto& c : cases)
    {
        const auto element = juce::parseXML (juce::String ("<ElkmoorPreset ") + c.attributes + "/>");
        ASSERT_NE (element, nullptr);
        const auto s = presetFromXml (*element);
        EXPECT_TRUE (settingsEqual (s, c.expected)) << c.attributes;
        EXPECT_EQ (s.monitor, c.expected.monitor) << c.attributes;
        EXPECT_EQ (s.roomTone, c.expected.roomTone) << c.attributes;
    }
}

TEST (ElkmoorPresets, WrittenFileReadsBackAndUserPresetsLoad)
{
    // A failed ASSERT leaves the test before the clearing at its end, so clearing here too keeps a
    // leftover preset from affecting the next run.
    qmtest::clearConfigHome();
    ElkmoorAudioProcessor p;
    p.setPlainValue ("breath", 62.5f);
    p.setPlainValue ("reduction", -17.3f);
    p.setPlainValue ("roomTone", 1.0f);
    ASSERT_TRUE (p.saveUserPreset ("My Voice"));
    EXPECT_TRUE (p.isUserPresetActive());
    EXPECT_EQ (p.getCurrentPresetName(), "My Voice");
    EXPECT_FALSE (p.isEdited());

    const auto file = qmtest::configHome().getChildFile ("Quillmoor/Elkmoor/Presets/My Voice.xml");
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ElkmoorPreset");
    EXPECT_EQ (xml->getStringAttribute ("name"), "My Voice");
    // Energy was never set, so this shows that untouched parameters are written as well, with one
    // decimal. Monitor is stored as its display word rather than a number.
    EXPECT_EQ (xml->getStringAttribute ("energy"), "-30.0");
    EXPECT_EQ (xml->getStringAttribute ("monitor"), "Voice");

    // A second processor has none of the values set above, so they can reach it only through the
    // file. The failed load comes first to show that it leaves the current preset in place.
    ElkmoorAudioProcessor q;
    EXPECT_FALSE (q.loadUserPreset ("Nobody"));
    EXPECT_EQ (q.getCurrentPresetName(), "Default");
    ASSERT_TRUE (q.loadUserPreset ("My Voice"));
    EXPECT_NEAR (plain (q, breathIndex), 62.5f, 1e-4f);
    EXPECT_NEAR (plain (q, reductionIndex), -17.3f, 1e-4f);
    EXPECT_EQ (plain (q, roomToneIndex), 1.0f);
    EXPECT_FALSE (q.saveUserPreset ("///"));
    qmtest::clearConfigHome();
}

TEST (ElkmoorPresets, EditedWithinFiveThousandths)
{
    ElkmoorAudioProcessor p;
    p.selectFactoryPreset (3);
    EXPECT_FALSE (p.isEdited());
    // Edited is a comparison with the preset's values, not a flag set by touching a control: 55.5
    // differs from the preset's breath, and going back to 55 clears it again.
    p.setPlainValue ("breath", 55.5f);
    EXPECT_TRUE (p.isEdited());
    p.setPlainValue ("breath", 55.0f);
    EXPECT_FALSE (p.isEdited());
    p.setPlainValue ("power", 0.0f); // power is never part of a preset
    EXPECT_FALSE (p.isEdited());
    EXPECT_TRUE (withinTolerance (1.0f, 1.005f));
    EXPECT_FALSE (withinTolerance (1.0f, 1.0051f));
}

TEST (ElkmoorPrograms, RowsApplyAndOutOfRangeIsIgnored)
{
    ElkmoorAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 9);
    EXPECT_EQ (p.getProgramName (8), "Listen To Breaths");
    EXPECT_EQ (p.getProgramName (9), "");
    // Power is switched off beforehand so that a program that turned it back on would be noticed
    // in the loop.
    p.setPlainValue ("power", 0.0f);
    for (int i = 0; i < 9; ++i)
    {
        p.setCurrentProgram (i);
        const auto& row = factoryPresets()[(size_t) i].settings;
        EXPECT_TRUE (settingsEqual (p.currentPresetValues(), row)) << i;
        EXPECT_EQ (p.getCurrentPresetName(), factoryPresets()[(size_t) i].name);
        EXPECT_EQ (plain (p, powerIndex), 0.0f);
    }
    // The loop ended on program 8, which must survive both calls. Out of range numbers are ignored
    // here, whereas a restored state clamps them.
    p.setCurrentProgram (9);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 8);
}

TEST (ElkmoorState, RestoreTable)
{
    // A program number is clamped to 0 to 8, so 99 gives 8 and -3 gives 0. The scale is clamped to
    // 0.5 to 2, except that 0 stays 0, which is also the result when it is absent. A stored
    // presetName wins over the name of the program.
    const struct
    {
        const char* attributes;
        int program;
        float uiScale;
        const char* presetName;
    } cases[] = {
        { "program=\"99\"", 8, 0.0f, "Listen To Breaths" }, { "program=\"-3\"", 0, 0.0f, "Default" },
        { "program=\"2\" uiScale=\"5\"", 2, 2.0f, "Lead Vocal - Soften" },
        { "uiScale=\"0.1\" presetName=\"Mine\"", 0, 0.5f, "Mine" }, { "uiScale=\"0\"", 0, 0.0f, "Default" },
    };
    for (const auto& c : cases)
    {
        ElkmoorAudioProcessor p;
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (juce::String ("<ElkmoorState version=\"1\" ") + c.attributes + "/>"),
                                               block);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.getCurrentProgram(), c.program) << c.attributes;
        EXPECT_FLOAT_EQ (p.getEditorScale().scale.load(), c.uiScale) << c.attributes;
        EXPECT_EQ (p.getCurrentPresetName(), c.presetName) << c.attributes;
    }
}

TEST (ElkmoorState, RoundTripAndBadBlocksIgnored)
{
    ElkmoorAudioProcessor a;
    a.selectFactoryPreset (5);
    // Moves energy off the values of program 5, so the restored processor must report both that
    // program and the edited state.
    a.setPlainValue ("energy", -41.2f);
    a.getEditorScale().scale.store (1.25f);
    a.getBypass().setValueNotifyingHost (1.0f);
    const auto block = stateOf (a);

    ElkmoorAudioProcessor b;
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (b.getCurrentProgram(), 5);
    EXPECT_NEAR (plain (b, energyIndex), -41.2f, 1e-4f);
    EXPECT_TRUE (b.isEdited());
    EXPECT_FLOAT_EQ (b.getEditorScale().scale.load(), 1.25f);
    EXPECT_TRUE (b.getBypass().get());

    // Short, foreign and broken blocks change nothing.
    ElkmoorAudioProcessor c;
    const auto before = stateOf (c);
    const char junk[] = "not a state at all";
    // Four ways to fail: too short for JUCE's eight byte header, no valid header, a valid
    // container with another root tag, and a good state cut off after 20 bytes, which leaves only
    // twelve characters of XML.
    c.setStateInformation (junk, 3);
    c.setStateInformation (junk, (int) sizeof (junk));
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("VessarinState"), foreign);
    c.setStateInformation (foreign.getData(), (int) foreign.getSize());
    c.setStateInformation (block.getData(), 20);
    EXPECT_EQ (stateOf (c), before);
}

TEST (ElkmoorState, SavedWithAPendingProgramHoldsThatProgram)
{
    ElkmoorAudioProcessor p;
    std::thread host ([&p] { p.setCurrentProgram (7); }); // off the message thread: pending
    host.join();
    // No message loop runs between the join and this call, so the program is still waiting to be
    // applied and the saved state has to take it into account.
    const auto block = stateOf (p);
    ElkmoorAudioProcessor q;
    q.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (q.getCurrentProgram(), 7);
    EXPECT_TRUE (settingsEqual (q.currentPresetValues(), factoryPresets()[7].settings));
    EXPECT_EQ (q.getCurrentPresetName(), "Loud Breaths");
}

TEST (ElkmoorProcessor, MonoOnlyAndLatencyAtEveryRate)
{
    ElkmoorAudioProcessor p;
    // The latency is already reported before prepareToPlay, as one second at 48 kHz; afterwards it
    // follows the actual rate.
    EXPECT_EQ (p.getLatencySamples(), 48000);
    juce::AudioProcessor::BusesLayout stereo, mono;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_FALSE (p.checkBusesLayoutSupported (stereo));
    EXPECT_TRUE (p.checkBusesLayoutSupported (mono));
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        p.prepareToPlay (rate, 32);
        EXPECT_EQ (p.getLatencySamples(), (int) std::lround (rate));
        // The host block was 32, so the engine is prepared for no fewer than 64 samples.
        EXPECT_EQ (p.getEngine().maxBlockSize(), 64);
    }
}

TEST (ElkmoorProcessor, PowerOffOrBypassGivesTheDelayedInputAfterTenMs)
{
    const auto in = noiseAt (-30.0, 72000, 3);
    for (const char* mode : { "power", "bypass" })
    {
        ElkmoorAudioProcessor p;
        p.prepareToPlay (48000.0, 480);
        if (juce::String (mode) == "power")
            p.setPlainValue ("power", 0.0f);
        else
            p.getBypass().setValueNotifyingHost (1.0f);
        const auto out = render (p, in);
        // Skips the one second delay and then 480 samples, the 10 ms allowed for the change to
        // take effect. From there on the samples must be identical, so any gain or filter left in
        // the path would fail.
        for (size_t i = 48000 + 480; i < out.size(); ++i)
            ASSERT_EQ (out[i], in[i - 48000]) << mode << " " << i;
        EXPECT_EQ (p.getLatencySamples(), 48000);
    }
}

TEST (ElkmoorProcessor, ProcessBlockNeitherAllocatesNorLocks)
{
    ElkmoorAudioProcessor p;
    p.prepareToPlay (96000.0, 1024);
    p.setPlainValue ("roomTone", 1.0f);
    auto x = noiseAt (-40.0, 96000 * 3, 4);
    juce::MidiBuffer midi;
    // Created only after the signal and the processor have done their allocating. The loop is
    // written out because render copies its vector, which would count as a hit. Only full blocks
    // are run: 281 of them, leaving 256 samples unused.
    qmtest::RealtimeGuard guard;
    for (size_t pos = 0; pos + 1024 <= x.size(); pos += 1024)
    {
        float* channels[] = { x.data() + pos };
        juce::AudioBuffer<float> buffer (channels, 1, 1024);
        p.processBlock (buffer, midi);
    }
    EXPECT_EQ (guard.hits(), 0);
}

// A host stop (reset) mid-phrase: the delay, the analysis and every decision taken are forgotten,
// so what follows sounds exactly as on a freshly prepared processor, and the reset allocates
// nothing.
TEST (ElkmoorProcessor, ResetForgetsEverythingPlayedBeforeIt)
{
    auto phrase = noiseAt (-12.0, 48000 * 2, 21);
    // The factor lowers this stretch by about 50 dB. When the phrase ends at sample 96000, the
    // delayed output has reached input sample 48000, in the middle of the stretch, so the reset
    // interrupts it.
    for (size_t i = 30000; i < 60000; ++i)
        phrase[i] *= 0.003f; // a quiet stretch the analysis has decided on when the stop comes
    const auto next = noiseAt (-30.0, 48000 * 3, 22);
    ElkmoorAudioProcessor used, fresh;
    for (auto* p : { &used, &fresh })
        p->prepareToPlay (48000.0, 480);
    render (used, phrase);
    {
        // The scope limits the guard to the reset, since the render calls around it allocate.
        qmtest::RealtimeGuard guard;
        used.reset();
        EXPECT_EQ (guard.hits(), 0);
    }
    const auto after = render (used, next);
    ASSERT_EQ (after, render (fresh, next));
    // Matching the fresh processor is not the only requirement: the first second must be pure
    // silence, with no remainder of the phrase coming out of the delay.
    for (size_t i = 0; i < 48000; ++i)
        ASSERT_EQ (after[i], 0.0f) << i;
}

TEST (ElkmoorProcessor, EveryFactoryPresetLeavesCleanMaterialAlone)
{
    // Loud noise (-12 dBFS) and an impulse are no breath: every preset passes them one second late
    // unchanged, except "Listen To Breaths", which outputs the (empty) removed part.
    auto noise = noiseAt (-12.0, 48000 * 4, 9);
    std::vector<float> impulse (48000 * 3, 0.0f);
    impulse[1000] = 0.5f;
    for (size_t i = 0; i < factoryPresets().size(); ++i)
    {
        const bool monitor = factoryPresets()[i].settings.monitor == 1;
        for (const auto* signal : { &noise, &impulse })
        {
            // A new processor for each preset and signal keeps the delay and the decisions of one
            // run out of the next.
            ElkmoorAudioProcessor p;
            p.prepareToPlay (48000.0, 512);
            p.setCurrentProgram ((int) i);
            const auto out = render (p, *signal, 512);
            double inEnergy = 0.0, outEnergy = 0.0, dc = 0.0, peak = 0.0;
            for (size_t n = 48000; n < out.size(); ++n)
            {
                const double x = (*signal)[n - 48000];
                inEnergy += x * x;
                outEnergy += (double) out[n] * out[n];
                dc += out[n];
                peak = std::max (peak, (double) std::abs (out[n]));
            }
            // The removed part must lie at least 120 dB below the input. The other presets must
            // keep the level within 0.01 dB, add no offset and keep the peak, which is 0.5 for the
            // impulse and 10^(-12 / 20) = 0.251 for the noise.
            if (monitor)
                EXPECT_LT (outEnergy, 1e-12 * inEnergy) << i;
            else
            {
                EXPECT_NEAR (10.0 * std::log10 (outEnergy / inEnergy), 0.0, 0.01) << i;
                EXPECT_LT (std::abs (dc) / (double) out.size(), 1e-3) << i;
                EXPECT_NEAR (peak, signal == &impulse ? 0.5 : 0.251, 0.01) << i;
            }
            for (size_t n = 0; n < 48000; ++n)
                ASSERT_EQ (out[n], 0.0f) << i;
        }
    }
}

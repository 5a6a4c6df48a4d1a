/*
 * Exercises the Cobrevin processor the way a host and editor do: buses, parameters and their
 * texts, programs, saved state, user presets and audio blocks. Checks of a general kind go through
 * qmtest helpers, which receive this processor's tables, expected texts and XML names, while the
 * audio cases here compare samples directly. Those audio cases call prepareToPlay before their
 * first block, and whether a setting changes before or after that call, or before a reset, decides
 * whether the output jumps or glides. Peaks and clip flags are cleared by reading them, so the
 * order of reads matters as well.
 */
#include "effects/cobrevin/CobrevinAudioProcessor.h"
#include "tests/support/ParameterTableChecks.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using qmtest::plain;
using qmtest::setPlain;

/** The imager has one build; the shared processor cases construct their processor with a layout. */
struct Imager : CobrevinAudioProcessor
{
    // The layout argument is accepted and dropped. Its default value is what lets the tests here
    // write plain Imager p;.
    explicit Imager (qmfx::ChannelLayout = qmfx::ChannelLayout::stereo) {}
};

// The channels take consecutive seeds so that left and right differ and the side signal is not
// empty. Neighbouring seeds overlap: noisePair (512, 1) asks for seed 2 on its right, noisePair
// (512, 2) on its left.
juce::AudioBuffer<float> noisePair (int n, unsigned seed, double db = -12.0)
{
    juce::AudioBuffer<float> b (2, n);
    const auto l = qmtest::noise ((size_t) n, seed, db), r = qmtest::noise ((size_t) n, seed + 1, db);
    for (int i = 0; i < n; ++i)
    {
        b.setSample (0, i, l[(size_t) i]);
        b.setSample (1, i, r[(size_t) i]);
    }
    return b;
}

// Processes in place, so a test that needs the dry signal must copy the buffer first.
void process (CobrevinAudioProcessor& p, juce::AudioBuffer<float>& b)
{
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
}
} // namespace

TEST (CobrevinProcessor, IdentityBusesLatencyAndTail)
{
    Imager p;
    EXPECT_EQ (p.getName(), "QM Cobrevin Stereo Imager Stereo");
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 12);
    // The same processor is prepared again at each rate, so a latency left over from an earlier
    // rate would show up too.
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        p.prepareToPlay (rate, 256);
        EXPECT_EQ (p.getLatencySamples(), 0);
    }
    // One bus each way, in a stereo and a mono version. Mono is refused as a bus layout even
    // though processBlock itself copes with a one-channel buffer, which
    // OneChannelBufferAndClipFlags covers.
    juce::AudioProcessor::BusesLayout stereo, mono;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_TRUE (p.checkBusesLayoutSupported (stereo));
    EXPECT_FALSE (p.checkBusesLayoutSupported (mono));
}

TEST (CobrevinProcessor, ParameterTable)
{
    Imager p;
    qmtest::expectParametersFollowTable (p, cobrevin::parameterTable);
    // What each parameter shows at its default, in table order.
    const char* degrees = "0.0\xc2\xb0";
    // Entries pair with parameterTable by index. The array is sized by numParameters, so a
    // parameter added without a text here leaves a null pointer at the end, and a reordered table
    // needs these reordered with it.
    const char* defaultTexts[cobrevin::numParameters] { "0.0 dB", "1.00", degrees, degrees, "Off", "Off", "Off", "L-R", "On" };
    for (size_t i = 0; i < cobrevin::numParameters; ++i)
    {
        auto& parameter = qmtest::param (p, cobrevin::parameterTable[i].id);
        // getText expects the normalised 0 to 1 value, which is what getDefaultValue returns, not
        // the plain one.
        EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 64), defaultTexts[i]) << cobrevin::parameterTable[i].id;
    }
    EXPECT_EQ (p.getBypassParameter()->getName (64), "Bypass");

    // Width 1 sits in the middle of the control, 3 at its top; 0.2 of the way is width 0.28.
    auto& width = qmtest::param (p, "width");
    // The travel is not linear: a straight line from width 0 at the bottom to 1 in the middle
    // would give 0.4 at 0.2 of the way, where 0.28 is expected.
    EXPECT_FLOAT_EQ (width.getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ (width.convertTo0to1 (3.0f), 1.0f);
    EXPECT_NEAR (width.convertFrom0to1 (0.2f), 0.28f, 1e-6f);
    // Covers both ends and points on either side of width 1, the middle of the travel, since the
    // two directions of the mapping must stay exact inverses in both halves.
    for (const float w : { 0.0f, 0.28f, 0.6f, 1.35f, 2.2f, 3.0f })
        EXPECT_NEAR (cobrevin::proportionToWidth (cobrevin::widthToProportion (w)), w, 1e-5f);
    // Index 8 is the last parameter; one past it yields an empty id rather than an out-of-range
    // read.
    EXPECT_EQ (cobrevin::parameterIdAt (8), "power");
    EXPECT_EQ (cobrevin::parameterIdAt (9), "");
}

TEST (CobrevinProcessor, TypedTexts)
{
    Imager p;
    // Each row is parameter, typed text, text then shown. Row order matters, because unreadable
    // text keeps the value before it: "5" clamps width to 3.00 and "xyz" still shows 3.00, just as
    // "maybe" leaves swap On. Numbers beyond a range stop at its end, so rotation 60 becomes 45.
    // The typographic minus is a separate literal because its last hex escape would otherwise
    // swallow the digits 12.
    qmtest::expectTypedTextsShown (p,
                                   { { "width", "mono", "0.00" },         { "width", "150%", "1.50" },          { "width", "5", "3.00" },
                                     { "width", "xyz", "3.00" },          { "rotation", "L 20", "-20.0\xc2\xb0" }, { "rotation", "centre", "0.0\xc2\xb0" },
                                     { "rotation", "left 20", "-20.0\xc2\xb0" }, { "rotation", "center", "0.0\xc2\xb0" },
                                     { "rotation", "R 20", "20.0\xc2\xb0" }, { "rotation", "mid", "0.0\xc2\xb0" },
                                     { "rotation", "60", "45.0\xc2\xb0" },  { "rotation", "c", "0.0\xc2\xb0" },
                                     { "rotation", "\xe2\x88\x92" "12.5", "-12.5\xc2\xb0" },
                                     { "gain", "6", "0.0 dB" },           { "gain", "-30", "-24.0 dB" },        { "gain", "-0.04", "0.0 dB" },
                                     { "asymmetry", "-95", "-90.0\xc2\xb0" }, { "asymmetry", "18", "18.0\xc2\xb0" },
                                     { "input_mode", "M/S", "M-S" },      { "input_mode", "L/R", "L-R" },       { "input_mode", "mid-side", "M-S" },
                                     { "input_mode", "stereo", "L-R" },   { "input_mode", "1", "M-S" },         { "input_mode", "xyz", "M-S" },
                                     { "input_mode", "0", "L-R" },        { "swap", "on", "On" },               { "swap", "maybe", "On" },
                                     { "power", "bypassed.", "Off" } },
                                   { "swap", "invert_left", "input_mode", "power", "gain", "width" });
    // A value that rounds to zero must lose its minus sign, or the display would read "-0.0".
    EXPECT_EQ (cobrevin::formatNumber (-0.04f, 1), "0.0");
    // The float nearest 1.345 lies slightly above it, so two decimals round up to 1.35.
    EXPECT_EQ (cobrevin::formatNumber (1.345f, 2), "1.35");
}

TEST (CobrevinProcessor, ProgramsApplyTheirRowsAndNeverTouchPower)
{
    Imager p;
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    EXPECT_FALSE (p.isEdited());
    const auto& presets = cobrevin::factoryPresets();
    // The callback compares eight parameters with the preset's record and leaves out power, which
    // programs do not set. The tolerance of 2e-5 allows for the float error of passing through
    // normalised values.
    qmtest::expectProgramsApplyTheirRows (p, presets, { { "power", 0.0f } }, [] (Imager& q, const cobrevin::FactoryPreset& preset) {
        const auto& r = preset.record;
        qmtest::expectPlainValues (q, { { "gain", r.gain },
                                        { "width", r.width },
                                        { "rotation", r.rotation },
                                        { "asymmetry", r.asymmetry },
                                        { "swap", r.swap ? 1.0 : 0.0 },
                                        { "invert_left", r.invertLeft ? 1.0 : 0.0 },
                                        { "invert_right", r.invertRight ? 1.0 : 0.0 },
                                        { "input_mode", (double) r.inputMode } },
                                   2e-5);
    });
    // Pins the name to its index, as the state round trip below uses program 8 by number and name
    // together.
    EXPECT_EQ (juce::String (presets[8].name), "Left Side Up");

    // selectFactoryPreset with an index past the end still tells the host, and changes nothing.
    struct Listener : juce::AudioProcessorListener
    {
        int programChanges = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        // JUCE sends this callback for other changes as well, such as latency, so only calls
        // flagged as a program change count.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override { programChanges += d.programChanged ? 1 : 0; }
    } listener;
    // The processor does not own its listeners, and this one is destroyed before p, so it has to
    // be removed before the scope ends.
    p.addListener (&listener);
    // With 12 programs the valid indices are 0 to 11, making 12 the first one past the end.
    p.selectFactoryPreset (12);
    p.removeListener (&listener);
    EXPECT_EQ (listener.programChanges, 1);
    // 11 is where the run through all programs above ended, so this relies on that helper
    // finishing on the last one.
    EXPECT_EQ (p.getCurrentProgram(), 11);
}

TEST (CobrevinProcessor, ProgramFromAnotherThread)
{
    Imager p;
    // The callbacks check a value belonging to each program, because an index and name could
    // change without the parameters following.
    qmtest::expectProgramFromAnotherThread (p, { 3, "Extra Wide - Pads" }, { 9, "Right Side Up" },
                                            [&p] { EXPECT_NEAR (plain (p, "width"), 2.2f, 2e-5); },
                                            [&p] { EXPECT_NEAR (plain (p, "asymmetry"), 18.0f, 2e-5); });
}

// Edited: gain, rotation and asymmetry within 0.005, width within 0.0005, switches exact; power never.
TEST (CobrevinProcessor, EditedTolerances)
{
    Imager p;
    // Rows hold a parameter, an offset from program 2 and whether that counts as an edit. Offsets
    // fall just either side of each tolerance: width 0.0004 is under 0.0005, 0.001 is over. Gain
    // is only moved down because 0 dB is the top of its range.
    qmtest::expectEditedTolerances (p, 2,
                                    { { "gain", -0.004f, false },     { "gain", -0.01f, true },      { "width", 0.0004f, false },
                                      { "width", 0.001f, true },      { "rotation", 0.004f, false }, { "rotation", 0.01f, true },
                                      { "asymmetry", -0.004f, false }, { "asymmetry", 0.01f, true },  { "swap", 1.0f, true },
                                      { "invert_right", 1.0f, true }, { "input_mode", 1.0f, true },  { "power", -1.0f, false } });
}

TEST (CobrevinProcessor, StateRoundTripMetersAndRestoreRows)
{
    // Program 8 is loaded and then edited in two parameters, so the state has to carry both the
    // edited values and the record they are compared with.
    const auto xml = qmtest::expectStateRoundTrip<Imager> (8, "Left Side Up", { { "width", 2.5f }, { "invert_left", 1.0f } }, "CobrevinState", "meters");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("meters"), "L-R");
    const auto* loaded = xml->getChildByName ("Loaded");
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (qmtest::attributeNames (*loaded), "gain,width,rotation,asymmetry,swap,invertLeft,invertRight,inputMode");
    // Loaded keeps the width program 8 came with, 1.3, not the edited 2.5. Storing 2.5 here would
    // make a restored session look unedited.
    EXPECT_FLOAT_EQ ((float) loaded->getDoubleAttribute ("width"), 1.3f);

    // The meter view travels; a state without it shows left/right.
    Imager a;
    a.metersMidSide.store (true);
    const auto state = qmtest::stateXml (a);
    EXPECT_EQ (state->getStringAttribute ("meters"), "M-S");
    EXPECT_EQ (qmtest::attributeNames (*state), "version,program,presetName,userPreset,meters");
    Imager b;
    qmtest::restoreState (b, *state);
    EXPECT_TRUE (b.metersMidSide.load());
    // b shows M-S at this point, so this proves that a missing attribute resets the view instead
    // of leaving it alone.
    qmtest::restoreState (b, *juce::parseXML ("<CobrevinState program=\"2\"/>"));
    EXPECT_FALSE (b.metersMidSide.load());

    // Columns are state, program, UI scale and preset name. Program 12 clamps to 11 and -3 to 0;
    // scale 3 clamps to 2 and 0.1 to 0.5, while an absent scale reads 0. In the last row the
    // stored user preset name wins over the name of program 5.
    qmtest::expectRestoreRows<Imager> ({ { "<CobrevinState program=\"12\"/>", 11, 0.0f, "M-S Decode" },
                                         { "<CobrevinState program=\"-3\" uiScale=\"3\"/>", 0, 2.0f, "Default" },
                                         { "<CobrevinState program=\"5\" uiScale=\"0.1\" presetName=\"Mine\" userPreset=\"y\"/>", 5, 0.5f, "Mine" } });
}

// A NaN in the parameter tree or in the Loaded record reads as absent; the engine never sees it.
TEST (CobrevinProcessor, NanInAStateReadsAsAbsent)
{
    Imager p;
    // Starting from 2 separates the two outcomes: a NaN that was merely skipped would leave 2,
    // while one read as absent gives the default 1.
    setPlain (p, "width", 2.0f);
    qmtest::restoreState (p, *juce::parseXML ("<CobrevinState program=\"1\"><Loaded width=\"nan\" gain=\"nan\"/>"
                                              "<PARAMETERS><PARAM id=\"width\" value=\"nan\"/><PARAM id=\"rotation\" value=\"10\"/></PARAMETERS>"
                                              "</CobrevinState>"));
    EXPECT_FLOAT_EQ (plain (p, "width"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "rotation"), 10.0f);
    const auto s = p.currentSettings();
    EXPECT_TRUE (std::isfinite (s.width));
    // The Loaded record's NaNs took the defaults: width 1 and gain 0 are not edits.
    setPlain (p, "rotation", 0.0f);
    // Rotation 10 was the one difference from the record, whose missing rotation reads as 0, so
    // setting it back must leave nothing edited.
    EXPECT_FALSE (p.isEdited());

    p.prepareToPlay (48000.0, 512);
    auto b = noisePair (512, 3);
    process (p, b);
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE (std::isfinite (b.getSample (0, i)) && std::isfinite (b.getSample (1, i)));
}

TEST (CobrevinProcessor, BadStateBlocksAreIgnored)
{
    // Width 2 is off its default of 1, so a block that reset the parameters would show.
    // VessarinState is a root tag other than the CobrevinState this processor writes.
    qmtest::expectBadStateBlocksIgnored<Imager> ("width", 2.0f, "VessarinState");
}

TEST (CobrevinProcessor, UserPresets)
{
    // Must come first: presets live in files, and ones left by an earlier run would otherwise be
    // found by this one.
    qmtest::clearConfigHome();
    Imager p;
    setPlain (p, "width", 1.7f);
    setPlain (p, "input_mode", 1.0f);
    // The colon, slash and asterisk are dropped from the typed name, giving "Wide MS".
    const auto file = qmtest::expectUserPresetSaved (p, cobrevin::presetStore(), "Wide: M/S*", "Wide MS", "CobrevinPreset",
                                                     "version,name,gain,width,rotation,asymmetry,swap,invertLeft,invertRight,inputMode");
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (file->getStringAttribute ("inputMode"), "M-S");
    EXPECT_EQ ((float) file->getDoubleAttribute ("width"), 1.7f) << "reads back to the same float";

    // Hand-written files with out-of-range, unreadable and missing attributes. Width 5 clamps to 3
    // and -1 to 0, swap "2" counts as on, and NaN or absent values take the defaults. All rows
    // load into the same processor, so a value carried over would show: row three expects width 1
    // after row two left 0.
    const struct
    {
        const char* attributes;
        float width;
        int inputMode;
        bool swap;
    } rows[] {
        { "width=\"5\" inputMode=\"ms\" swap=\"2\"", 3.0f, 1, true },
        { "width=\"-1\" inputMode=\"xyz\" swap=\"0\"", 0.0f, 0, false },
        { "width=\"nan\" inputMode=\"Mid/Side\"", 1.0f, 1, false },
        { "", 1.0f, 0, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.attributes);
        const auto text = juce::String ("<CobrevinPreset version=\"1\" ") + row.attributes + "/>";
        ASSERT_TRUE (juce::parseXML (text)->writeTo (cobrevin::presetStore().fileForName ("Odd")));
        // Power defaults to On, so it is switched off before each load to reveal a preset that
        // resets it.
        setPlain (p, "power", 0.0f);
        ASSERT_TRUE (p.loadUserPreset ("Odd"));
        EXPECT_FLOAT_EQ (plain (p, "width"), row.width);
        EXPECT_FLOAT_EQ (plain (p, "input_mode"), (float) row.inputMode);
        EXPECT_FLOAT_EQ (plain (p, "swap"), row.swap ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (plain (p, "power"), 0.0f) << "presets never touch power";
        EXPECT_EQ (p.getCurrentPresetName(), "Odd");
        // The clamped values are the baseline for edits: a file asking for width 5 loads as 3 and
        // is not edited.
        EXPECT_FALSE (p.isEdited());
    }

    // A foreign file is not loaded.
    ASSERT_TRUE (juce::XmlElement ("MerrowkPreset").writeTo (cobrevin::presetStore().fileForName ("Foreign")));
    // A failed load must leave the change count alone, whether the file has the wrong root tag or
    // does not exist.
    const auto count = p.getPresetChangeCount();
    EXPECT_FALSE (p.loadUserPreset ("Foreign"));
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    EXPECT_EQ (p.getPresetChangeCount(), count);

    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (p.isUserPresetActive());
    EXPECT_EQ (p.getPresetChangeCount(), count + 1);
}

// Defaults pass the audio bit for bit and the peaks are the input's.
TEST (CobrevinProcessor, DefaultsAreBitExactAndMetersReadTheOutput)
{
    Imager p;
    p.prepareToPlay (48000.0, 512);
    auto b = noisePair (512, 8);
    const auto in = b;
    process (p, b);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (b.getSample (ch, i), in.getSample (ch, i));

    // Mid and side are half the sum and half the difference. They are computed in float here
    // because the meters are compared for exact equality.
    float pM = 0.0f, pS = 0.0f;
    for (int i = 0; i < 512; ++i)
    {
        pM = std::max (pM, std::abs ((in.getSample (0, i) + in.getSample (1, i)) * 0.5f));
        pS = std::max (pS, std::abs ((in.getSample (0, i) - in.getSample (1, i)) * 0.5f));
    }
    EXPECT_EQ (p.outputPeaks[CobrevinAudioProcessor::left].take(), in.getMagnitude (0, 0, 512));
    EXPECT_EQ (p.outputPeaks[CobrevinAudioProcessor::right].take(), in.getMagnitude (1, 0, 512));
    EXPECT_EQ (p.outputPeaks[CobrevinAudioProcessor::mid].take(), pM);
    EXPECT_EQ (p.outputPeaks[CobrevinAudioProcessor::side].take(), pS);
    // Taken once: the next take has nothing, and a quieter block after a take is reported as it is.
    EXPECT_EQ (p.outputPeaks[CobrevinAudioProcessor::left].take(), 0.0f);
    // b still equals the input, and 0.25 is a power of two, so the scaling adds no rounding and
    // the peak can be compared exactly.
    b.applyGain (0.25f);
    process (p, b);
    EXPECT_EQ (p.outputPeaks[CobrevinAudioProcessor::left].take(), 0.25f * in.getMagnitude (0, 0, 512));
}

// One channel: the left processed with a silent right; R reads 0, M and S half the left.
TEST (CobrevinProcessor, OneChannelBufferAndClipFlags)
{
    Imager p;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> mono (1, 64);
    // A single 0.8 spike against a silent right gives mid (0.8 + 0) / 2 = 0.4 and side (0.8 - 0) /
    // 2 = 0.4.
    for (int i = 0; i < 64; ++i)
        mono.setSample (0, i, i == 10 ? 0.8f : 0.0f);
    process (p, mono);
    EXPECT_EQ (p.outputPeaks[CobrevinAudioProcessor::left].take(), 0.8f);
    EXPECT_EQ (p.outputPeaks[CobrevinAudioProcessor::right].take(), 0.0f);
    EXPECT_EQ (p.outputPeaks[CobrevinAudioProcessor::mid].take(), 0.4f);
    EXPECT_EQ (p.outputPeaks[CobrevinAudioProcessor::side].take(), 0.4f);

    juce::AudioBuffer<float> b (2, 8);
    b.clear();
    // Exactly full scale, of either sign, is not a clip; only a magnitude above 1 is.
    b.setSample (0, 3, 1.0f);
    b.setSample (1, 3, -1.0f);
    process (p, b);
    // exchange reads and clears the flag, so the second block starts from a clean state.
    EXPECT_FALSE (p.clipLeft.exchange (false));
    EXPECT_FALSE (p.clipRight.exchange (false));
    // Only the right channel goes over, and on the negative side, so this checks the magnitude
    // test and that the flags are separate.
    b.setSample (1, 5, -1.0001f);
    process (p, b);
    EXPECT_FALSE (p.clipLeft.exchange (false));
    EXPECT_TRUE (p.clipRight.exchange (false));
}

// After a reset or a restore the next block takes the new matrix at once; otherwise it glides.
TEST (CobrevinProcessor, ResetAndRestoreSnapTheGlide)
{
    for (const bool viaRestore : { false, true })
    {
        SCOPED_TRACE (viaRestore ? "restore" : "reset");
        Imager p;
        p.prepareToPlay (48000.0, 512);
        auto warm = noisePair (512, 1);
        // Runs the engine at the default width 1, so a jump to width 0 afterwards is a real change
        // of matrix.
        process (p, warm);
        if (viaRestore)
        {
            // The source is never prepared; saving state needs only its parameters.
            Imager source;
            setPlain (source, "width", 0.0f);
            juce::MemoryBlock block;
            source.getStateInformation (block);
            p.setStateInformation (block.getData(), (int) block.getSize());
        }
        else
        {
            // The width is set before the reset, so that the reset has the new value to snap to.
            setPlain (p, "width", 0.0f);
            p.reset();
        }
        auto b = noisePair (512, 2);
        process (p, b);
        // Width 0 removes the side signal, leaving both channels equal to mid. Any remaining glide
        // would let some side through and make them differ.
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (b.getSample (0, i), b.getSample (1, i)) << "mono from the first sample, " << i;
    }

    // The counterpart without reset or restore: the width changes after prepareToPlay, and at
    // sample 100, about 2 ms in, the channels still differ.
    Imager gliding;
    gliding.prepareToPlay (48000.0, 512);
    setPlain (gliding, "width", 0.0f);
    auto b = noisePair (512, 2);
    process (gliding, b);
    EXPECT_NE (b.getSample (0, 100), b.getSample (1, 100));
}

// Bypass through the processor: the engine fades to dry in 10 ms; dry exact from sample 480.
TEST (CobrevinProcessor, BypassFadesInsideTheEngine)
{
    Imager p;
    // Program 3 has width 2.2, so wet and dry differ. At the defaults the output equals the input
    // and no fade could be seen.
    p.setCurrentProgram (3);
    p.prepareToPlay (48000.0, 512);
    // Bypass is switched on after prepareToPlay so that it arrives as a change to fade, not as the
    // starting state.
    p.getBypass().setValueNotifyingHost (1.0f);
    // 1024 samples is twice the prepared block size and holds the whole fade, 48000 * 0.010 = 480
    // samples, with dry signal after it.
    auto b = noisePair (1024, 4);
    const auto in = b;
    process (p, b);
    // Sample 100 is about a fifth of the way into the fade, so some of the widened signal must
    // remain.
    EXPECT_NE (b.getSample (0, 100), in.getSample (0, 100));
    for (int i = 480; i < 1024; ++i)
        ASSERT_EQ (b.getSample (0, i), in.getSample (0, i)) << i;
}

TEST (CobrevinProcessor, ProcessBlockIsRealtimeSafe)
{
    // Width steps from 0 to 2.8 over 15 blocks and then falls back to 0, so the matrix keeps
    // changing and the check covers gliding blocks, not just settled ones.
    qmtest::expectProcessBlockRealtimeSafe<Imager> ({ { "width", [] (int block) { return 0.2f * (float) (block % 15); } } });
}

// The dynamic equalizer's graph and its analyzer bar: mappings, hit test, the handles' mouse
// editing, the readout, the response curves, and the soft keys.
#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/Parameters.h"
#include "effects/kolvane/ui/Display.h"
#include "tests/support/ProcessorChecks.h"

#include <gtest/gtest.h>

namespace
{
using namespace kolvane;
using kolvane::ui::Display;
using Mods = juce::ModifierKeys;

// The press position stored in the event is `at` too, so an event made here reports no distance
// from its press. A drag test has to send a press to the display first, and the movement then
// counts from that press.
juce::MouseEvent event (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = Mods::leftButtonModifier)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0, &c, &c,
                             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

// Joins a processor to a display and calls the display's mouse handlers directly, so no window is
// needed. Parameters go through the processor, which lets a test set a value, act on the display
// and read the result back.
struct Rig
{
    explicit Rig (qmfx::ChannelLayout layout = qmfx::ChannelLayout::stereo) : processor (layout), display (processor)
    {
        // The expected pixel values in the tests rest on this size, for example 1304 - 6 for the
        // right end of the frequency scale and 274 - 22 for the -18 dB line.
        display.setBounds (0, 0, 1304, 274);
    }
    float plain (const juce::String& id) { return qmtest::plain (processor, id.toRawUTF8()); }
    void set (const juce::String& id, float v) { qmtest::setPlain (processor, id.toRawUTF8(), v); }
    void press (juce::Point<float> at, Mods mods = Mods::leftButtonModifier) { display.mouseDown (event (display, at, mods)); }
    void drag (juce::Point<float> at, Mods mods = Mods::leftButtonModifier) { display.mouseDrag (event (display, at, mods)); }
    // The event carries the left button whatever was pressed before, so the solo test ends its
    // right-button hold with this event as well.
    void release (juce::Point<float> at) { display.mouseUp (event (display, at)); }

    // Declared before the display, which is constructed from it: members are built in this order
    // and destroyed in reverse, so the processor outlives the display.
    KolvaneAudioProcessor processor;
    Display display;
};

TEST (KolvaneDisplay, MappingsOfThePlot)
{
    Rig rig;
    const auto m = rig.display.mapping();
    EXPECT_FLOAT_EQ (m.frequencyToX (16.0), 6.0f);
    EXPECT_FLOAT_EQ (m.frequencyToX (16000.0), 1304.0f - 6.0f);
    // A frequency below the 16 Hz end is held at the left edge.
    EXPECT_FLOAT_EQ (m.frequencyToX (10.0), 6.0f);
    EXPECT_NEAR (m.xToFrequency (m.frequencyToX (1234.0)), 1234.0, 1e-3);
    EXPECT_FLOAT_EQ (m.gainToY (18.0), 40.0f);
    EXPECT_FLOAT_EQ (m.gainToY (-18.0), 274.0f - 22.0f);
    // Gains beyond the scale are held at one height, so 20 and 30 dB fall on the same line.
    EXPECT_FLOAT_EQ (m.gainToY (30.0), m.gainToY (20.0));
    EXPECT_NEAR (m.yToGain (m.gainToY (-7.5)), -7.5, 1e-4);
    // At 50 px high, the 40 px above the +18 dB line and the 22 px below the -18 dB line leave 50
    // - 62 = -12 px for the scale, which must not end up as a divisor or flip the gain's sign.
    const kolvane::ui::PlotMapping flat { 400.0f, 50.0f };
    EXPECT_EQ (flat.yToGain (20.0f), 0.0) << "a plot of no height answers 0";
    // The bar ends at y = 3 + 29 = 32, which keeps it above the +18 dB line at 40.
    EXPECT_EQ (rig.display.getAnalyzerBar().getBounds(), juce::Rectangle<int> (8, 3, 1290, 29));
}

TEST (KolvaneDisplay, HitTestPrefersTheSelectedHandleThenTheLowerIndex)
{
    Rig rig;
    // Parameter ids count bands from 1 and handles count from 0, so bands 2 and 4 are handles 1
    // and 3. Equal frequency and gain put both handles on the same point.
    for (const int band : { 2, 4 })
    {
        rig.set (bandParamId (band, "freq"), 1000.0f);
        rig.set (bandParamId (band, "gain"), 6.0f);
    }
    const auto at = rig.display.handlePosition (1);
    EXPECT_EQ (rig.display.handleAt (at), 1);
    rig.display.setSelectedHandle (3);
    EXPECT_EQ (rig.display.handleAt (at), 3);
    // A point 17 px to the side is outside the reach of both handles, and -1 stands for no handle.
    EXPECT_EQ (rig.display.handleAt (at + juce::Point<float> (17.0f, 0.0f)), -1);
    // The filter handles sit on the 0 dB line at their frequency.
    EXPECT_FLOAT_EQ (rig.display.handlePosition (Display::lowPassHandle).y, rig.display.mapping().zeroY());
}

TEST (KolvaneDisplay, PressOnEmptySpaceChangesNothing)
{
    Rig rig;
    int calls = 0;
    rig.display.onBandSelected = [&calls] (int) { ++calls; };
    // A handle is selected beforehand so that a press which cleared the selection would show up,
    // as well as one which moved it.
    rig.display.setSelectedHandle (2);
    rig.press ({ 700.0f, 60.0f });
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (rig.display.getSelectedHandle(), 2);
}

TEST (KolvaneDisplay, ShiftClickCyclesTheBandType)
{
    Rig rig;
    // Starting from 2 makes the first click show the wrap: the type goes 2, 0, 1, 2.
    rig.set ("band1_type", 2.0f);
    int selected = -1;
    rig.display.onBandSelected = [&selected] (int h) { selected = h; };
    // Read once and used for all three presses, which works because the handle stays in place
    // while the type changes.
    const auto at = rig.display.handlePosition (0);
    rig.press (at, Mods::leftButtonModifier | Mods::shiftModifier);
    EXPECT_EQ (selected, 0);
    EXPECT_EQ (rig.plain ("band1_type"), 0.0f);
    for (int i = 0; i < 2; ++i)
        rig.press (at, Mods::leftButtonModifier | Mods::shiftModifier);
    EXPECT_EQ (rig.plain ("band1_type"), 2.0f) << "three clicks restore the type";
}

TEST (KolvaneDisplay, DraggingMovesFrequencyAndGainWithinLimits)
{
    Rig rig;
    const auto at = rig.display.handlePosition (3);
    rig.press (at);
    // 1000 px up is far outside the plot, so the gain stops at its 18 dB limit while the
    // frequency, with no sideways movement, keeps its value.
    rig.drag (at + juce::Point<float> (0.0f, -1000.0f));
    EXPECT_FLOAT_EQ (rig.plain ("band4_gain"), 18.0f);
    EXPECT_FLOAT_EQ (rig.plain ("band4_freq"), 1000.0f);
    const auto m = rig.display.mapping();
    // The height is back at the press point, so the gain must return to 0 dB. That holds only if
    // the movement is measured from the press; adding up steps from the clamped 18 dB would give
    // another value.
    rig.drag (at + juce::Point<float> (m.frequencyToX (2000.0) - at.x, 0.0f));
    EXPECT_NEAR (rig.plain ("band4_freq"), 2000.0f, 2.0f);
    EXPECT_FLOAT_EQ (rig.plain ("band4_gain"), 0.0f);
    rig.release (at);

    // Ctrl: the axis is chosen after 4 px from the whole movement since the press.
    rig.set ("band4_freq", 1000.0f);
    const auto start = rig.display.handlePosition (3);
    rig.press (start);
    // 3 px across and 2 px up is still under the 4 px limit, so no axis is chosen yet. The gain is
    // read afterwards instead of being taken as 0.
    rig.drag (start + juce::Point<float> (3.0f, -2.0f), Mods::leftButtonModifier | Mods::ctrlModifier);
    const float gainBeforeLock = rig.plain ("band4_gain");
    // The movement is now 60 px across against 30 px up, so the larger, horizontal part picks
    // frequency.
    rig.drag (start + juce::Point<float> (60.0f, -30.0f), Mods::leftButtonModifier | Mods::ctrlModifier);
    EXPECT_GT (rig.plain ("band4_freq"), 1000.0f);
    EXPECT_FLOAT_EQ (rig.plain ("band4_gain"), gainBeforeLock) << "frequency only once locked";
    // Letting go of Ctrl in the middle of the drag frees the gain again, and the whole 30 px of
    // height since the press counts at once.
    rig.drag (start + juce::Point<float> (60.0f, -30.0f));
    EXPECT_GT (rig.plain ("band4_gain"), 1.0f) << "without ctrl both move";
    rig.release (start);

    // Filters move in frequency only.
    const auto hp = rig.display.handlePosition (Display::highPassHandle);
    rig.press (hp);
    rig.drag (hp + juce::Point<float> (100.0f, -80.0f));
    rig.release (hp);
    EXPECT_GT (rig.plain ("hpf_freq"), 19.0f);
}

TEST (KolvaneDisplay, AltDragOfThreeHundredPixelsSpansTheQ)
{
    Rig rig;
    rig.set ("band2_q", 0.4f);
    const auto at = rig.display.handlePosition (1);
    rig.press (at, Mods::leftButtonModifier | Mods::altModifier);
    rig.drag (at + juce::Point<float> (150.0f, 0.0f), Mods::leftButtonModifier | Mods::altModifier);
    // The Q moves by equal ratios per pixel, so half the 300 px from 0.4 to 60 gives their
    // geometric mean, sqrt (24) = 4.9, and not the arithmetic mean of 30.2.
    EXPECT_NEAR (rig.plain ("band2_q"), std::sqrt (0.4 * 60.0), 0.05);
    rig.drag (at + juce::Point<float> (300.0f, 0.0f), Mods::leftButtonModifier | Mods::altModifier);
    EXPECT_FLOAT_EQ (rig.plain ("band2_q"), 60.0f);
    // Past 300 px the Q stays at its upper end, and the 40 px of height are ignored. The frequency
    // check after it shows that an Alt drag leaves the handle where it was.
    rig.drag (at + juce::Point<float> (500.0f, 40.0f), Mods::leftButtonModifier | Mods::altModifier);
    EXPECT_FLOAT_EQ (rig.plain ("band2_q"), 60.0f);
    EXPECT_FLOAT_EQ (rig.plain ("band2_freq"), 125.0f);
    rig.release (at);
}

TEST (KolvaneDisplay, RightPressSolosWhileHeldAndDoubleClickSwitches)
{
    Rig rig;
    // The solo is already on before the press, so the final 0 proves that the release switches it
    // off and does not put back the earlier state.
    rig.set ("band5_solo", 1.0f);
    const auto at = rig.display.handlePosition (4);
    rig.press (at, Mods::rightButtonModifier);
    EXPECT_EQ (rig.plain ("band5_solo"), 1.0f);
    rig.drag (at + juce::Point<float> (20.0f, 0.0f), Mods::rightButtonModifier);
    rig.release (at);
    EXPECT_EQ (rig.plain ("band5_solo"), 0.0f) << "ends with the solo off";

    const auto lp = rig.display.handlePosition (Display::lowPassHandle);
    rig.display.mouseDoubleClick (event (rig.display, lp));
    EXPECT_EQ (rig.plain ("lpf_on"), 1.0f);
    rig.display.mouseDoubleClick (event (rig.display, lp));
    EXPECT_EQ (rig.plain ("lpf_on"), 0.0f);
}

TEST (KolvaneDisplay, ReadoutLine)
{
    Rig rig;
    // With the analyzer off, the expected line holds just the frequency, the note with its cents,
    // and the gain.
    rig.processor.getAnalyzerSettings().set (analyzerOn, 0);
    const auto m = rig.display.mapping();
    EXPECT_EQ (rig.display.readoutText ({ m.frequencyToX (440.0), m.zeroY() }), "440 Hz   A4 +0 ct   +0.0 dB");
    // 1002 Hz rounds to 1.00 kHz and lies about 25 cents above B5 (987.77 Hz), so B5 is still the
    // nearest note. The cents are left out of the check.
    const auto kilo = rig.display.readoutText ({ m.frequencyToX (1002.0), m.gainToY (-6.0) });
    EXPECT_TRUE (kilo.startsWith ("1.00 kHz   B5 ")) << kilo;
    EXPECT_TRUE (kilo.endsWith ("-6.0 dB")) << kilo;
}

TEST (KolvaneDisplay, CurvesFollowTheDesignAndTheDynamicGain)
{
    Rig rig;
    rig.set ("band4_gain", 6.0f);
    rig.display.dynamicGainDb[3] = -2.5f;
    // 6.0 dB static plus -2.5 dB dynamic makes 3.5 dB.
    EXPECT_NEAR (rig.display.bandResponseDb (3, 1000.0), 3.5, 1e-3) << "a bell at its frequency: gain plus the dynamic change";
    rig.display.powerOn = false;
    EXPECT_NEAR (rig.display.bandResponseDb (3, 1000.0), 6.0, 1e-3) << "unpowered: the static gain";
    rig.set ("band4_on", 0.0f);
    // A band that is off adds exactly 0 dB, even though its dynamic gain entry still holds -2.5.
    EXPECT_EQ (rig.display.bandResponseDb (3, 1000.0), 0.0);
    rig.set ("hpf_on", 1.0f);
    rig.set ("hpf_freq", 100.0f);
    rig.set ("hpf_slope", 3.0f);
    // Index 0 is the high-pass, which is 3.01 dB down at its own corner frequency.
    EXPECT_NEAR (rig.display.filterResponseDb (0, 100.0), -3.01, 0.01);
    // Band 4 is off and the other bands add nothing at their initial settings, so the total must
    // equal the high-pass alone.
    EXPECT_NEAR (rig.display.totalResponseDb (50.0), rig.display.filterResponseDb (0, 50.0), 1e-9);
}

TEST (KolvaneAnalyzerBar, KeysStepWrapAndDim)
{
    Rig stereo;
    auto& bar = stereo.display.getAnalyzerBar();
    ASSERT_EQ (bar.getNumKeys(), 10);
    Rig mono (qmfx::ChannelLayout::mono);
    auto& monoBar = mono.display.getAnalyzerBar();
    ASSERT_EQ (monoBar.getNumKeys(), 9);
    EXPECT_EQ (monoBar.getKey (7).getLabel(), "MAX");
    EXPECT_EQ (monoBar.getKey (8).getLabel(), "POINT");

    auto& res = bar.getKey (4);
    ASSERT_EQ (res.getLabel(), "RES");
    int changes = 0;
    bar.onChange = [&changes] { ++changes; };
    // Written to the settings directly, which does not call onChange; the count of 2 below comes
    // from the two clicks alone.
    stereo.processor.getAnalyzerSettings().set (analyzerBanding, 4);
    EXPECT_EQ (res.stateText(), "OCT");
    // A left click steps forward and wraps from OCT round to 1/24; the right click after it steps
    // back over the same wrap.
    res.mouseDown (event (res, { 5.0f, 5.0f }));
    EXPECT_EQ (res.stateText(), "1/24");
    res.mouseDown (event (res, { 5.0f, 5.0f }, Mods::rightButtonModifier));
    EXPECT_EQ (res.stateText(), "OCT");
    EXPECT_EQ (changes, 2);

    EXPECT_FLOAT_EQ (res.dimFactor(), 1.0f);
    stereo.processor.getAnalyzerSettings().set (analyzerOn, 0);
    EXPECT_FLOAT_EQ (res.dimFactor(), 0.45f);
    EXPECT_FLOAT_EQ (bar.getKey (0).dimFactor(), 1.0f) << "RTA stays lit";
    stereo.display.powerOn = false;
    // The two reasons for dimming multiply: 0.45 for the analyzer being off times 0.45 for the
    // power being off gives 0.2025.
    EXPECT_NEAR (res.dimFactor(), 0.2025f, 1e-6);

    // 5 px between keys, each as wide as its widest text needs.
    for (int i = 1; i < bar.getNumKeys(); ++i)
        EXPECT_EQ (bar.getKey (i).getX(), bar.getKey (i - 1).getRight() + 5);
    EXPECT_EQ (bar.getKey (0).getWidth(), (int) std::ceil (bar.getKey (0).preferredWidth()));
}
} // namespace

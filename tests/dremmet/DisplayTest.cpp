// The noise display on a real processor: its mappings, the curves it takes from the engine (none
// before the first frame, 40 dB/s fall, dt 0), the fade, the status line, the handles' hit test and
// their gestures (pick, reset, drag limits, wheel, double-click), the band value text, the output
// columns of both builds and the cache scale.
#include "effects/dremmet/DremmetAudioProcessor.h"
#include "effects/dremmet/ParameterTable.h"
#include "effects/dremmet/ui/Display.h"
#include "tests/framework/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;
using Mods = juce::ModifierKeys;
using dremmet::ui::Display;

// Gives each test its own processor and a display sized and updated once, so a test starts with
// laid-out handles and an equalizer curve but no spectra. Parameters are written through the
// processor, and a later change reaches the display when the test calls update again.
struct Fixture
{
    explicit Fixture (Layout layout = Layout::stereo) : processor (layout), display (processor)
    {
        // With this size the plot is 988 - 46 - 64 = 878 px wide and 258 - 28 - 24 = 206 px high.
        // The pixel numbers in the tests below rest on it.
        display.setBounds (0, 0, 988, 258);
        display.update (0.0f);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.getParameters().getParameter (id); }
    float plain (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    // The host side of a parameter works in 0 to 1, so a plain value such as 1000 Hz is converted
    // first. plain() does the reverse.
    void set (const juce::String& id, float plainValue) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (plainValue)); }

    /** Runs seeded noise at -40 dBFS until the engine has shown a frame. */
    void runUntilFrame()
    {
        processor.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> block (processor.getTotalNumOutputChannels(), 512);
        juce::MidiBuffer midi;
        juce::Random random (3);
        dremmet::dsp::Engine::DisplayCurves curves;
        // Stops at the first shown frame. The cap of 200 blocks is 102400 samples, about 2.1 s at
        // 48 kHz, so an engine that shows nothing fails the check below instead of hanging.
        for (int i = 0; i < 200 && curves.lastShownFrame < 0; ++i)
        {
            // The block is refilled each time because processBlock overwrites it. Uniform noise
            // within ±0.0173 has an RMS of 0.0173 / sqrt(3) = 0.01, which is -40 dBFS.
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                for (int n = 0; n < block.getNumSamples(); ++n)
                    block.setSample (ch, n, 0.0173f * (2.0f * random.nextFloat() - 1.0f));
            processor.processBlock (block, midi);
            processor.getEngine().copyDisplayCurves (curves);
        }
        // A fatal assertion leaves only this helper, so the calling test still runs on after a
        // failure here.
        ASSERT_GE (curves.lastShownFrame, 0);
    }

    juce::Image snapshot (float scale = 1.0f) { return display.createComponentSnapshot (display.getLocalBounds(), true, scale); }

    // Declared before the display, which is built from it: members are destroyed in reverse, so
    // the processor outlives the display.
    DremmetAudioProcessor processor;
    Display display;
};

TEST (DremmetDisplay, Mappings)
{
    Fixture f;
    const auto& d = f.display;
    const auto plot = d.plotArea();
    EXPECT_EQ (plot, juce::Rectangle<float> (46.0f, 28.0f, 988.0f - 46.0f - 64.0f, 258.0f - 28.0f - 24.0f));
    struct Row
    {
        float actual, expected;
    };
    // Values outside the axes stick to the edges: 10 Hz lands on the 20 Hz edge and x = 2000 reads
    // 20 kHz. The frequency axis is logarithmic, so its middle is sqrt(20 * 20000) = 632.456 Hz.
    // Gain spans ±30 dB and level 0 to -120 dB over the same height.
    for (const auto& r : { Row { d.frequencyToX (20.0), 46.0f }, Row { d.frequencyToX (20000.0), 46.0f + plot.getWidth() },
                           Row { d.frequencyToX (10.0), 46.0f }, Row { d.frequencyToX (632.456), 46.0f + plot.getWidth() / 2.0f },
                           Row { d.gainToY (30.0), 28.0f }, Row { d.gainToY (-30.0), 28.0f + plot.getHeight() },
                           Row { d.gainToY (0.0), 28.0f + plot.getHeight() / 2.0f }, Row { d.levelToY (0.0), 28.0f },
                           Row { d.levelToY (-120.0), 28.0f + plot.getHeight() }, Row { (float) d.xToFrequency (0.0f), 20.0f },
                           Row { (float) d.xToFrequency (2000.0f), 20000.0f }, Row { (float) d.yToGain (0.0f), 30.0f },
                           Row { (float) d.yToGain (28.0f + plot.getHeight() / 4.0f), 15.0f } })
    {
        // The tolerance is 0.01 for small values and grows to one part in 10000 for large ones:
        // 20000 Hz may be off by 2 Hz, 20 Hz by 0.01 Hz.
        EXPECT_NEAR (r.actual, r.expected, 1e-2 * std::max (1.0f, std::abs (r.expected) / 100.0f));
    }
    // The curve points run from index 0 to 255 and include both ends of the axis.
    EXPECT_NEAR (Display::pointFrequency (0), 20.0, 1e-9);
    EXPECT_NEAR (Display::pointFrequency (255), 20000.0, 1e-6);
}

TEST (DremmetDisplay, CurvesFallAndTheFadeFollowsThePower)
{
    Fixture f;
    auto& d = f.display;
    EXPECT_FALSE (d.hasCurves) << "no frame analysed yet";
    for (const auto v : d.eqCurve)
        ASSERT_EQ (v, 0.0f) << "no band on: the equalizer curve lies on 0 dB";
    // The dotted equalizer line shows on the 0 dB row even without spectra.
    const auto image = f.snapshot();
    // 0 dB is the middle of the plot: 28 + 206 / 2 = row 131.
    const int zeroRow = juce::roundToInt (d.gainToY (0.0));
    int lit = 0;
    for (int x = 100; x < 800; ++x)
        lit += image.getPixelAt (x, zeroRow).getBrightness() > 0.45f ? 1 : 0;
    // 700 pixels are looked at, all inside the plot. The line is dotted, so only a part of them
    // has to be bright.
    EXPECT_GT (lit, 100);

    f.runUntilFrame();
    // The audio run changes only the engine. The display picks the new curves up in its own
    // update, here with the time of one frame at 30 Hz.
    d.update (1.0f / 30.0f);
    ASSERT_TRUE (d.hasCurves);
    // A copy, kept as the floor the falling curves must stop at. No more audio is processed in
    // this test, so the engine's data stays the same.
    const auto fresh = d.inputCurve;
    EXPECT_LT (*std::max_element (fresh.begin(), fresh.end()), -20.0f);

    // dt 0 lets the spectra fall by 40 dB at once; then 40 dB per second, never below the new data.
    d.inputCurve.fill (50.0f);
    // Both curves are lifted far above the real data, so the next updates show the fall alone.
    d.outputCurve.fill (50.0f);
    d.update (0.0f);
    EXPECT_FLOAT_EQ (d.inputCurve[100], 10.0f);
    EXPECT_FLOAT_EQ (d.outputCurve[100], 10.0f);
    // Half a second at 40 dB/s takes 20 dB off: 10 becomes -10.
    d.update (0.5f);
    EXPECT_FLOAT_EQ (d.inputCurve[100], -10.0f);
    // Five seconds would be a fall of 200 dB, down to -210, but the curve stops at the engine's
    // data.
    d.update (5.0f);
    EXPECT_FLOAT_EQ (d.inputCurve[100], fresh[100]);

    // Fade: out over 0.35 s, in over 0.3 s; dt 0 leaves it.
    EXPECT_FLOAT_EQ (d.fade, 1.0f);
    // Set on the display directly, not through the parameter: update moves the fade towards this
    // flag and leaves the flag alone.
    d.powerOn = false;
    // Half of the 0.35 s fade-out, so the fade is at 0.5.
    d.update (0.175f);
    EXPECT_NEAR (d.fade, 0.5f, 1e-5);
    // A step without time must not move the fade, although it does drop the spectra by 40 dB.
    d.update (0.0f);
    EXPECT_NEAR (d.fade, 0.5f, 1e-5);
    // More time than the fade has left: it must stop at 0 and not go negative.
    d.update (1.0f);
    EXPECT_FLOAT_EQ (d.fade, 0.0f);
    d.powerOn = true;
    // Fading in is quicker: 0.15 s of 0.3 s is half the way, and the same step again reaches 1.
    d.update (0.15f);
    EXPECT_NEAR (d.fade, 0.5f, 1e-5);
    d.update (0.15f);
    EXPECT_FLOAT_EQ (d.fade, 1.0f);
}

TEST (DremmetDisplay, StatusLine)
{
    Fixture f;
    struct Row
    {
        std::initializer_list<std::pair<const char*, float>> values;
        const char* text;
    };
    // Extracting takes the place of learning when both are on. The monitor text is added only when
    // the difference is heard.
    const Row rows[] = {
        { { { "optimize", 1.0f } }, "DEFAULT PROFILE   NORM" },
        { { { "learn", 1.0f }, { "extract", 1.0f } }, "EXTRACTING PROFILE   NORM" },
        { { { "learn", 1.0f }, { "optimize", 0.0f } }, "LEARNING PROFILE   PUNCH" },
        { { { "adaptive", 1.0f }, { "optimize", 2.0f }, { "monitor", 1.0f } }, "ADAPTIVE PROFILE   SMOOTH   MONITOR: DIFFERENCE" },
    };
    for (const auto& row : rows)
    {
        // The rows share one processor, so the switches are cleared first. Otherwise learn from
        // the third row would still be on in the adaptive row.
        for (const char* id : { "learn", "extract", "adaptive", "monitor" })
            f.set (id, 0.0f);
        // A row that does not name optimize, such as the second, expects NORM and relies on this
        // value.
        f.set ("optimize", 1.0f);
        for (const auto& [id, v] : row.values)
            f.set (id, v);
        f.display.update (0.0f);
        EXPECT_EQ (f.display.statusText(), row.text);
    }
}

TEST (DremmetDisplay, HandlesPickResetDragWheelAndSwitch)
{
    Fixture f;
    auto& d = f.display;
    int picked = -1, background = 0;
    d.onBandPicked = [&picked] (int band) { picked = band; };
    d.onBackgroundClick = [&background] { ++background; };

    // Two handles on one spot: the lower band wins; 13 px away misses.
    for (const int band : { 2, 3 })
    {
        // Parameter ids count bands from 1, the display from 0: bands 2 and 3 here are handles 1
        // and 2 below.
        f.set (dremmet::bandParamId (band, "freq"), 1000.0f);
        f.set (dremmet::bandParamId (band, "gain"), 0.0f);
    }
    d.update (0.0f);
    const auto spot = d.handlePosition (1);
    EXPECT_EQ (d.bandAt (spot), 1);
    EXPECT_EQ (d.bandAt (spot.translated (0.0f, -12.9f)), 1);
    // The hit radius is exclusive: a distance of 12.9 px still hits, exactly 13 px does not.
    EXPECT_EQ (d.bandAt (spot.translated (0.0f, -13.0f)), -1);

    // A press on empty space only calls the background callback.
    const auto before = f.plain (dremmet::bandParamId (2, "freq"));
    // y = 40 is at about +26.5 dB, some 90 px above the two handles on the 0 dB row, so no handle
    // is in reach.
    d.mouseDown (uitest::eventAt (d, { 500.0f, 40.0f }));
    d.mouseUp (uitest::eventAt (d, { 500.0f, 40.0f }));
    EXPECT_EQ (background, 1);
    EXPECT_EQ (picked, -1);
    EXPECT_EQ (f.plain (dremmet::bandParamId (2, "freq")), before);

    // ctrl-click picks the band and resets its frequency and gain; the drag after moves nothing.
    f.set (dremmet::bandParamId (5, "gain"), 6.0f);
    // The handle's position comes from the settings the display took at its last update, so the
    // new gain needs one before the position is asked for.
    d.update (0.0f);
    const auto five = d.handlePosition (4);
    const Mods ctrl (Mods::leftButtonModifier | Mods::ctrlModifier);
    d.mouseDown (uitest::eventAt (d, five, ctrl));
    // A long drag with the button still down: after a reset it must not carry the band along, or
    // the defaults checked below would be lost.
    d.mouseDrag (uitest::eventAt (d, five.translated (-200.0f, 50.0f), ctrl));
    d.mouseUp (uitest::eventAt (d, five.translated (-200.0f, 50.0f), ctrl));
    EXPECT_EQ (picked, 4);
    EXPECT_NEAR (f.plain (dremmet::bandParamId (5, "gain")), 0.0f, 1e-4);
    EXPECT_NEAR (f.plain (dremmet::bandParamId (5, "freq")), dremmet::bandDefaultFrequencies[4], 1.0f);

    // Dragging past the left edge and above the plot: 20 Hz, which the parameter holds at 30 Hz,
    // and +30 dB; the handle follows at once.
    d.update (0.0f);
    const auto one = d.handlePosition (0);
    d.mouseDown (uitest::eventAt (d, one));
    d.mouseDrag (uitest::eventAt (d, { -100.0f, -100.0f }));
    d.mouseUp (uitest::eventAt (d, { -100.0f, -100.0f }));
    EXPECT_EQ (picked, 0);
    EXPECT_NEAR (f.plain (dremmet::bandParamId (1, "freq")), 30.0f, 1e-3);
    EXPECT_NEAR (f.plain (dremmet::bandParamId (1, "gain")), 30.0f, 1e-3);
    // Read without another update: the drag itself has to refresh the display's settings, or the
    // handle would lag behind the mouse.
    EXPECT_NEAR (d.settings.bands[0].gain, 30.0, 1e-3);
    // The release ends the drag; -1 means that no band is held.
    EXPECT_EQ (d.dragBand, -1);

    // 80 wheel steps take Q across its range (the parameter's 0.01 snapping may leave the last
    // notch short of the end, where the next one clamps); nothing over empty space.
    auto& bandQ = f.parameter (dremmet::bandParamId (1, "q"));
    bandQ.setValueNotifyingHost (0.0f);
    // Taken once, after the drag, and used for all that follows: Q and the on switch do not move a
    // handle.
    const auto handle = d.handlePosition (0);
    juce::MouseWheelDetails up {};
    up.deltaY = 0.1f;
    d.mouseWheelMove (uitest::eventAt (d, handle), up);
    // One notch is 1/80 of the normalised range, 0.0125, whatever Q it stands for. The margin
    // leaves room for the snapping.
    EXPECT_NEAR (bandQ.getValue(), 1.0f / 80.0f, 2e-3);
    for (int i = 1; i < 80; ++i)
        d.mouseWheelMove (uitest::eventAt (d, handle), up);
    EXPECT_GT (bandQ.getValue(), 0.97f);
    for (int i = 0; i < 3; ++i)
        d.mouseWheelMove (uitest::eventAt (d, handle), up);
    EXPECT_FLOAT_EQ (bandQ.getValue(), 1.0f);
    EXPECT_FLOAT_EQ (f.plain (dremmet::bandParamId (1, "q")), 6.5f);
    // The wheel acts on the handle under the mouse, not on the band picked last, so over empty
    // space this value has to stay.
    const auto q = f.parameter (dremmet::bandParamId (2, "q")).getValue();
    d.mouseWheelMove (uitest::eventAt (d, { 500.0f, 40.0f }), up);
    EXPECT_EQ (f.parameter (dremmet::bandParamId (2, "q")).getValue(), q);

    // A double-click switches a band, disabled or not.
    EXPECT_LT (f.plain (dremmet::bandParamId (1, "on")), 0.5f);
    d.mouseDoubleClick (uitest::eventAt (d, handle));
    EXPECT_GT (f.plain (dremmet::bandParamId (1, "on")), 0.5f);
    d.mouseDoubleClick (uitest::eventAt (d, handle));
    EXPECT_LT (f.plain (dremmet::bandParamId (1, "on")), 0.5f);
}

TEST (DremmetDisplay, APlotOfNoSizeIgnoresDrags)
{
    Fixture f;
    auto& d = f.display;
    // The margins take 110 px and 52 px, so 40 x 20 leaves no width and no height for the plot.
    d.setBounds (0, 0, 40, 20);
    d.update (0.0f);
    const auto freq = f.parameter (dremmet::bandParamId (1, "freq")).getValue();
    const auto gain = f.parameter (dremmet::bandParamId (1, "gain")).getValue();
    // Set by hand, as if a press had already caught the band before the display shrank.
    d.dragBand = 0;
    d.mouseDrag (uitest::eventAt (d, { 10.0f, 10.0f }));
    d.mouseUp (uitest::eventAt (d, { 10.0f, 10.0f }));
    EXPECT_EQ (f.parameter (dremmet::bandParamId (1, "freq")).getValue(), freq);
    EXPECT_EQ (f.parameter (dremmet::bandParamId (1, "gain")).getValue(), gain);
    // Mapping a point back to a frequency needs a plot width, so a drag let through here could put
    // a value that is not finite into the engine's settings.
    EXPECT_TRUE (std::isfinite (f.processor.makeEngineSettings().bands[0].freq));
}

TEST (DremmetDisplay, BandValuesBesideTheSelectedHandle)
{
    dremmet::dsp::BandPoint band;
    // 1702 Hz is written in kilohertz with two decimals, and a gain of zero or more carries a plus
    // sign. The low frequency below is rounded to whole hertz: 60.4 becomes 60.
    band.type = 2, band.freq = 1702.0, band.gain = 3.0;
    EXPECT_EQ (Display::bandValueText (band), "B  1.70k  +3.0");
    band.type = 0, band.freq = 60.4, band.gain = -12.5;
    EXPECT_EQ (Display::bandValueText (band), "LS  60  -12.5");
    band.type = 3, band.freq = 12000.0, band.gain = 0.0;
    EXPECT_EQ (Display::bandValueText (band), "HS  12.00k  +0.0");

    Fixture f;
    auto& d = f.display;
    d.selectedBand = 4;
    // Starts as true so that the first check proves valueTextBox wrote the flag.
    bool right = true;
    f.set (dremmet::bandParamId (5, "freq"), 1000.0f);
    d.update (0.0f);
    auto box = d.valueTextBox (4, right);
    EXPECT_FALSE (right);
    EXPECT_NEAR (box.getX(), d.handlePosition (4).x + 16.0f, 1e-4);
    // 18 kHz puts the handle at about x = 911. Text to its right would begin near 927, past the
    // plot's right edge at 924, so the box changes sides.
    f.set (dremmet::bandParamId (5, "freq"), 18000.0f);
    d.update (0.0f);
    box = d.valueTextBox (4, right);
    EXPECT_TRUE (right) << "near the right edge the text goes left of the handle";
    EXPECT_NEAR (box.getRight(), d.handlePosition (4).x - 16.0f, 1e-4);
}

TEST (DremmetDisplay, OutputColumnsOfBothBuildsAndTheCacheScale)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        Fixture f (layout);
        auto& d = f.display;
        // 0 dB on both channels fills the columns, so the row tested below is lit wherever a
        // column is drawn.
        d.outputLevelDb = { 0.0f, 0.0f };
        const auto image = f.snapshot();
        const int y = 150;
        const bool mono = layout == Layout::mono;
        // Stereo columns at w - 18 and w - 11, 4 px wide; mono's one at w - 14.5.
        EXPECT_EQ (image.getPixelAt (988 - 16, y).getBrightness() > 0.3f, ! mono);
        // The three test pixels are 972, 975 and 979. The stereo columns cover 970 to 974 and 977
        // to 981, the mono column 973.5 to 977.5, so the middle pixel lies in the stereo gap and
        // the outer two miss the mono column.
        EXPECT_EQ (image.getPixelAt (988 - 13, y).getBrightness() > 0.3f, mono);
        EXPECT_EQ (image.getPixelAt (988 - 9, y).getBrightness() > 0.3f, ! mono);
    }

    Fixture f;
    // At a small scale the cache keeps more detail than the picture needs: 0.2 gives 0.25.
    f.snapshot (0.2f);
    EXPECT_FLOAT_EQ (f.display.getCacheScale(), 0.25f);
    f.snapshot (1.0f);
    EXPECT_FLOAT_EQ (f.display.getCacheScale(), 1.0f);
    // Half a percent more leaves the cache at 1.0, while the 5 percent below must be followed. The
    // order of the snapshots matters, since this one comes after the scale was 1.0.
    f.snapshot (1.005f);
    EXPECT_FLOAT_EQ (f.display.getCacheScale(), 1.0f);
    f.snapshot (1.05f);
    EXPECT_NEAR (f.display.getCacheScale(), 1.05f, 0.005f);
}
} // namespace

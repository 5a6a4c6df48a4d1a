// The dynamic equalizer's widgets: the detent wheel's presses, drags and wheel; the knob's cached
// body and pointer; the lever's throw; the page key's and value window's repaint rules; the
// meters, the lamp ring and the faceplate's scales.
#include "effects/kolvane/Parameters.h"
#include "effects/kolvane/ui/Controls.h"
#include "effects/kolvane/ui/Faceplate.h"
#include "effects/kolvane/ui/Meters.h"
#include "framework/ui/ValueBubble.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace kolvane::ui;
using Mods = juce::ModifierKeys;

// Builds a left-button event with the press position equal to the current one. JUCE's distance
// from the drag start is therefore zero in these events, so a widget under test has to remember
// the press itself. Time stamps are the current time and the click count is 1.
juce::MouseEvent event (juce::Component& c, juce::Point<float> at, Mods mods = Mods::leftButtonModifier)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0, &c, &c,
                             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

/** A parameter tree of the stereo layout and a bubble, with gesture counting on one parameter. */
struct Panel : juce::AudioProcessorParameter::Listener
{
    // The tree is created in the constructor body from the finished host. The null argument means
    // there is no undo manager.
    Panel() { tree = std::make_unique<juce::AudioProcessorValueTreeState> (host, nullptr, "PARAMETERS", kolvane::createParameterLayout (2)); }
    // Runs before the members are destroyed, so the watched parameters still exist when the
    // listener is taken off them.
    ~Panel() override
    {
        for (auto* p : watched)
            p->removeListener (this);
    }
    // The lookup result is dereferenced directly, so the id must exist in the layout.
    juce::RangedAudioParameter& operator[] (const char* id) { return *tree->getParameter (id); }
    // Parameters store 0 to 1, and this converts to the real range. The middle of the three band
    // types is stored as 0.5 and reads as 1.
    float plain (const char* id) { return (*this)[id].convertFrom0to1 ((*this)[id].getValue()); }
    // Counting starts here, so value changes made before the call are not included in the numbers
    // checked later.
    void watch (const char* id)
    {
        watched.push_back (&(*this)[id]);
        watched.back()->addListener (this);
    }
    void parameterValueChanged (int, float) override { ++changes; }
    // Counts the starts of gestures and ignores their ends, so a complete gesture adds one.
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }

    // Declared before the tree, which refers to it and is therefore destroyed first.
    qmtest::BareProcessor host { "controls" };
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
    qmfx::ui::ValueBubble bubble { juce::Colours::white };
    std::vector<juce::RangedAudioParameter*> watched;
    int changes = 0, gestures = 0;
};

TEST (KolvaneControls, DetentWheelPressesDragsAndWheel)
{
    Panel panel;
    DetentWheel wheel (panel["band1_type"], panel.bubble, {}, { "Low Shelf", "Bell", "High Shelf" });
    // Three label rows of 28 px and 46 px of margin give a height of 130, so the centre cy lies at
    // 65 and the neighbouring labels at 37 and 93.
    wheel.setBounds (0, 0, 168, 28 * 3 + 46);
    const float cy = wheel.getHeight() / 2.0f;
    struct Case
    {
        juce::Point<float> at;
        float expected;
    };
    // From Bell: on the wheel above the centre, below it, on the first label, on the last label.
    for (const auto& c : { Case { { 40, cy - 10 }, 0 }, Case { { 40, cy + 10 }, 2 }, Case { { 90, cy - 28 }, 0 }, Case { { 90, cy + 28 }, 2 } })
    {
        // Starts again from Bell, so a press has to move one step up or down to pass. The release
        // straight after it must not undo or repeat the step.
        panel["band1_type"].setValueNotifyingHost (0.5f);
        wheel.mouseDown (event (wheel, c.at));
        wheel.mouseUp (event (wheel, c.at));
        EXPECT_EQ (panel.plain ("band1_type"), c.expected) << c.at.toString();
    }

    // 50 px down from Low Shelf: two steps, one per 19.6 px, never past the last label.
    panel["band1_type"].setValueNotifyingHost (0.0f);
    wheel.mouseDown (event (wheel, { 90, cy - 28 }));
    // Moves in 5 px steps, as a real drag arrives in many small events. In total 50 / 19.6 = 2.55,
    // which gives two whole steps, so the remainder has to be carried from event to event without
    // rounding up.
    for (float y = cy - 28; y <= cy - 28 + 50; y += 5)
        wheel.mouseDrag (event (wheel, { 90, y }));
    EXPECT_EQ (panel.plain ("band1_type"), 2.0f);
    // Another 100 px in the same drag must change nothing, because the wheel already stands on the
    // last label.
    for (float y = cy + 22; y <= cy + 122; y += 5)
        wheel.mouseDrag (event (wheel, { 90, y }));
    EXPECT_EQ (panel.plain ("band1_type"), 2.0f);
    wheel.mouseUp (event (wheel, { 90, cy + 122 }));

    // Turning past either end sends nothing.
    panel.watch ("band1_type");
    // The wheel stands on High Shelf after the drag, so a turn down has nowhere to go.
    juce::MouseWheelDetails down {};
    down.deltaY = -1.0f;
    wheel.mouseWheelMove (event (wheel, { 40, cy }), down);
    EXPECT_EQ (panel.changes, 0);
    juce::MouseWheelDetails up {};
    up.deltaY = 1.0f;
    wheel.mouseWheelMove (event (wheel, { 40, cy }), up);
    EXPECT_EQ (panel.plain ("band1_type"), 1.0f);
    // One gesture in total also proves that the turn past the end opened none, since both turns
    // were made after watching began.
    EXPECT_EQ (panel.gestures, 1);
}

TEST (KolvaneControls, KnobPointerCacheAndBehaviour)
{
    Panel panel;
    AnoKnob knob (panel["band1_gain"], panel.bubble, {}, 81.9f, juce::Colours::orange);
    knob.setBounds (0, 0, 118, 118);
    panel["band1_gain"].setValueNotifyingHost (0.0f);
    // The pointer sweeps 300 degrees, from -150 at the lowest value to +150 at the highest, with 0
    // pointing straight up.
    EXPECT_NEAR (knob.pointerAngle(), -juce::degreesToRadians (150.0f), 1e-5);
    panel["band1_gain"].setValueNotifyingHost (1.0f);
    EXPECT_NEAR (knob.pointerAngle(), juce::degreesToRadians (150.0f), 1e-5);

    // The body is rendered at the pixel scale and kept while the scale moves by 0.01 or less.
    const auto render = [&knob] (float scale)
    {
        // Rounds the size up so that a fractional scale does not cut off the knob's edge. At 1.005
        // the 118 px become 118.59, and the image is 119 wide.
        juce::Image image (juce::Image::ARGB, (int) std::ceil (118 * scale), (int) std::ceil (118 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        knob.paint (g);
        return knob.getCachedScale();
    };
    EXPECT_FLOAT_EQ (render (1.0f), 1.0f);
    // 1.005 is within 0.01 of the cached 1.0, so the old body is kept. The next call differs by
    // 0.02 and renders again.
    EXPECT_FLOAT_EQ (render (1.005f), 1.0f);
    EXPECT_FLOAT_EQ (render (1.02f), 1.02f);
    // The cached scale has a lower limit of 0.25, so a very small paint scale does not shrink the
    // body further.
    EXPECT_FLOAT_EQ (render (0.1f), 0.25f);

    // The shared step knob: hit circle d/2 + 4, wheel 1/160 of the range.
    EXPECT_TRUE (knob.hitTest (59 + 44, 59));
    EXPECT_FALSE (knob.hitTest (59 + 46, 59));
    panel["band1_gain"].setValueNotifyingHost (0.5f);
    juce::MouseWheelDetails up {};
    up.deltaY = 0.2f;
    knob.mouseWheelMove (event (knob, { 59, 59 }), up);
    EXPECT_NEAR (panel.plain ("band1_gain"), 0.2f, 1e-4);
}

TEST (KolvaneControls, LeverWithOnValueZeroAndSoloButton)
{
    Panel panel;
    // The last argument is the value at which the lever stands up. Here that is 0, the reverse of
    // a usual switch, so a press that raises the parameter to 1 throws the lever down.
    ChromeLever lever (panel["band1_sc_source"], panel.bubble, {}, 0.0f);
    lever.setBounds (0, 0, 52, 60);
    EXPECT_TRUE (lever.isUp()) << "Internal (0) stands up";
    lever.mouseDown (event (lever, { 26, 30 }));
    EXPECT_EQ (panel.plain ("band1_sc_source"), 1.0f);
    EXPECT_FALSE (lever.isUp());
    lever.mouseDown (event (lever, { 26, 30 }));
    EXPECT_EQ (panel.plain ("band1_sc_source"), 0.0f);

    LitButton solo (panel["band1_solo"], panel.bubble, {}, 84.0f, 32.0f, juce::Colours::red, "SOLO");
    solo.setBounds (0, 0, 124, 72);
    // The button is 84 px wide around x = 62, so its edge is 42 px from the centre. A hit at 43
    // and a miss at 45 fix a small margin around the face.
    EXPECT_TRUE (solo.hitTest (62 - 43, 36));
    EXPECT_FALSE (solo.hitTest (62 - 45, 36));
    solo.mouseDown (event (solo, { 62, 36 }));
    EXPECT_EQ (panel.plain ("band1_solo"), 1.0f);
}

/** Counts the repaints a component asks for. */
struct RepaintCounter : juce::ComponentListener
{
    int count = 0;
};

TEST (KolvaneControls, KeyAndWindowRepaintOnlyOnChange)
{
    Panel panel;
    ValueWindow window (panel["band1_gain"]);
    EXPECT_EQ (window.getText(), "0.0 dB");
    window.refresh (1.0005f);
    EXPECT_FLOAT_EQ (window.getLit(), 1.0f) << "a lit change of 0.0005 is ignored";
    // The parameter change alone does not update the window's text. It is picked up by the next
    // refresh, even when the lit value stays the same.
    panel["band1_gain"].setValueNotifyingHost (0.75f);
    window.refresh (1.0f);
    EXPECT_EQ (window.getText(), "9.0 dB");
    window.refresh (0.35f);
    EXPECT_FLOAT_EQ (window.getLit(), 0.35f);

    PianoKey key ("3", juce::Colours::orange);
    int clicks = 0, doubles = 0;
    key.onClick = [&clicks] { ++clicks; };
    key.onDoubleClick = [&doubles] { ++doubles; };
    key.setState (true, false, 1.0f);
    EXPECT_TRUE (key.selected);
    EXPECT_FALSE (key.on);
    // A lit change of 0.0008 is too small to store, so the field keeps the earlier 1.0 exactly.
    key.setState (true, false, 1.0008f);
    EXPECT_FLOAT_EQ (key.lit, 1.0f);
    key.mouseDown (event (key, { 5, 5 }));
    // The double click is sent without a second press, so a single click in the count shows that
    // mouseDoubleClick does not call onClick as well.
    key.mouseDoubleClick (event (key, { 5, 5 }));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (doubles, 1);
}
} // namespace


namespace
{
TEST (KolvaneMeters, OutputMeterTextsSegmentsAndRepaintRule)
{
    struct Case
    {
        float peak;
        const char* text;
    };
    OutputMeter readout (2);
    for (const auto& c : { Case { 0.0f, "0.0" }, Case { 0.26f, "+0.3" }, Case { -99.0f, "-inf" }, Case { -12.34f, "-12.3" } })
    {
        // The first two levels stay at -120, as the text depends on the peak. It is rounded to one
        // decimal, takes a plus sign above zero, and shows -inf for a peak as low as -99.
        readout.setLevels (-120.0f, -120.0f, c.peak, true);
        EXPECT_EQ (readout.readoutText(), c.text);
    }
    readout.setLevels (-120.0f, -120.0f, -3.0f, false);
    EXPECT_EQ (readout.readoutText(), "") << "no text while off";
    // The first argument is a segment's position, with larger numbers for quieter levels. At -20
    // dB the limit is 185, so 182.5 is the smallest position that still lights.
    EXPECT_FALSE (OutputMeter::segmentLit (281.8f, -40.0f)) << "-40 dB lights nothing";
    EXPECT_TRUE (OutputMeter::segmentLit (182.5f, -20.0f)) << "H + 2.5 >= 185";
    EXPECT_FALSE (OutputMeter::segmentLit (182.4f, -20.0f));
    EXPECT_TRUE (OutputMeter::segmentLit (83.8f, 3.0f));

    OutputMeter meter (2);
    meter.setLevels (-10.0f, -10.0f, -5.0f, true);
    meter.setLevels (-10.04f, -10.0f, -5.0f, true);
    EXPECT_FLOAT_EQ (meter.getLeft(), -10.0f) << "a move of 0.05 dB or less is kept out";
    // Switching off must get through although the levels moved less than the tolerance, so the
    // power state is compared apart from them.
    meter.setLevels (-10.04f, -10.0f, -5.0f, false);
    EXPECT_FALSE (meter.isPowered());
}

TEST (KolvaneMeters, LampRingMarksTheThresholdAndLevel)
{
    LampRing ring (67.416f);
    struct Case
    {
        float threshold;
        int lamp;
    };
    for (const auto& c : { Case { -30.0f, 12 }, Case { -31.0f, 12 }, Case { -32.0f, 11 }, Case { 0.0f, 24 }, Case { -60.0f, 0 } })
    {
        // The lamps run from 0 at -60 dB to 24 at 0 dB, 2.5 dB apart, and the nearest one is
        // chosen. A threshold of -31 lies at 11.6 and marks 12, while -32 lies at 11.2 and marks
        // 11.
        ring.setState (-120.0f, c.threshold, true);
        EXPECT_EQ (ring.thresholdLamp(), c.lamp) << c.threshold;
    }
    ring.setState (-20.0f, -30.0f, true);
    EXPECT_TRUE (ring.lampLit (16));  // -20 dB
    EXPECT_FALSE (ring.lampLit (17)); // -17.5 dB
    ring.setState (-20.0f, -30.0f, false);
    EXPECT_EQ (ring.thresholdLamp(), -1) << "an inactive ring marks nothing";
    EXPECT_FALSE (ring.lampLit (0));
}

TEST (KolvaneFaceplate, HeaderAndScalesFollowTheSelection)
{
    // Band indices count from 0 and the header from 1, so index 2 reads BAND 3. Indices 6 and 7
    // are the two filters and have names instead of numbers.
    EXPECT_EQ (Faceplate::headerText (2), "BAND 3");
    EXPECT_EQ (Faceplate::headerText (6), "HIGH-PASS");
    EXPECT_EQ (Faceplate::headerText (7), "LOW-PASS");
    Panel panel;
    Faceplate plate (2, *panel.tree);
    EXPECT_NE (plate.bandParameter ("gain"), nullptr);
    // An unknown name gives a null pointer. The scale drawing below has to accept that without
    // touching the image.
    EXPECT_EQ (plate.bandParameter ("nothing"), nullptr);
    // A missing parameter draws no scale; the gain scale's "0" sits straight up.
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (image);
    // Must run before the gain scale is drawn, as both share one image and the check needs it
    // fully transparent.
    drawKnobScale (g, nullptr, 100, 100, 40, { { 0.0f, "0" } }, true, 13.0f);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
    drawGainScale (g, plate.bandParameter ("gain"), 100, 100, 40.95f);
    // The expected centre of the label: 100 - (40.95 + 13 + 8.4) = 37.65, which rounds to row 38.
    const float up = 100.0f - (40.95f + 13.0f + 8.4f);
    bool inkAbove = false;
    // Searches 11 columns because the figure 0 is hollow, so the pixel exactly above the knob's
    // centre can be empty.
    for (int x = 95; x <= 105; ++x)
        inkAbove = inkAbove || image.getPixelAt (x, juce::roundToInt (up)).getAlpha() > 0;
    EXPECT_TRUE (inkAbove) << "the 0 label straight above the knob";
}
} // namespace

namespace
{
// Paints onto a transparent image without a window, so an alpha above zero means that the
// component drew there. The component needs its bounds set first, because they give the image
// size.
juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

// Light outside the bezels only while lit: the solo button's halo and the lamp's glow.
TEST (KolvaneControls, HaloAndGlowOnlyWhileLit)
{
    Panel panel;
    LitButton solo (panel["band1_solo"], panel.bubble, {}, 84.0f, 32.0f, juce::Colours::red, "SOLO");
    solo.setBounds (0, 0, 124, 72);
    // A button 32 px high in the middle of 72 px starts at y = 20, so the pixel at y = 4 lies 16
    // px above it, where nothing but the halo can reach.
    EXPECT_EQ (paintOf (solo).getPixelAt (62, 4).getAlpha(), 0) << "no halo while off";
    panel["band1_solo"].setValueNotifyingHost (1.0f);
    EXPECT_GT (paintOf (solo).getPixelAt (62, 4).getAlpha(), 0) << "the halo above the lit button";

    Lamp lamp (14.0f, juce::Colour (0xffffe7a2), juce::Colour (0xffffc23a), juce::Colour (0xff4a3208));
    lamp.setBounds (0, 0, 36, 36);
    EXPECT_EQ (paintOf (lamp).getPixelAt (18, 3).getAlpha(), 0) << "a dark lamp has no glow";
    // The level is set directly on the field, and the next paintOf call draws the lamp afresh, so
    // no repaint request is needed.
    lamp.level = 1.0f;
    EXPECT_GT (paintOf (lamp).getPixelAt (18, 3).getAlpha(), 0);
}

TEST (KolvaneFaceplate, BandHeaderPlateInTheBandsColour)
{
    Panel panel;
    Faceplate plate (2, *panel.tree);
    plate.setBounds (0, 0, 1400, 748);
    plate.setSelectedBand (2);
    juce::Image image (juce::Image::ARGB, 1400, 748, true);
    {
        juce::Graphics g (image);
        // Draws the artwork directly, without child components, so no control can cover the
        // sampled pixel.
        plate.paintArtwork (g);
    }
    // The plate shows the band's colour at 85 percent brightness. The tolerance of 2 per channel
    // leaves room for rounding during painting.
    const auto expected = juce::Colour (0xfff28c2a).withMultipliedBrightness (0.85f);
    const auto at = image.getPixelAt (240, 330);
    EXPECT_NEAR (at.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (at.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (at.getBlue(), expected.getBlue(), 2);
}
} // namespace

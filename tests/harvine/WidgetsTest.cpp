// The equalizer's widgets: the pointer knob's drag, wheel, reset and linked gestures, the type
// selector, the lit buttons and lever, the counters and lamp, the grain and the edge meter.
#include "effects/harvine/ui/Buttons.h"
#include "effects/harvine/ui/EdgeMeter.h"
#include "effects/harvine/ui/Grain.h"
#include "effects/harvine/ui/PointerKnob.h"
#include "effects/harvine/ui/Readouts.h"
#include "tests/harvine/UiRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace harvinetest;
using namespace harvine::ui;

// Create this before the widget under test: the widget is handed a parameter and the bubble from
// here, and reverse destruction order then makes both outlive it.
struct Widgets : Processor
{
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
};

struct WheelCase
{
    const char* id;
    // A step of 0 selects the other way of moving: the wheel then shifts the parameter's 0 to 1
    // proportion instead of adding plain units.
    float diameter, step, start;
    bool shift;
    float expected; // plain value after one notch up; for frequency the proportion moved instead
};

TEST (HarvineKnob, WheelStepsInPlainUnitsOrProportionAndZeroDeltasDoNothing)
{
    // Shift makes the notch finer by different amounts: a tenth for a knob with a plain step, a
    // fifth for one moved by proportion, 0.005 against 0.001.
    const WheelCase cases[] {
        { "b2_gain", 52.0f, 0.1f, 0.0f, false, 0.1f },
        { "b2_gain", 52.0f, 0.1f, 0.0f, true, 0.0f }, // a tenth of 0.1 dB snaps to the 0.1 dB step
        { "b2_q", 40.0f, 0.01f, 1.0f, false, 1.01f },
        { "b2_freq", 46.0f, 0.0f, 1000.0f, false, 0.005f },
        { "b2_freq", 46.0f, 0.0f, 1000.0f, true, 0.001f },
    };
    for (const auto& c : cases)
    {
        Widgets w;
        w.set (c.id, c.start);
        PointerKnob knob (w[c.id], w.bubble, c.diameter, c.step);
        knob.setBounds (0, 0, 62, 62);
        int touches = 0;
        knob.onTouch = [&] { ++touches; };
        // A wheel event without movement must not count as a touch, or merely brushing the wheel
        // would select the band or start a gesture for nothing.
        knob.mouseWheelMove (event (knob, { 31, 31 }), wheel (0.0f));
        EXPECT_EQ (touches, 0) << c.id;
        EXPECT_FLOAT_EQ (w.plain (c.id), c.start) << c.id;

        // Read as a proportion, because that is what the frequency rows expect to move by a fixed
        // amount.
        const float before = w[c.id].getValue();
        knob.mouseWheelMove (event (knob, { 31, 31 }, c.shift ? Mods::shiftModifier : Mods()), wheel (0.1f));
        EXPECT_EQ (touches, 1) << c.id;
        // The frequency rows get 0.0008 of room, which still tells a shift notch of 0.001 from
        // both no movement and a full notch of 0.005.
        if (c.step > 0.0f)
            EXPECT_NEAR (w.plain (c.id), c.expected, 1e-4) << c.id << (c.shift ? " shift" : "");
        else
            EXPECT_NEAR (w[c.id].getValue() - before, c.expected, 0.0008) << c.id << (c.shift ? " shift" : "");
    }
}

// The drag covers the range of 36 dB in 200 px, so 1 px is 0.18 dB. The tolerance of 0.051 is just
// over half of the 0.1 dB step the gain snaps to.
TEST (HarvineKnob, DragSpansTwoHundredPixelsAndResetPressIsTouchThenReset)
{
    Widgets w;
    w.set ("b2_gain", -18.0f);
    PointerKnob knob (w["b2_gain"], w.bubble, 52.0f, 0.1f);
    knob.setBounds (0, 0, 62, 62);
    knob.mouseDown (event (knob, { 31, 150 }));
    knob.mouseDrag (event (knob, { 31, 50 }));
    EXPECT_NEAR (w.plain ("b2_gain"), 0.0f, 0.051f) << "100 px up from the bottom is half the range";
    // This is 550 px above the press, far more than the whole range, so the value stops at the
    // top.
    knob.mouseDrag (event (knob, { 31, -400 }));
    EXPECT_FLOAT_EQ (w.plain ("b2_gain"), 18.0f);
    knob.mouseUp (event (knob, { 31, -400 }));

    // Without onReset a ctrl-press drags.
    knob.mouseDown (event (knob, { 31, 31 }, Mods::ctrlModifier));
    // 20 px down is 20 / 200 of 36 dB, or 3.6 dB, taken from the 18 dB the previous drag left:
    // 14.4 dB.
    knob.mouseDrag (event (knob, { 31, 51 }, Mods::ctrlModifier));
    knob.mouseUp (event (knob, { 31, 51 }, Mods::ctrlModifier));
    EXPECT_NEAR (w.plain ("b2_gain"), 14.4f, 0.051f);

    std::vector<juce::String> calls;
    knob.onTouch = [&] { calls.push_back ("touch"); };
    // Setting onReset is what turns a modified press into a reset. The knob just reports it and
    // leaves the value to the callback; this one only notes the call, so the gain has to stay
    // where it was.
    knob.onReset = [&] { calls.push_back ("reset"); };
    knob.mouseDown (event (knob, { 31, 31 }, Mods::altModifier));
    // As an ordinary drag, these 100 px down would take 18 dB off and end at -3.6 dB.
    knob.mouseDrag (event (knob, { 31, 131 }, Mods::altModifier));
    knob.mouseUp (event (knob, { 31, 131 }, Mods::altModifier));
    EXPECT_EQ (calls, (std::vector<juce::String> { "touch", "reset" }));
    EXPECT_NEAR (w.plain ("b2_gain"), 14.4f, 0.051f) << "the drag after a reset press changes nothing";
}

TEST (HarvineKnob, LinkedGesturesFollowByDifferenceOrRatioAndLeaveTheOwnParameter)
{
    struct LinkCase
    {
        const char* own;
        const char* target;
        bool ratio;
        // The value asked of the knob, ownEnd, is not expected to arrive in its own parameter: it
        // serves to work out how far the target moves.
        float ownStart, targetStart, ownEnd, expected;
    };
    // The gain row follows by difference: 0 to 3 dB is +3, so the target goes from 2 to 5 dB. The
    // frequency row follows by ratio: 500 to 1000 Hz is a factor of 2, so the target goes from
    // 1000 to 2000 Hz.
    const LinkCase cases[] { { "r2_gain", "b2_gain", false, 0.0f, 2.0f, 3.0f, 5.0f }, { "r2_freq", "b2_freq", true, 500.0f, 1000.0f, 1000.0f, 2000.0f } };
    for (const auto& c : cases)
    {
        Widgets w;
        // The processor's own link is off, so a change of the target can be put down to the knob's
        // gesture.
        w.set ("link", 0.0f);
        w.set (c.own, c.ownStart);
        w.set (c.target, c.targetStart);
        PointerKnob knob (w[c.own], w.bubble, 46.0f, 0.0f);
        knob.ratioLink = c.ratio;
        knob.linkTarget = [&w, &c] { return &w[c.target]; };
        // The value is set between begin and end: inside that bracket setKnobValue() steers the
        // target, and the knob's own parameter must still hold its starting value afterwards.
        knob.beginLinkedGesture();
        knob.setKnobValue (c.ownEnd);
        knob.endLinkedGesture();
        EXPECT_NEAR (w.plain (c.target), c.expected, 1.0f) << c.own;
        EXPECT_NEAR (w.plain (c.own), c.ownStart, 1.0f) << c.own;
    }
}

TEST (HarvineTypeSelector, ClicksDragsAndWheel)
{
    Widgets w;
    TypeSelector two (w["b2_type"], w.bubble, {}, 1);
    two.setBounds (0, 0, 64, 64);
    const auto click = [] (TypeSelector& s, juce::Point<float> at)
    {
        s.mouseDown (event (s, at));
        s.mouseUp (event (s, at));
    };
    // A click away from the markers moves on by one and wraps at the end: with two types, 0 to 1
    // and back to 0.
    click (two, { 2, 62 }); // far from both markers: the next
    EXPECT_FLOAT_EQ (w.plain ("b2_type"), 1.0f);
    click (two, { 2, 62 });
    EXPECT_FLOAT_EQ (w.plain ("b2_type"), 0.0f);
    // The marker sits 23 px from the centre (32, 32), 42 degrees clockwise from straight up. The
    // click lands 3 px off in both directions, about 4.2 px away, so inside the 9 px catch radius.
    const float a = 42.0f * juce::MathConstants<float>::pi / 180.0f;
    click (two, { 32 + 23 * std::sin (a) + 3, 32 - 23 * std::cos (a) + 3 });
    EXPECT_FLOAT_EQ (w.plain ("b2_type"), 1.0f) << "within 9 px of the +42 degree marker";
    click (two, { 32 + 23 * std::sin (a) + 3, 32 - 23 * std::cos (a) + 3 });
    EXPECT_FLOAT_EQ (w.plain ("b2_type"), 1.0f) << "the marker chooses whatever the current index";

    TypeSelector four (w["b1_type"], w.bubble, {}, 0);
    four.setBounds (0, 0, 64, 64);
    w.set ("b1_type", 0.0f);
    // Starts from index 0. If the release also counted as a click, it would change the type a
    // second time after the drag's single step.
    four.mouseDown (event (four, { 32, 50 }));
    four.mouseDrag (event (four, { 32, 20 }));
    four.mouseUp (event (four, { 32, 20 }));
    EXPECT_FLOAT_EQ (w.plain ("b1_type"), 1.0f) << "30 px up is one step, and the release adds no click";

    // Index 3 is the last of this band's four types. Unlike a click, the wheel does not wrap, and
    // it must not open an empty gesture that a host could record as automation.
    w.set ("b1_type", 3.0f);
    int gestures = 0;
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int& n;
        explicit Counter (int& count) : n (count) {}
        void parameterValueChanged (int, float) override {}
        // Counts the start of a gesture and not its end, so one complete gesture adds 1.
        void parameterGestureChanged (int, bool starting) override { n += starting ? 1 : 0; }
    } counter (gestures);
    w["b1_type"].addListener (&counter);
    four.mouseWheelMove (event (four, { 32, 32 }), wheel (0.1f));
    // The counter is destroyed before the processor, so it has to be taken off the parameter
    // first; otherwise the parameter would keep a pointer to a dead listener.
    w["b1_type"].removeListener (&counter);
    EXPECT_EQ (gestures, 0) << "the wheel at the last index sends nothing";
    EXPECT_FLOAT_EQ (w.plain ("b1_type"), 3.0f);
}

TEST (HarvineButtons, ToggleActionAndLever)
{
    Widgets w;
    // A value of 0.7 counts as on, so the click has to write 0. Simply inverting the number would
    // give 0.3.
    w["b2_on"].setValueNotifyingHost (0.7f);
    LitToggle toggle (w["b2_on"], w.bubble, {}, { juce::Colour (0xffcf3129), "ON", 9.0f });
    toggle.setBounds (0, 0, 54, 32);
    toggle.mouseDown (event (toggle, { 27, 16 }));
    toggle.mouseUp (event (toggle, { 27, 16 }));
    EXPECT_FLOAT_EQ (w.plain ("b2_on"), 0.0f);
    // There is no release here: the button has to be lit while it is still held down.
    toggle.mouseDown (event (toggle, { 27, 16 }));
    EXPECT_TRUE (toggle.isLit());
    toggle.powered = false;
    EXPECT_FALSE (toggle.isLit()) << "an unpowered button stays dark";
    // The dark caption's colour (0x9ee8e2d4) at the caption's centre.
    const auto image = paintOf (toggle);
    // Looks for one bright pixel in a small area around the centre (27, 16) instead of at a fixed
    // point, because where the letters' strokes fall depends on the font.
    bool lightCaption = false;
    for (int x = 20; x < 34; ++x)
        for (int y = 12; y < 20; ++y)
            lightCaption = lightCaption || image.getPixelAt (x, y).getBrightness() > 0.55f;
    EXPECT_TRUE (lightCaption);

    int clicks = 0;
    ActionButton trim ({ juce::Colour (0xffffb02e), "TRIM", 9.0f });
    trim.setBounds (0, 0, 54, 32);
    trim.onClick = [&] { ++clicks; };
    trim.mouseDown (event (trim, { 10, 10 }));
    // The button is 54 px wide, so x = 60 is outside and cancels the click. A release elsewhere
    // inside still counts, as the next pair shows.
    trim.mouseUp (event (trim, { 60, 10 }));
    EXPECT_EQ (clicks, 0) << "released outside";
    trim.mouseDown (event (trim, { 10, 10 }));
    trim.mouseUp (event (trim, { 12, 12 }));
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (trim.isLit()) << "never active, never lit";

    w["power"].setValueNotifyingHost (0.0f);
    PowerLever lever (w["power"], w.bubble, {});
    EXPECT_FALSE (lever.isUp());
    // The lever acts on the press itself, unlike the action button, so no release is sent between
    // the two presses.
    lever.mouseDown (event (lever, { 5, 5 }));
    EXPECT_FLOAT_EQ (w["power"].getValue(), 1.0f);
    EXPECT_TRUE (lever.isUp());
    lever.mouseDown (event (lever, { 5, 5 }));
    EXPECT_FLOAT_EQ (w["power"].getValue(), 0.0f);
}

TEST (HarvineReadouts, CountersLedsAndLamp)
{
    struct CounterCase
    {
        const char* text;
        int cells;
    };
    for (const auto& c : { CounterCase { "--.-", 4 }, CounterCase { "+12.5", 5 }, CounterCase { "", 1 } })
    {
        DrumCounter counter;
        counter.setBounds (0, 0, 44, 16);
        counter.setText (c.text);
        EXPECT_EQ (counter.cellCount(), c.cells) << c.text;
        // The drums share the width of 44 px less 2, divided by at least 4 cells and capped at 9
        // px. Four cells give 10.5, so 9; five give 8.4; an empty text keeps one cell, also 9 px
        // wide.
        EXPECT_FLOAT_EQ (counter.cellPitch(), std::min (42.0f / (float) std::max (c.cells, 4), 9.0f)) << c.text;
    }

    struct RepaintCount : DrumCounter
    {
        int paints = 0;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            DrumCounter::paint (g);
        }
    };

    UmbrelLamp lamp;
    lamp.setLevel (0.0f);
    // A change this small is ignored and the stored level stays at 0, while a level above 1 is
    // clamped to 1.
    lamp.setLevel (0.002f);
    EXPECT_FLOAT_EQ (lamp.getLevel(), 0.0f);
    lamp.setLevel (2.0f);
    EXPECT_FLOAT_EQ (lamp.getLevel(), 1.0f);
    lamp.setBounds (0, 0, 80, 80);
    lamp.setLevel (0.0f);
    // The point lies 32 px above the lamp's centre, where paint can come from the glow alone.
    EXPECT_EQ (paintOf (lamp).getPixelAt (40, 8).getAlpha(), 0) << "no glow at level 0";
    lamp.setLevel (1.0f);
    EXPECT_GT (paintOf (lamp).getPixelAt (40, 8).getAlpha(), 0);

    Led led (juce::Colour (0xffffb02e), 6.0f);
    led.setBounds (0, 0, 20, 20);
    EXPECT_GT (paintOf (led).getPixelAt (10, 10).getAlpha(), 0) << "an unlit LED keeps its dim lens";
    // 9 px above the LED's centre is outside the lens, so it stays transparent until the light is
    // on.
    EXPECT_EQ (paintOf (led).getPixelAt (10, 1).getAlpha(), 0);
    led.setLit (true);
    EXPECT_GT (paintOf (led).getPixelAt (10, 1).getAlpha(), 0) << "the glow reaches 3.2 lens radii";
}

TEST (HarvineGrain, FixedSeedPixelsStrengthAndSize)
{
    const auto grain = makeGrainImage (8, 2, 1.0f);
    const juce::Image::BitmapData pixels (grain, juce::Image::BitmapData::readOnly);
    // Reads the stored pixel itself, because JUCE keeps ARGB pixels premultiplied and getPixelAt()
    // would return the colour with that undone.
    const auto pixel = [&pixels] (int x) { return *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, 0)); };
    // Pairs of alpha and red. Red is either 0 or equal to alpha, which in premultiplied form means
    // black or white at that opacity: (164, 0) is black, (226, 226) is white.
    const std::array<std::pair<int, int>, 4> expected { { { 164, 0 }, { 127, 0 }, { 226, 226 }, { 141, 141 } } };
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ (pixel (x).getAlpha(), expected[(size_t) x].first) << x;
        EXPECT_EQ (pixel (x).getRed(), expected[(size_t) x].second) << x;
    }

    // A second image must repeat the first, so the generator has to start again from its seed and
    // not carry on from the last call.
    const auto again = makeGrainImage (8, 2, 1.0f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (grain.getPixelAt (x, y), again.getPixelAt (x, y));

    const auto none = makeGrainImage (5, 5, 0.0f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (none.getPixelAt (x, y).getAlpha(), 0);
    // A width of 0 still gives an image 1 px wide, so callers get a valid image even before they
    // have a size.
    EXPECT_EQ (makeGrainImage (0, 3, 1.0f).getWidth(), 1);
}

TEST (HarvineEdgeMeter, SpringOvershootsSettlesAndClamps)
{
    EdgeMeter meter;
    meter.setBounds (0, 0, 40, 260);
    meter.setLevelNow (-100.0f, 1.0f);
    // From the bottom of the scale the target jumps to 0 dB, which is position 1. The loop runs 2
    // s at 60 frames per second and records the highest point and the first time past 0.9.
    meter.levelDb = 0.0f;
    float peak = 0.0f, passedAt = -1.0f;
    for (int i = 1; i <= 120; ++i)
    {
        meter.advance (1.0f / 60.0f);
        peak = std::max (peak, meter.position);
        if (passedAt < 0.0f && meter.position > 0.9f)
            passedAt = (float) i / 60.0f;
    }
    // The needle overshoots by about 0.35 % and passes 0.9 after about 0.12 s, or 7 frames. A
    // change to the spring's stiffness or damping shows up here first.
    EXPECT_NEAR (peak, 1.0035f, 0.002f);
    EXPECT_NEAR (passedAt, 0.12f, 0.02f);
    EXPECT_NEAR (meter.position, 1.0f, 1e-3);

    // Above full scale the needle does not follow the level: it comes to rest at 1.03 and stays
    // within 1.05 on the way there.
    meter.levelDb = 10.0f;
    for (int i = 0; i < 240; ++i)
    {
        meter.advance (1.0f / 60.0f);
        ASSERT_LE (meter.position, 1.05f);
    }
    EXPECT_NEAR (meter.position, 1.03f, 1e-3);

    meter.powered = false;
    // 11 frames are 0.183 s and the 24 below are 0.4 s. The lamp has to reach exactly 0 and 1 in
    // that time, so its fade must end and not just approach the limit.
    for (int i = 0; i < 11; ++i)
        meter.advance (1.0f / 60.0f);
    EXPECT_FLOAT_EQ (meter.lampLevel, 0.0f) << "dark within 0.18 s";
    meter.powered = true;
    for (int i = 0; i < 24; ++i)
        meter.advance (1.0f / 60.0f);
    EXPECT_FLOAT_EQ (meter.lampLevel, 1.0f) << "lit again within 0.4 s";
}

TEST (HarvineEdgeMeter, CardsKeptAtAHairRebuiltAtTwoHundredthsAndFlooredAtAQuarter)
{
    EdgeMeter meter;
    meter.setBounds (0, 0, 40, 260);
    const auto paintAt = [&meter] (float scale) { paintOf (meter, scale); };
    paintAt (1.0f);
    // The address of the pixel data shows whether the card was drawn anew: the same address after
    // a paint means the cached image was used again.
    const auto* first = meter.getLitCard().getImage().getPixelData();
    paintAt (1.005f);
    EXPECT_EQ (meter.getLitCard().getImage().getPixelData(), first);
    paintAt (1.02f);
    EXPECT_NE (meter.getLitCard().getImage().getPixelData(), first);
    EXPECT_FLOAT_EQ (meter.getLitCard().getImageScale(), 1.02f);
    // The card is not drawn below a quarter of its size, so a paint at 0.1 uses one made at 0.25.
    paintAt (0.1f);
    EXPECT_FLOAT_EQ (meter.getLitCard().getImageScale(), 0.25f);
}
} // namespace

/*
 * Checks a reverb display from its geometry up to its damping curve, mostly in plain numbers
 * rather than pixels. The fixture puts one display on a parameter tree inside a parent component,
 * and nearly every case follows the same path: a parameter changes, tick() takes the new values
 * in, and the panels, axes, handles or request count are read back. Mouse cases go the other way,
 * from a synthetic event through the display into the parameters. Pixel positions assume the
 * fixture's size and the tree's default values, so changing either means recomputing the tables.
 * Cases that need the background measurement pump messages until the analysed key equals the
 * design key.
 */
#include "effects/vessarin/ui/Display.h"
#include "tests/support/TestEnvironment.h"
#include "tests/vessarin/decay/ReverbTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vessarin::ui::Display;
using decaytest::ReverbTree;

namespace
{
/** The display on the reverb's parameters at its editor size, 954 × 208. */
struct DisplayFixture : public ::testing::Test
{
    // The display sits at (74, 52) in its parent, so a position in the parent differs from a
    // display position by that offset; the hover case depends on it.
    DisplayFixture()
    {
        display = std::make_unique<Display> (tree.parameters, bubble);
        display->setBounds (74, 52, 954, 208);
        content.addAndMakeVisible (*display);
        content.addAndMakeVisible (bubble);
    }

    // The tick is called by hand, so a case sees the new value at once and does not depend on a
    // timer.
    void set (const char* id, float plain)
    {
        tree.setPlain (id, plain);
        display->tick();
    }

    // A left-button event in the display's own coordinates. The press position is set to p as
    // well, so the event's own drag distance is always zero and only absolute positions carry
    // information.
    juce::MouseEvent mouseAt (juce::Point<float> p, bool dragged = false)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return { source, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
                 0.0f, 0.0f, 0.0f, 0.0f, display.get(), display.get(), now, p, now, 1, dragged };
    }

    // Members are destroyed in reverse order, so the display goes first, while the tree and the
    // bubble it was built on are still alive.
    ReverbTree tree;
    juce::Component content;
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    std::unique_ptr<Display> display;
};

// The tolerance absorbs the thirds in the tables, such as 236.667 for 710 / 3.
void expectRect (juce::Rectangle<float> r, float x, float y, float w, float h, const char* what)
{
    EXPECT_NEAR (r.getX(), x, 0.01f) << what;
    EXPECT_NEAR (r.getY(), y, 0.01f) << what;
    EXPECT_NEAR (r.getWidth(), w, 0.01f) << what;
    EXPECT_NEAR (r.getHeight(), h, 0.01f) << what;
}
} // namespace

TEST_F (DisplayFixture, PanelsByView)
{
    // Views 0 to 2 give the panel of the same number the whole area, and the other panels an empty
    // rectangle. View 3 shares the width: 954 less 54 at each side and two gaps of 68 leaves 710,
    // so each panel is 236.667 wide and the next one starts 304.667 further right.
    const struct
    {
        int view, panel;
        float x, y, w, h;
    } cases[] {
        { 3, 0, 54.0f, 32.0f, 236.667f, 144.0f },
        { 3, 1, 358.667f, 32.0f, 236.667f, 144.0f },
        { 3, 2, 663.333f, 32.0f, 236.667f, 144.0f },
        { 0, 0, 52.0f, 16.0f, 866.0f, 162.0f },
        { 1, 1, 52.0f, 16.0f, 866.0f, 162.0f },
        { 2, 2, 52.0f, 16.0f, 866.0f, 162.0f },
        { 1, 0, 0.0f, 0.0f, 0.0f, 0.0f },
        { 1, 2, 0.0f, 0.0f, 0.0f, 0.0f },
        { 0, 1, 0.0f, 0.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        display->setView (c.view);
        const auto what = "view " + std::to_string (c.view) + " panel " + std::to_string (c.panel);
        expectRect (display->panelBounds (c.panel), c.x, c.y, c.w, c.h, what.c_str());
    }

    // Too small for any panel: sizes never go negative and no handle is shown.
    display->setView (3);
    // The same sums at width 100 give (100 - 108 - 136) / 3 = -48 per panel. Panel 1 still starts
    // at 54 - 48 + 68 = 74, but its width is held at 0, and so is the height.
    display->setSize (100, 40);
    expectRect (display->panelBounds (1), 74.0f, 32.0f, 0.0f, 0.0f, "tiny");
    for (int h = 0; h < Display::numHandles; ++h)
        EXPECT_FALSE (display->hasPanel (h)) << h;
}

TEST_F (DisplayFixture, ValueMappingsPerPanel)
{
    // View 3 at 954 × 208: every panel 236.667 wide and 144 high from y = 32.
    const float W = 236.6667f, bottom = 176.0f;
    // Each panel has its own vertical range over the 144 px: ratios 0 to 3 in panel 0 (48 px per
    // unit), -60 to 0 dB in panel 1 (2.4 px per dB) and -27 to +15 dB in panel 2.
    const struct
    {
        int panel;
        double value;
        float expectedY;
    } ys[] {
        { 0, 0.0, bottom }, { 0, 1.0, bottom - 48.0f }, { 0, 3.0, 32.0f },
        { 0, 3.3, bottom - 1.05f * 144.0f },  // held 5 % beyond the panel
        { 0, -1.0, bottom + 0.05f * 144.0f },
        { 1, -60.0, bottom }, { 1, -30.0, bottom - 72.0f }, { 1, 0.0, 32.0f },
        { 2, -27.0, bottom }, { 2, 0.0, bottom - 144.0f * 27.0f / 42.0f }, { 2, 15.0, 32.0f },
    };
    for (const auto& c : ys)
        EXPECT_NEAR (display->valueToY (c.panel, c.value), c.expectedY, 0.01f) << c.panel << " " << c.value;

    // Panels 0 and 2 are logarithmic from 20 Hz to 20 kHz, so the middle is the geometric mean,
    // sqrt (20 x 20000) = 632.4555, and 200 Hz lies one decade of three along. Panel 1 is linear
    // from 0 to the time span.
    const struct
    {
        int panel;
        double value;
        float expectedX;
    } xs[] {
        { 0, 20.0, 54.0f }, { 0, 632.4555, 54.0f + W / 2 }, { 0, 20000.0, 54.0f + W },
        { 2, 200.0, 663.3333f + W / 3 },
        { 1, 0.0, 358.6667f }, { 1, 1.38, 358.6667f + W / 2 }, // time 2.4 s: span 2.76 s
    };
    for (const auto& c : xs)
        EXPECT_NEAR (display->valueToX (c.panel, c.value), c.expectedX, 0.01f) << c.panel << " " << c.value;

    // Going back from x is clamped to the panel: x = 10 lies left of panel 0 and reads 20 Hz, x =
    // 900 lies right of it and reads 20 kHz.
    const struct
    {
        int panel;
        float x;
        double expected;
    } inverseX[] {
        { 0, 54.0f, 20.0 }, { 0, 54.0f + W / 2, 632.4555 }, { 0, 10.0f, 20.0 }, { 0, 900.0f, 20000.0 },
        { 1, 358.6667f + W / 2, 1.38 }, { 1, 0.0f, 0.0 },
    };
    // The tolerance grows with the value because a fixed pixel error is a fixed ratio on a log
    // axis; the added constant covers an expected value of 0.
    for (const auto& c : inverseX)
        EXPECT_NEAR (display->xToValue (c.panel, c.x), c.expected, c.expected * 1e-4 + 1e-4) << c.panel << " " << c.x;

    // Going back from y runs on past the panel: y = 200 is 24 px below the bottom of panel 2,
    // another 7 dB down, hence -34 dB. Limiting a dragged value is left to the parameter's range.
    const struct
    {
        int panel;
        float y;
        double expected;
    } inverseY[] {
        { 0, bottom - 48.0f, 1.0 }, { 0, 0.0f, 3.0 * 176.0 / 144.0 }, // not clamped
        { 1, bottom, -60.0 }, { 1, 32.0f, 0.0 }, { 2, 32.0f, 15.0 }, { 2, 200.0f, -27.0 - 42.0 * 24.0 / 144.0 },
    };
    for (const auto& c : inverseY)
        EXPECT_NEAR (display->yToValue (c.panel, c.y), c.expected, 1e-4) << c.panel << " " << c.y;
}

TEST_F (DisplayFixture, TimeAxisLegends)
{
    // The span is 1.15 times the decay time plus a positive predelay in seconds: 2.4 s and 100 ms
    // give 2.76 + 0.1 = 2.86 s.
    const struct
    {
        float time, predelay;
        bool compact;
        double span;
        std::vector<const char*> legends;
    } cases[] {
        { 2.4f, 0.0f, false, 2.76, { "0.0 s", "0.5 s", "1.0 s", "1.5 s", "2.0 s", "2.5 s" } },
        { 2.4f, 0.0f, true, 2.76, { "0.0 s", "1.0 s", "2.0 s" } },
        { 0.3f, 0.0f, false, 0.345, { "0 ms", "50 ms", "100 ms", "150 ms", "200 ms", "250 ms", "300 ms" } },
        { 0.3f, 0.0f, true, 0.345, { "0 ms", "100 ms", "200 ms", "300 ms" } },
        { 1.0f, 0.0f, true, 1.15, { "0.0 s", "0.2 s", "0.4 s", "0.6 s", "0.8 s", "1.0 s" } },
        { 5.0f, 0.0f, false, 5.75, { "0 s", "1 s", "2 s", "3 s", "4 s", "5 s" } },
        { 10.0f, 0.0f, false, 11.5, { "0 s", "2 s", "4 s", "6 s", "8 s", "10 s" } },
        { 2.4f, 100.0f, false, 2.86, { "0.0 s", "0.5 s", "1.0 s", "1.5 s", "2.0 s", "2.5 s" } },
        { 2.4f, -50.0f, false, 2.76, { "0.0 s", "0.5 s", "1.0 s", "1.5 s", "2.0 s", "2.5 s" } }, // negative predelay counts as 0
        { 0.1f, 0.0f, false, 0.25, { "0 ms", "50 ms", "100 ms", "150 ms", "200 ms", "250 ms" } },     // span at least 0.25 s
    };
    display->setView (1);
    for (const auto& c : cases)
    {
        set ("time", c.time);
        // Each row sets both parameters, so no row inherits a predelay from the one before it.
        set ("predelay", c.predelay);
        EXPECT_NEAR (display->timeSpan(), c.span, 1e-5) << c.time;
        std::vector<juce::String> legends, expected;
        const auto ticks = display->timeTicks (c.compact);
        // Ticks without a label carry an empty legend and are left out here; only the count below
        // includes them.
        for (const auto& t : ticks)
            if (t.legend.isNotEmpty())
                legends.push_back (t.legend);
        for (const auto* e : c.legends)
            expected.push_back (e);
        EXPECT_EQ (legends, expected) << c.time << " s, compact " << c.compact;
        // A grid line for every tick, labelled or not.
        EXPECT_EQ (ticks.size(), display->timeTicks (false).size());
    }
}

// A host may send anything: a time that is not a number still gives a finite axis.
TEST_F (DisplayFixture, TimeAxisSurvivesANonNumber)
{
    // The value goes straight to the parameter instead of through setPlain, so it arrives as it
    // is.
    tree.parameter ("time").setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    display->tick();
    // Confirms that the NaN got as far as the display; otherwise the checks below would be about
    // an ordinary time.
    ASSERT_TRUE (std::isnan (display->getParameters()[Display::time]));
    EXPECT_DOUBLE_EQ (display->timeSpan(), 0.25);
    // The shortest span of 0.25 s is divided in steps of 50 ms, from 0 to 250 ms: six ticks.
    EXPECT_EQ (display->timeTicks (false).size(), 6u);
    juce::Image image (juce::Image::ARGB, 954, 208, true);
    juce::Graphics g (image);
    // No pixel is compared; the point is that painting with this time comes to an end.
    display->paintEntireComponent (g, false);
}

TEST_F (DisplayFixture, HandlePositionsFollowTheParameters)
{
    display->setView (3);
    set ("predelay", -20.0f);
    set ("early", -45.0f);
    // Panel 1 from x 358.667, 236.667 wide; span 2.76 s; floor line at y 176.
    const float left1 = 358.6667f, W = 236.6667f;
    // Handles 0 and 1 show the tree's defaults: 492 Hz at ratio 1.0 is 48 px above the floor, 2008
    // Hz at ratio 0.6 is 28.8 px above it. The time handle stands at 2.4 / 2.76 of the panel
    // width, as the negative predelay adds nothing to the span.
    const struct
    {
        int handle;
        float x, y;
    } cases[] {
        { 0, 54.0f + W * (float) (std::log (492.0 / 20.0) / std::log (1000.0)), 176.0f - 48.0f },
        { 1, 54.0f + W * (float) (std::log (2008.0 / 20.0) / std::log (1000.0)), 176.0f - 0.6f * 48.0f },
        { 4, left1, 168.0f },                  // negative predelay sits on the left edge
        { 5, left1 + W * 2.4f / 2.76f, 176.0f },
        { 6, left1, 176.0f },                  // early at or below -40 dB: on the floor line
        { 7, left1 + 18.0f, 32.0f },           // tail 0 dB
    };
    for (const auto& c : cases)
    {
        const auto p = display->handlePosition (c.handle);
        EXPECT_NEAR (p.x, c.x, 0.02f) << c.handle;
        EXPECT_NEAR (p.y, c.y, 0.02f) << c.handle;
    }
}

TEST_F (DisplayFixture, HandleHitTesting)
{
    set ("early", -45.0f); // handle 6 on the floor, 8 px below handle 4
    struct Case
    {
        int view;
        int nearHandle;
        juce::Point<float> offset;
        int expected;
    };
    // The nearest handle within 12 px wins. One pixel below handle 6 is 9 px from handle 4, so 6
    // is hit; 4 px below handle 4 is equally far from both, which is the tie.
    const Case cases[] {
        { 3, 0, { 0.0f, 0.0f }, 0 },
        { 3, 1, { 11.9f, 0.0f }, 1 },
        { 3, 1, { 12.0f, 0.0f }, -1 },   // 12 px is out of reach
        { 3, 2, { 0.0f, -8.0f }, 2 },
        { 3, 3, { 5.0f, 5.0f }, 3 },
        { 3, 5, { -3.0f, 2.0f }, 5 },
        { 3, 4, { 0.0f, 4.0f }, 4 },     // midway between handles 4 and 6: the lower number wins
        { 3, 6, { 0.0f, 1.0f }, 6 },
        { 3, 7, { 0.0f, 0.0f }, 7 },
        { 1, 5, { 0.0f, 0.0f }, 5 },
        { 1, 0, { 0.0f, 0.0f }, -1 },    // view 1: the damping handles cannot be hit
        { 1, 3, { 0.0f, 0.0f }, -1 },
        { 0, 4, { 0.0f, 0.0f }, -1 },
    };
    for (const auto& c : cases)
    {
        // A handle whose panel the view hides is aimed at where view 3 puts it.
        display->setView (Display::panelOfHandle (c.nearHandle) == c.view ? c.view : 3);
        // The position has to be read before the tested view is set, since that view may hide the
        // handle's panel.
        const auto at = display->handlePosition (c.nearHandle) + c.offset;
        display->setView (c.view);
        EXPECT_EQ (display->handleAt (at), c.expected) << "view " << c.view << " near " << c.nearHandle;
    }
}

TEST_F (DisplayFixture, DragConversions)
{
    display->setView (3);
    set ("predelay", 100.0f); // span 2.86 s
    const float W = 236.6667f, left0 = 54.0f, left1 = 358.6667f, left2 = 663.3333f;
    // Half of panel 1 is 1.43 s here. Handle 4 reads that as 1430 ms; handle 5 subtracts the 0.1 s
    // of predelay and gives 1.33 s. Two pixels from the left edge is 0.024 s, before the predelay
    // ends, so the time is held at 0.1 s.
    const struct
    {
        int handle;
        bool horizontal;
        float at;
        double expected;
    } cases[] {
        { 0, true, left0 + W / 2, 632.4555 },       // Hz on a log axis
        { 0, false, 176.0f - 48.0f, 1.0 },           // ratio
        { 1, true, left0 - 30.0f, 20.0 },            // held at the panel's edge
        { 2, false, 176.0f - 144.0f * 27.0f / 42.0f, 0.0 },
        { 3, true, left2 + W, 20000.0 },
        { 4, true, left1 + W / 2, 1430.0 },          // seconds to milliseconds
        { 5, true, left1 + W / 2, 1.33 },            // measured from the end of the predelay
        { 5, true, left1 + 2.0f, 0.1 },              // left of the predelay line: at least 0.1 s
        { 6, false, 176.0f, -60.0 },                 // the parameter's range then limits it
        { 7, false, 32.0f, 0.0 },
    };
    for (const auto& c : cases)
    {
        const double v = c.horizontal ? display->dragValueX (c.handle, c.at) : display->dragValueY (c.handle, c.at);
        EXPECT_NEAR (v, c.expected, std::abs (c.expected) * 1e-4 + 1e-3) << c.handle << (c.horizontal ? " x" : " y");
    }

    // Handles 0 to 3 move a frequency and a gain or ratio together. Handles 4 to 7 have one
    // parameter, and the other axis gives null, compared below as an empty ID.
    const struct
    {
        int handle;
        const char* x;
        const char* y;
    } parameters[] {
        { 0, "bass_freq", "bass_decay" }, { 1, "treble_freq", "treble_decay" }, { 2, "low_eq_freq", "low_eq_gain" },
        { 3, "high_eq_freq", "high_eq_gain" }, { 4, "predelay", nullptr }, { 5, "time", nullptr },
        { 6, nullptr, "early" }, { 7, nullptr, "tail" },
    };
    for (const auto& c : parameters)
    {
        auto* x = display->xParameter (c.handle);
        auto* y = display->yParameter (c.handle);
        EXPECT_EQ (x == nullptr ? juce::String() : x->getParameterID(), juce::String (c.x == nullptr ? "" : c.x)) << c.handle;
        EXPECT_EQ (y == nullptr ? juce::String() : y->getParameterID(), juce::String (c.y == nullptr ? "" : c.y)) << c.handle;
    }
}

// A drag is one gesture per parameter behind the handle; values are snapped by the parameter.
TEST_F (DisplayFixture, DraggingAHandleSetsItsParameters)
{
    display->setView (0);
    const auto start = display->handlePosition (1);
    display->mouseDown (mouseAt (start));
    EXPECT_EQ (display->getDraggedHandle(), 1);
    EXPECT_EQ (bubble.getOwner(), display.get());
    EXPECT_TRUE (bubble.getText().contains ("Treble Freq")) << bubble.getText();
    EXPECT_TRUE (bubble.getText().contains ("Treble Decay")) << bubble.getText();

    const auto r = display->panelBounds (0);
    const juce::Point<float> target (r.getX() + r.getWidth() * (float) (std::log (5000.0 / 20.0) / std::log (1000.0)),
                                     display->valueToY (0, 0.3));
    display->mouseDrag (mouseAt (target, true));
    // The tolerances leave room for the parameter's snapping, so the values need not equal the
    // target exactly.
    EXPECT_NEAR (tree.plain ("treble_freq"), 5000.0f, 5.0f);
    EXPECT_NEAR (tree.plain ("treble_decay"), 0.3f, 0.006f);
    // The display refreshed from the new values: its handle follows.
    EXPECT_NEAR (display->handlePosition (1).x, target.x, 0.2f);

    // Far below the panel: the parameter's own range limits the ratio.
    display->mouseDrag (mouseAt ({ target.x, r.getBottom() + 300.0f }, true));
    // 300 px below a panel of 162 px is a ratio of about -5.6, which the display passes on
    // unclamped.
    EXPECT_FLOAT_EQ (tree.plain ("treble_decay"), 0.1f);

    display->mouseUp (mouseAt (target));
    EXPECT_EQ (display->getDraggedHandle(), -1);
    EXPECT_TRUE (bubble.getText().isEmpty());

    // The time handle dragged to the left of the predelay line: the shortest time.
    display->setView (1);
    set ("predelay", 200.0f);
    const auto time = display->handlePosition (5);
    display->mouseDown (mouseAt (time));
    // Without a grabbed handle the drag below would change nothing, so the case stops here.
    ASSERT_EQ (display->getDraggedHandle(), 5);
    // x stands for 0.05 s, ahead of the 0.2 s predelay, so the difference is negative and the
    // shortest time applies.
    display->mouseDrag (mouseAt ({ display->valueToX (1, 0.05), time.y }, true));
    // The release is back at the handle's old place, yet the time stays at 0.1 s: letting go sets
    // no value.
    display->mouseUp (mouseAt (time));
    EXPECT_NEAR (tree.plain ("time"), 0.1f, 1e-6f);
}

TEST_F (DisplayFixture, GesturesWrapEveryDrag)
{
    // Counts a start as +1 and an end as -1 in open, so a value change seen while open is 0 came
    // outside a gesture.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { outside += open == 0 ? 1 : 0; ++changes; }
        void parameterGestureChanged (int, bool starting) override { open += starting ? 1 : -1; ++gestures; }
        int open = 0, gestures = 0, changes = 0, outside = 0;
    } bassFreq, bassDecay;
    tree.parameter ("bass_freq").addListener (&bassFreq);
    tree.parameter ("bass_decay").addListener (&bassDecay);

    const auto start = display->handlePosition (0);
    display->mouseDown (mouseAt (start));
    // 10 px multiply the frequency by about 1.34 and raise the ratio by about 0.21, so both
    // parameters change on both drags.
    display->mouseDrag (mouseAt (start + juce::Point<float> (10.0f, -10.0f), true));
    display->mouseDrag (mouseAt (start + juce::Point<float> (20.0f, -20.0f), true));
    display->mouseUp (mouseAt (start));

    // A press away from every handle drags nothing.
    display->mouseDown (mouseAt ({ 5.0f, 5.0f }));
    display->mouseDrag (mouseAt ({ 50.0f, 50.0f }, true));
    display->mouseUp (mouseAt ({ 50.0f, 50.0f }));

    // The listeners are locals and the tree outlives them, so they must be removed before the case
    // ends.
    tree.parameter ("bass_freq").removeListener (&bassFreq);
    tree.parameter ("bass_decay").removeListener (&bassDecay);
    for (const auto* c : { &bassFreq, &bassDecay })
    {
        // One start and one end per parameter; the press on empty space has added none. The two
        // changes are the two drags, with none from the press or the release.
        EXPECT_EQ (c->gestures, 2);
        EXPECT_EQ (c->open, 0);
        EXPECT_EQ (c->changes, 2);
        EXPECT_EQ (c->outside, 0); // no change outside the gesture
    }
}

// An editor closed in the middle of a drag still ends the host gestures it began.
TEST_F (DisplayFixture, ClosingDuringADragEndsItsGestures)
{
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { open += starting ? 1 : -1; }
        int open = 0;
    } predelay;
    tree.parameter ("predelay").addListener (&predelay);
    const auto p = display->handlePosition (4);
    display->mouseDown (mouseAt (p));
    display->mouseDrag (mouseAt (p + juce::Point<float> (15.0f, 0.0f), true));
    EXPECT_EQ (predelay.open, 1);
    // Destroys the display with the button still down. The listener stays registered until after
    // this, because the closing gesture arrives during the destruction.
    display.reset();
    EXPECT_EQ (predelay.open, 0);
    tree.parameter ("predelay").removeListener (&predelay);
}

TEST_F (DisplayFixture, HoverShowsTheHandleInTheBubble)
{
    const auto p = display->handlePosition (7);
    display->mouseMove (mouseAt (p));
    EXPECT_EQ (display->getHoveredHandle(), 7);
    EXPECT_TRUE (bubble.getText().startsWith ("Tail")) << bubble.getText();
    const auto anchor = bubble.getAnchor();
    // The anchor is in the parent's coordinates, 24 px above the handle.
    EXPECT_FLOAT_EQ (anchor.x, 74.0f + p.x);
    EXPECT_FLOAT_EQ (anchor.y, 52.0f + p.y - 24.0f);

    display->mouseMove (mouseAt ({ 2.0f, 2.0f }));
    EXPECT_EQ (display->getHoveredHandle(), -1);
    EXPECT_TRUE (bubble.getText().isEmpty());

    // Leaving the display straight from a handle takes its value away too.
    display->mouseMove (mouseAt (p));
    EXPECT_FALSE (bubble.getText().isEmpty());
    display->mouseExit (mouseAt ({ -5.0f, p.y }));
    EXPECT_EQ (display->getHoveredHandle(), -1);
    EXPECT_TRUE (bubble.getText().isEmpty());
}

// Only a change of the design key posts a request; live values only redraw.
TEST_F (DisplayFixture, RequestsFollowTheDesignKey)
{
    EXPECT_EQ (display->getRequestCount(), 1); // the constructor's refresh
    const auto first = display->getDesignKey();
    EXPECT_FALSE (first.isEmpty());

    // The steps build on each other: the second -6 dB output is no change only because the first
    // row set it. A refresh is a tick that saw any new value; a post also needs a new design key.
    const struct
    {
        const char* id;
        float value;
        bool refreshes, posts;
    } steps[] {
        { "output", -6.0f, true, false },
        { "early", -12.0f, true, false },
        { "wetdry", 40.0f, true, false },
        { "predelay", 30.0f, true, false },
        { "low_eq_gain", 4.0f, true, false },
        { "power", 0.0f, true, false },
        { "output", -6.0f, false, false },   // no change at all
        { "tail", -6.0f, true, true },
        { "time", 3.0f, true, true },
        { "treble_decay", 0.9f, true, true },
        { "type", 4.0f, true, true },
        { "decorrelation", 2.0f, true, true },
    };
    int expected = 1;
    for (const auto& s : steps)
    {
        tree.setPlain (s.id, s.value);
        EXPECT_EQ (display->tick(), s.refreshes) << s.id;
        expected += s.posts ? 1 : 0;
        // The count rises when a request is posted, so no measurement has to finish here.
        EXPECT_EQ (display->getRequestCount(), expected) << s.id;
    }
    EXPECT_FALSE (display->tick());
}

TEST_F (DisplayFixture, SettingsAreMadeAsTheProcessorMakesThem)
{
    // The entries not set below are zero.
    std::array<float, Display::numWatched> v {};
    v[Display::type] = 11.6f;
    v[Display::decorrelation] = 2.5f;
    // 3.25 is exact as a float, so the double made from it can be compared exactly.
    v[Display::time] = 3.25f;
    EXPECT_EQ (Display::settingsFrom (v).type, 11);
    EXPECT_EQ (Display::settingsFrom (v).decorrelation, 3); // halves away from zero
    EXPECT_DOUBLE_EQ (Display::settingsFrom (v).time, 3.25);
    // Converting a NaN to an integer is undefined in C++, so it has to be replaced before any
    // conversion; the result is type 0.
    v[Display::type] = std::numeric_limits<float>::quiet_NaN();
    v[Display::decorrelation] = 9.0f;
    EXPECT_EQ (Display::settingsFrom (v).type, 0);
    EXPECT_EQ (Display::settingsFrom (v).decorrelation, 6);
    v[Display::type] = -3.0f;
    EXPECT_EQ (Display::settingsFrom (v).type, 0);
}

TEST (DisplayMono, TheMissingDecorrelationStaysZero)
{
    ReverbTree mono (qmfx::ChannelLayout::mono);
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    Display display (mono.parameters, bubble);
    EXPECT_EQ (display.getParameters()[Display::decorrelation], 0.0f);
    // The constructor has already taken the values in, so the first tick finds nothing new.
    EXPECT_FALSE (display.tick());
}

// Until a measurement is in the model stands in; afterwards the measured bands, per octave.
TEST_F (DisplayFixture, DampingCurveFromModelThenMeasurement)
{
    const auto& v = display->getParameters();
    const auto model = vessarin::ui::modelDecayRatio (3000.0, 48000.0, v[Display::time], v[Display::bassDecay],
                                                      v[Display::bassFreq], v[Display::trebleDecay], v[Display::trebleFreq]);
    // The measurement runs on another thread and may already be in, so the model is checked only
    // while there is no result.
    if (display->getAnalysis().empty())
    {
        EXPECT_DOUBLE_EQ (display->dampingAt (3000.0), model);
    }

    qmtest::pumpUntil ([&] { return display->getAnalysedKey() == display->getDesignKey(); });
    // The wait can run out, so the key is checked again before the bands are read.
    ASSERT_EQ (display->getAnalysedKey(), display->getDesignKey());
    const auto r = display->getAnalysis();
    ASSERT_EQ (r.size(), 8u);
    // The eight bands lie an octave apart from 63 Hz up to 63 x 2^7 = 8064 Hz. Outside them the
    // curve stays at the end band's value.
    EXPECT_DOUBLE_EQ (display->dampingAt (20.0), r[0]);
    EXPECT_DOUBLE_EQ (display->dampingAt (63.0), r[0]);
    EXPECT_DOUBLE_EQ (display->dampingAt (8064.0), r[7]); // seven octaves above 63 Hz
    EXPECT_DOUBLE_EQ (display->dampingAt (16000.0), r[7]);
    // Two and a half octaves up, about 356 Hz, is midway between bands 2 and 3, so the curve gives
    // their mean: it is linear in octaves.
    EXPECT_NEAR (display->dampingAt (63.0 * std::pow (2.0, 2.5)), 0.5 * (r[2] + r[3]), 1e-12);
}

TEST_F (DisplayFixture, AnEchoDesignKeepsTheModelCurve)
{
    set ("type", 10.0f);
    // The wait is for the key, not for bands: this design finishes with an empty result, and the
    // curve then falls back to the model.
    qmtest::pumpUntil ([&] { return display->getAnalysedKey() == display->getDesignKey(); });
    ASSERT_EQ (display->getAnalysedKey(), display->getDesignKey());
    EXPECT_TRUE (display->getAnalysis().empty());
    const auto& v = display->getParameters();
    EXPECT_DOUBLE_EQ (display->dampingAt (5000.0),
                      vessarin::ui::modelDecayRatio (5000.0, 48000.0, v[Display::time], v[Display::bassDecay], v[Display::bassFreq],
                                                     v[Display::trebleDecay], v[Display::trebleFreq]));
}

TEST_F (DisplayFixture, ViewAndPowerRepaintOnlyOnChange)
{
    EXPECT_EQ (display->getView(), 3);
    // The return value tells whether anything changed. Views are clamped to 0 to 3 first, so -4
    // becomes 0 and 9 becomes 3.
    EXPECT_FALSE (display->setView (3));
    EXPECT_TRUE (display->setView (-4));
    EXPECT_EQ (display->getView(), 0);
    EXPECT_TRUE (display->setView (9));
    EXPECT_EQ (display->getView(), 3);
    EXPECT_TRUE (display->isPoweredOn());
    EXPECT_FALSE (display->setPoweredOn (true));
    EXPECT_TRUE (display->setPoweredOn (false));
}

TEST (EqResponse, ShelvesSumInDecibels)
{
    ReverbTree tree;
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    // Set before the display is built, so its constructor already reads flat shelves and the sum
    // is exactly 0 dB.
    tree.setPlain ("low_eq_gain", 0.0f);
    tree.setPlain ("high_eq_gain", 0.0f);
    Display display (tree.parameters, bubble);
    for (const double f : { 20.0, 1000.0, 20000.0 })
        EXPECT_EQ (vessarin::ui::eqResponseDb (display, f), 0.0);

    tree.setPlain ("low_eq_gain", -12.0f);
    tree.setPlain ("low_eq_freq", 200.0f);
    tree.setPlain ("high_eq_gain", 6.0f);
    tree.setPlain ("high_eq_freq", 4000.0f);
    // One tick takes in all four changes. Far from its corner a shelf gives either its full gain
    // or almost nothing, so each end of the spectrum shows one shelf alone.
    display.tick();
    EXPECT_NEAR (vessarin::ui::eqResponseDb (display, 10.0), -12.0, 0.3);
    EXPECT_NEAR (vessarin::ui::eqResponseDb (display, 200.0), -6.0, 0.5);   // half the gain at the corner
    EXPECT_NEAR (vessarin::ui::eqResponseDb (display, 4000.0), 3.0, 0.5);
    EXPECT_NEAR (vessarin::ui::eqResponseDb (display, 23900.0), 6.0, 0.3);
}

TEST (ShelfMagnitude, IsTheSectionMagnitude)
{
    // The fields are b0, b1 and a1 of (b0 + b1 z) / (1 + a1 z), with z the inverse delay point on
    // the unit circle: at 1 that is 0.75 / 0.5, at -1 it is 0.25 / 1.5. A default section passes
    // everything at gain 1.
    const vessarin::dsp::FirstOrderSection s { 0.5, 0.25, -0.5 };
    EXPECT_NEAR (vessarin::ui::shelfMagnitude (1.0, s), 0.75 / 0.5, 1e-12);   // DC
    EXPECT_NEAR (vessarin::ui::shelfMagnitude (-1.0, s), 0.25 / 1.5, 1e-12);  // Nyquist
    EXPECT_DOUBLE_EQ (vessarin::ui::shelfMagnitude (std::polar (1.0, 0.7), {}), 1.0);
}

#include "effects/vessarin/ui/Display.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"
#include "tests/vessarin/decay/ReverbTree.h"

#include <gtest/gtest.h>

using vessarin::ui::Display;

namespace
{
/** A window like the editor's, holding the display. */
struct Window : juce::Component
{
    Window (juce::AudioProcessorValueTreeState& tree)
        : display (tree, bubble)
    {
        setSize (1100, 300);
        display.setBounds (74, 52, 954, 208);
        addAndMakeVisible (display);
        addAndMakeVisible (bubble);
        bubble.setBounds (getLocalBounds());
        qmtest::showOnDesktop (*this);
    }

    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    Display display;
};
} // namespace

// Fifty editors opened and closed on screen while their measurements run: every close waits for
// its thread to end by itself, no thread is left behind or killed, and the repaints the last
// measurements posted find their displays gone.
TEST (DisplayLifecycle, OpeningAndClosingWhileAnalysesRunLeaksNothingAndKillsNoThread)
{
    qmtest::tolerateX11Errors();
    decaytest::ReverbTree tree;
    qmtest::LogCatcher log;
    // One window first, so that JUCE's own service threads (its timer thread) already run.
    {
        Window warmUp (tree.parameters);
        qmtest::drainMessages();
    }
    // The warm-up display's thread may linger a moment after it was joined; the main and timer threads stay.
    qmtest::threadsSettleAt (2);
    const int before = qmtest::threadCount();

    for (int i = 0; i < 50; ++i)
    {
        // A new design each time, so every display starts a measurement of its own; the long
        // times make a measurement still run when the window closes.
        tree.setPlain ("time", 2.0f + 0.37f * (float) i);
        auto window = std::make_unique<Window> (tree.parameters);
        qmtest::pumpUntil ([&] { return window->display.isThreadRunning(); });
        EXPECT_TRUE (window->display.isThreadRunning());
        window.reset();
    }
    qmtest::drainMessages();

    qmtest::threadsSettleAt (before);
    EXPECT_LE (qmtest::threadCount(), before);
    const juce::ScopedLock sl (log.lock);
    for (const auto& m : log.messages)
        EXPECT_FALSE (m.containsIgnoreCase ("kill")) << m;
}

// Closing while one long measurement (14 s of response) runs: the display goes at once and the
// result of the abandoned measurement is never stored or drawn.
TEST (DisplayLifecycle, ClosingDuringAMeasurementAbandonsIt)
{
    decaytest::ReverbTree tree;
    tree.setPlain ("time", 20.0f);
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    qmtest::LogCatcher log;
    {
        Display display (tree.parameters, bubble);
        display.setSize (954, 208);
        qmtest::pumpUntil ([&] { return display.isThreadRunning(); });
        EXPECT_TRUE (display.isThreadRunning());
    }
    qmtest::drainMessages();
    const juce::ScopedLock sl (log.lock);
    EXPECT_TRUE (log.messages.isEmpty()) << log.messages.joinIntoString ("\n");
}

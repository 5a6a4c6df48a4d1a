/*
 * Tests helpers that carry state into the editor's controls: lamps that switch together, a needle
 * meter fed frame by frame, and a painted panel. The lamp test counts repaints on a fake control.
 * The meter test runs a separate ballistics model alongside the meter, and the two must agree
 * after a jump and after a timed step.
 */
#include "framework/ui/DynamicsMeterFrame.h"
#include "framework/ui/SheenPanel.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
using namespace qmfx::ui;

// lightAll is handed pointers to these, so it has to work with a type that offers just lit and
// repaint().
struct FakeLamp
{
    bool lit = false;
    int repaints = 0;
    void repaint() { ++repaints; }
};

TEST (CompressorFrame, LightAllRepaintsOnlyTheControlsThatChange)
{
    struct Case
    {
        std::array<bool, 3> before;
        bool lit;
        std::array<int, 3> repaints;
    };
    // With the outer two lamps already lit, switching on touches the middle one alone; a lamp
    // already in the wanted state gets no repaint.
    const Case cases[] = {
        { { false, false, false }, true, { 1, 1, 1 } },
        { { true, false, true }, true, { 0, 1, 0 } },
        { { true, true, true }, true, { 0, 0, 0 } },
        { { true, false, true }, false, { 1, 0, 1 } },
    };
    for (const auto& c : cases)
    {
        std::array<std::unique_ptr<FakeLamp>, 3> lamps;
        for (size_t i = 0; i < lamps.size(); ++i)
        {
            lamps[i] = std::make_unique<FakeLamp>();
            lamps[i]->lit = c.before[i];
        }
        lightAll (lamps, c.lit);
        for (size_t i = 0; i < lamps.size(); ++i)
        {
            EXPECT_EQ (lamps[i]->lit, c.lit) << i;
            EXPECT_EQ (lamps[i]->repaints, c.repaints[i]) << i;
        }
    }
}

TEST (CompressorFrame, TheFirstFrameJumpsTheNeedleAndLaterFramesMoveIt)
{
    struct Case
    {
        bool power;
        float levelDb;
    };
    for (const auto& c : { Case { true, -3.0f }, Case { false, -3.0f }, Case { true, 2.0f } })
    {
        VuMeter meter;
        meter.setSize (120, 80);
        VuBallistics model;
        model.powered = c.power;

        // The last argument marks the first frame: needle and lamp go straight to their targets,
        // as the model's jumpTo does without a step.
        showVuFrame (meter, c.power, c.levelDb, 0.033f, true);
        model.jumpTo (c.levelDb, c.power ? 1.0f : 0.0f);
        EXPECT_EQ (meter.powered, c.power);
        EXPECT_FLOAT_EQ (meter.levelDb, c.levelDb);
        EXPECT_FLOAT_EQ (meter.needle, model.needle);
        EXPECT_FLOAT_EQ (meter.lamp, c.power ? 1.0f : 0.0f);

        // A later frame at another level: the needle travels the model's way, it does not jump.
        const float next = c.levelDb - 10.0f;
        // From -3 dB the next level is -13 dB. Needle and velocity must match one model step of
        // 0.033 taken from the same jumped state.
        showVuFrame (meter, c.power, next, 0.033f, false);
        model.levelDb = next;
        model.step (0.033f);
        EXPECT_FLOAT_EQ (meter.needle, model.needle);
        EXPECT_FLOAT_EQ (meter.velocity, model.velocity);
    }
}

TEST (CompressorFrame, TheSheenPanelPaintsInsideItsRectangleOnly)
{
    juce::Image image (juce::Image::ARGB, 960, 400, true);
    {
        juce::Graphics g (image);
        // The rectangle spans x 44 to 916 over the full height, so the points at x 10, 20 and 950
        // lie outside it.
        drawSheenPanel (g, { 44.0f, 0.0f, 872.0f, 400.0f },
                        { juce::Colour (0xffd6a21e), juce::Colour (0xffc08f16), 104.0f, { 13, 51, 10, 33, 0 }, 13 });
    }
    for (const auto& p : { juce::Point<int> (10, 200), juce::Point<int> (950, 10), juce::Point<int> (20, 390) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
    for (const auto& p : { juce::Point<int> (50, 5), juce::Point<int> (480, 200), juce::Point<int> (900, 395) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 255) << p.toString();
    // The base runs from the top colour down to the darker bottom one.
    EXPECT_GT (image.getPixelAt (60, 2).getBrightness(), image.getPixelAt (60, 397).getBrightness());
}
} // namespace

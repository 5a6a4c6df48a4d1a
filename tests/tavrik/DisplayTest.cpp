/*
 * Tests the response display without a window, calling its geometry, hit tests and mouse handlers
 * directly on a component of 1128 x 268. The drawn curve is compared with the processor's real
 * impulse response; the other tests move handles and read the parameters back. The display models
 * the rate the engine was last prepared at, so `prepareToPlay` must come before `updateResponses`.
 * Parameter names count bands from 1, while the display's indices count bands and crossovers from
 * 0.
 */
#include "effects/tavrik/TavrikAudioProcessor.h"
#include "effects/tavrik/ui/Display.h"
#include "tests/tavrik/EngineTestHelpers.h"
#include "tests/tavrik/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

namespace tavrik::test
{
namespace
{
/** The processor's impulse response at a rate (ranges 0: a linear system). */
std::vector<float> processorResponse (TavrikAudioProcessor& p, double rate)
{
    // `prepareToPlay` also sets the rate a display will later model, so callers get this response
    // before they update one.
    p.prepareToPlay (rate, 512);
    juce::AudioBuffer<float> buffer (2, (int) rate);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += 512)
    {
        // The view refers to the big buffer's memory, so each block is processed in place and the
        // response collects there. The last block may be short: at 44.1 kHz it has 44100 - 86 *
        // 512 = 68 samples.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, std::min (512, buffer.getNumSamples() - start));
        p.processBlock (view, midi);
    }
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}
} // namespace

TEST (TavrikDisplay, ResponseMatchesTheEngine)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        for (int solo : { -1, 2 })
        {
            // A new processor for each combination, so that neither a solo nor filter state
            // carries over from the one before.
            TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
            const std::array<float, 4> gains { 6.0f, -3.0f, 4.5f, -7.0f };
            for (int b = 1; b <= 4; ++b)
            {
                // With range 0 no band's gain depends on the level. Only then does one impulse
                // describe the processor completely.
                p.setPlainValue (bandParameterId (b, "range"), 0.0f);
                p.setPlainValue (bandParameterId (b, "gain"), gains[(size_t) b - 1]);
            }
            p.setPlainValue ("crossover_q", 0.45f);
            p.setPlainValue ("low_crossover", 150.0f);
            p.setPlainValue ("mid_crossover", 1200.0f);
            if (solo > 0)
                p.setPlainValue (bandParameterId (solo, "solo"), 1.0f);
            const auto response = processorResponse (p, rate);

            ui::Display display (p);
            display.setSize (1128, 268);
            display.updateResponses();
            double worst = 0;
            for (int i = 0; i < ui::Display::gridSize; i += 7)
            {
                const double f = display.getGridFrequencies()[(size_t) i];
                // Both sides are in decibels at the same frequency, and the largest gap over every
                // seventh grid point is what must stay below 0.05 dB.
                worst = std::max (worst, std::abs (display.responseAt (f) - magnitudeDb (response, f, rate)));
            }
            EXPECT_LT (worst, 0.05) << "rate " << rate << " solo " << solo;
        }
    }
}

TEST (TavrikDisplay, GeometryTables)
{
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    ui::Display d (p);
    d.setSize (1128, 268); // plot 1070 x 210
    struct Row
    {
        double f;
        float x;
    };
    // The axis is logarithmic over three decades, 16 Hz to 16 kHz, across x 44 to 1114.
    // Frequencies outside stop at the edges, and the middle is sqrt (16 * 16000) = 506 Hz at 44 +
    // 535 = 579.
    for (const Row& r : { Row { 16, 44 }, Row { 8, 44 }, Row { 16000, 1114 }, Row { 20000, 1114 }, Row { 506, 44 + 1070 * 0.5f } })
        EXPECT_NEAR (d.frequencyToX (r.f), r.x, 0.05f) << r.f;
    for (const Row& r : { Row { 16, 0 }, Row { 16, 44 }, Row { 16000, 1114 }, Row { 16000, 2000 }, Row { 16 * std::sqrt (1000.0), 579 } })
        EXPECT_NEAR (d.xToFrequency (r.x), r.f, r.f * 1e-4) << r.x;
    struct GainRow
    {
        float db, y;
    };
    // 0 dB is the plot's middle, 14 + 105 = 119, and 18 dB spans 105 px, so -6 dB lies 35 px lower
    // at 154. Gains stop at 20 dB, a little beyond the plot's edge: 30 dB gives the same y as 20
    // dB.
    for (const GainRow& r : { GainRow { 0, 119 }, GainRow { 18, 14 }, GainRow { -18, 224 }, GainRow { 20, 119 - 20.0f / 18 * 105 },
                              GainRow { 30, 119 - 20.0f / 18 * 105 }, GainRow { -6, 154 } })
        EXPECT_NEAR (d.gainToY (r.db), r.y, 1e-3f) << r.db;
    EXPECT_EQ (d.handleRowY(), 14 + 210 + 29);
}

TEST (TavrikDisplay, HandleHits)
{
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    ui::Display d (p);
    d.setSize (1128, 268);
    const auto band2 = d.bandHandlePosition (1);
    // The reach of a band handle is 12 px, edge included; -1 means that no handle was hit.
    EXPECT_EQ (d.bandHandleAt (band2.translated (12.0f, 0.0f)), 1);
    EXPECT_EQ (d.bandHandleAt (band2.translated (0.0f, -12.1f)), -1);
    p.setPlainValue ("band3_solo", 1.0f);
    EXPECT_EQ (d.bandHandleAt (band2), -1); // only soloed bands can be grabbed
    EXPECT_EQ (d.bandHandleAt (d.bandHandlePosition (2)), 2);

    const auto mid = d.crossoverHandlePosition (1);
    // The reach here is a rectangle, 10 px sideways and 12 px up or down: this corner is accepted
    // although it is 15.6 px from the centre.
    EXPECT_EQ (d.crossoverHandleAt (mid.translated (10.0f, 12.0f)), 1);
    EXPECT_EQ (d.crossoverHandleAt (mid.translated (10.1f, 0.0f)), -1);
    EXPECT_EQ (d.crossoverHandleAt (mid.translated (0.0f, 12.1f)), -1);
    // Two crossovers within reach: the nearer one wins.
    p.setPlainValue ("mid_crossover", 4400.0f);
    p.setPlainValue ("high_crossover", 4600.0f);
    // On this axis 4400 and 4600 Hz are about 6.9 px apart, so both handles are within the 10 px
    // reach of their midpoint. One pixel to either side decides which is nearer, 2.4 px against
    // 4.4 px.
    const float between = (d.crossoverHandlePosition (1).x + d.crossoverHandlePosition (2).x) / 2;
    EXPECT_EQ (d.crossoverHandleAt ({ between + 1.0f, d.handleRowY() }), 2);
    EXPECT_EQ (d.crossoverHandleAt ({ between - 1.0f, d.handleRowY() }), 1);
}

TEST (TavrikDisplay, SetCrossoverPushesNeighboursAndStopsAtRangeEnds)
{
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    ui::Display d (p);
    p.setPlainValue ("mid_crossover", 200.0f);
    p.setPlainValue ("high_crossover", 1000.0f);
    // The calls build on each other's results. Here low passes mid at 200 and takes it along to
    // 240.
    d.setCrossover (0, 240.0);
    EXPECT_EQ (plain (p, "low_crossover"), 240.0f);
    EXPECT_EQ (plain (p, "mid_crossover"), 240.0f);
    // The low crossover's range ends at 250, so a request for 900 stops there.
    d.setCrossover (0, 900.0);
    EXPECT_EQ (plain (p, "low_crossover"), 250.0f);
    // 150 is below the lowest value of the high crossover, which therefore stays at 1000.
    d.setCrossover (2, 150.0);
    EXPECT_EQ (plain (p, "high_crossover"), 1000.0f);
    d.setCrossover (1, 3000.0);
    EXPECT_EQ (plain (p, "mid_crossover"), 3000.0f);
    EXPECT_EQ (plain (p, "high_crossover"), 3000.0f);
    // Pushing works downwards too: mid stops at its lower end of 100 and takes low, at 250, down
    // with it.
    d.setCrossover (1, 50.0);
    EXPECT_EQ (plain (p, "mid_crossover"), 100.0f);
    EXPECT_EQ (plain (p, "low_crossover"), 100.0f);
}

TEST (TavrikDisplay, Drags)
{
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    ui::Display d (p);
    d.setSize (1128, 268);
    // 210 px at this size, so one decibel is 210 / 36 = 5.83 px of vertical drag.
    const float ph = d.plotHeight();

    // Vertical: ph / 36 px per dB, the gain; with alt the range.
    auto start = d.bandHandlePosition (1);
    d.mouseDown (mouseAt (d, start));
    d.mouseDrag (mouseAt (d, start.translated (0.0f, -ph / 36.0f * 3.0f)));
    // The release is sent at the starting point, yet the dragged value must remain: the drag sets
    // the value, not the position of the release.
    d.mouseUp (mouseAt (d, start));
    EXPECT_NEAR (plain (p, "band2_gain"), 3.0f, 1e-4f);

    // The handle has moved with the gain, so its position is read again before the next press.
    start = d.bandHandlePosition (1);
    d.mouseDown (mouseAt (d, start, juce::ModifierKeys::altModifier));
    d.mouseDrag (mouseAt (d, start.translated (0.0f, ph / 36.0f * 2.0f), juce::ModifierKeys::altModifier));
    d.mouseUp (mouseAt (d, start));
    EXPECT_NEAR (plain (p, "band2_range"), -10.0f, 1e-4f);
    EXPECT_NEAR (plain (p, "band2_gain"), 3.0f, 1e-4f);

    // Horizontal, x2: both crossovers of band 2 move up by 2 (upper first, so nothing is pushed).
    p.setPlainValue ("low_crossover", 100.0f);
    // With these values the order matters: moving low to 200 first would carry it past mid at 180
    // and push mid before its own move to 360.
    p.setPlainValue ("mid_crossover", 180.0f);
    start = d.bandHandlePosition (1);
    // One octave in pixels, about 107 at this width. On a logarithmic axis it is the same
    // anywhere, so dragging by it doubles any frequency.
    const float octave = (d.frequencyToX (2000) - d.frequencyToX (1000));
    d.mouseDown (mouseAt (d, start));
    d.mouseDrag (mouseAt (d, start.translated (octave, 1.0f)));
    d.mouseUp (mouseAt (d, start));
    EXPECT_NEAR (plain (p, "low_crossover"), 200.0f, 1.0f);
    EXPECT_NEAR (plain (p, "mid_crossover"), 360.0f, 1.0f);

    // Crossover handle dragged past its neighbour pushes it; past its range it stops.
    const auto lowHandle = d.crossoverHandlePosition (0);
    d.mouseDown (mouseAt (d, lowHandle));
    d.mouseDrag (mouseAt (d, { d.frequencyToX (1000), lowHandle.y }));
    d.mouseUp (mouseAt (d, lowHandle));
    EXPECT_EQ (plain (p, "low_crossover"), 250.0f);
    EXPECT_GE (plain (p, "mid_crossover"), 250.0f);
}

TEST (TavrikDisplay, ResponsesFollowTheEnginesPreparedRate)
{
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    // Gives the top band a gain, so that the response near 15 kHz depends on how its filters are
    // modelled at each rate.
    p.setPlainValue ("band4_gain", 6.0f);
    ui::Display d (p);
    const double before = d.responseAt (15000);
    p.prepareToPlay (44100, 256);
    // The display takes up the new rate in this call, so the second reading must come after it.
    d.updateResponses();
    // Near Nyquist the 44.1 kHz model differs from the 48 kHz one.
    EXPECT_GT (std::abs (d.responseAt (15000) - before), 0.01);
}
} // namespace tavrik::test

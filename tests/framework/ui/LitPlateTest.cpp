/*
 * Samples single pixels of one rendered plate and counts what a frame run calls. The plate test
 * compares colour channels at chosen points with limits instead of a stored picture, so small
 * differences in shading or smoothing do not break it. The frame test hands runFrames a recording
 * processor and two callbacks, one filling the samples of a frame and one noting each tick, then
 * checks how blocks, frames and ticks interlock.
 */
#include "framework/ui/LitPlate.h"
#include "framework/ui/render/FrameRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace qmfx::ui;

// Halfway up the scale, so the plate has room to show both the lighter band and the darker stripe.
const juce::Colour grey (0xff808080);

// A flat grey plate of 180 x 100 at (10, 10) on a clear picture: the band covers the plate's left
// edge and more, the stripe the column x 120..130, the edge runs white to white.
juce::Image plateImage()
{
    // Starts fully transparent, so alpha 0 afterwards proves that nothing was painted there.
    juce::Image image (juce::Image::ARGB, 200, 130, true);
    juce::Graphics g (image);
    // The band starts at x 0, ten pixels left of the plate, so without clipping it would show at x
    // 4. Its run from 0 to 80 puts the middle at x 40.
    drawLitPlate (g, { 10.0f, 10.0f, 180.0f, 100.0f }, { grey, 0.35, grey, 0.7, grey, grey },
                  { { { { 0.0f, 10.0f }, { 80.0f, 10.0f }, { 80.0f, 110.0f }, { 0.0f, 110.0f } } },
                    0.0f,
                    80.0f,
                    juce::Colours::white.withAlpha ((juce::uint8) 0x80),
                    { { { 120.0f, 10.0f }, { 130.0f, 10.0f }, { 130.0f, 110.0f }, { 120.0f, 110.0f } } },
                    juce::Colours::black.withAlpha ((juce::uint8) 0x80) },
                  juce::Colours::white, juce::Colours::white);
    return image;
}

TEST (LitPlate, ShadingBandStripeAndEdgeLandWhereTheyShould)
{
    const auto image = plateImage();
    struct Case
    {
        int x, y;
        const char* what;
        bool (*holds) (juce::Colour);
    };
    // The limits leave a margin around the expected blend. For the stripe, half-opaque black over
    // 0x80 gives about 0x40, which is under the limit of 0x50.
    const Case cases[] = {
        { 160, 60, "plain plate keeps its shading", [] (juce::Colour c) { return std::abs (c.getRed() - 0x80) <= 1 && c.getAlpha() == 255; } },
        { 40, 60, "the band's middle is lighter", [] (juce::Colour c) { return c.getRed() > 0xa0; } },
        { 125, 60, "the stripe darkens its column", [] (juce::Colour c) { return c.getRed() < 0x50; } },
        { 100, 10, "the edge is drawn on the outline", [] (juce::Colour c) { return c.getRed() > 0xb0; } },
        { 4, 60, "the band stays inside the outline", [] (juce::Colour c) { return c.getRed() < 0x10; } },
        { 199, 0, "nothing lands far outside", [] (juce::Colour c) { return c.getAlpha() == 0; } },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (c.holds (image.getPixelAt (c.x, c.y))) << c.what << ": " << image.getPixelAt (c.x, c.y).toDisplayString (true);

    // The band's white rises from its start to its middle and falls again to its end.
    const auto redAt = [&image] (int x) { return image.getPixelAt (x, 60).getRed(); };
    // All five columns lie on the plate. 85 is past the band's end at 80 and short of the stripe
    // at 120, so there the plain grey must be back.
    EXPECT_LT (redAt (12), redAt (25));
    EXPECT_LT (redAt (25), redAt (40));
    EXPECT_GT (redAt (40), redAt (60));
    EXPECT_LE (std::abs (redAt (85) - 0x80), 1);
}

struct CountingProcessor
{
    std::vector<float> firstSamples; // sample 0 of every channel, per block
    int blocks = 0;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            firstSamples.push_back (buffer.getSample (c, 0));
        ++blocks;
    }
};

TEST (FrameRun, BlocksFramesAndTicks)
{
    struct Case
    {
        int channels;
        double seconds;
        int blocks, ticks;
    };
    // The lengths are whole blocks of 512 samples at 48 kHz. Seven blocks tick after 1, 4 and 7
    // and once more at the end, which makes four. No blocks at all still give the one closing
    // tick.
    for (const auto& c : { Case { 1, 512.0 * 7 / 48000.0, 7, 4 }, Case { 2, 512.0 * 3 / 48000.0, 3, 2 }, Case { 2, 0.0, 0, 1 } })
    {
        CountingProcessor processor;
        int ticks = 0, frames = 0;
        std::vector<int> blocksAtTick;
        qmrender::runFrames (
            processor, c.channels, c.seconds,
            [&] (int n, float* samples, int channels)
            {
                EXPECT_EQ (n, frames++);
                EXPECT_EQ (channels, c.channels);
                // Each sample encodes its frame and channel, so a swapped or lost frame shows up:
                // block 2 starts with 1024.0 on channel 0 and 1024.5 on channel 1.
                for (int ch = 0; ch < channels; ++ch)
                    samples[ch] = (float) n + 0.5f * (float) ch;
            },
            [&]
            {
                ++ticks;
                blocksAtTick.push_back (processor.blocks);
            });
        EXPECT_EQ (processor.blocks, c.blocks);
        EXPECT_EQ (frames, 512 * c.blocks);
        EXPECT_EQ (ticks, c.ticks);
        // A tick follows blocks 1, 4, 7, ... and the last one.
        for (size_t t = 0; t + 1 < blocksAtTick.size(); ++t)
            EXPECT_EQ (blocksAtTick[t], 3 * (int) t + 1);
        EXPECT_EQ (blocksAtTick.back(), c.blocks);
        for (int b = 0; b < c.blocks; ++b)
            for (int ch = 0; ch < c.channels; ++ch)
                EXPECT_EQ (processor.firstSamples[(size_t) (b * c.channels + ch)], (float) (512 * b) + 0.5f * (float) ch);
    }
}
} // namespace

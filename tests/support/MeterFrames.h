#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

#include <vector>

/** Editor meters beside a host's blocks: a signal played through a processor in blocks of one size,
    with the editor's frame run each time the audio passes a frame's length, as a host's audio
    thread and the editor's timer would interleave. */
namespace qmtest
{
/** Calls `frame (frameSeconds, secondsPlayed)` after the block that completes each frame. The
    signal goes to every channel of the processor's main bus. */
template <typename Frame>
void playWithFrames (juce::AudioProcessor& processor, const std::vector<float>& signal, int blockSize, Frame&& frame,
                     double sampleRate = 48000.0, double frameSeconds = 1.0 / 30.0)
{
    const auto channels = processor.getTotalNumInputChannels();
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (1, channels), blockSize);
    juce::MidiBuffer midi;
    double nextFrame = frameSeconds;
    for (size_t start = 0; start < signal.size(); start += (size_t) blockSize)
    {
        const auto n = (int) juce::jmin<size_t> ((size_t) blockSize, signal.size() - start);
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, signal.data() + start, n);
        processor.processBlock (buffer, midi);
        const auto played = (double) (start + (size_t) n) / sampleRate;
        while (played >= nextFrame)
        {
            frame ((float) frameSeconds, played);
            nextFrame += frameSeconds;
        }
    }
}
/** The mean of `read()` over the frames after `fromSeconds`, `frame (dt)` (the editor's frame)
    run at every frame. */
template <typename Frame, typename Read>
double meanFrameReading (juce::AudioProcessor& processor, const std::vector<float>& signal, int blockSize, Frame&& frame,
                         Read&& read, double fromSeconds = 1.0)
{
    double sum = 0.0;
    int frames = 0;
    playWithFrames (processor, signal, blockSize, [&] (float dt, double played) {
        frame (dt);
        if (played > fromSeconds)
        {
            sum += (double) read();
            ++frames;
        }
    });
    return frames > 0 ? sum / frames : 0.0;
}
/** A meter's mean reading, `measure (mode, blockSize)`, is the same within `toleranceDb` at 32, 64
    and 4096 samples a block as at 512, for every mode given; the readings are printed. */
template <typename Measure>
void expectSameReadingAtEveryBlockSize (Measure&& measure, std::initializer_list<int> modes, double toleranceDb = 0.3)
{
    for (const int mode : modes)
    {
        const double reference = measure (mode, 512);
        for (const int blockSize : { 32, 64, 4096 })
        {
            const double r = measure (mode, blockSize);
            std::printf ("meter mode %d, %4d-sample blocks: %.2f (512: %.2f)\n", mode, blockSize, r, reference);
            EXPECT_NEAR (r, reference, toleranceDb) << "mode " << mode << ", " << blockSize << "-sample blocks";
        }
    }
}
} // namespace qmtest

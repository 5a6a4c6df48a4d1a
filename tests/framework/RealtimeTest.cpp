/*
 * Checks that a guard counts heap and lock activity while it is alive, then uses it to show that
 * stereo block processing causes no hits.
 */
#include "tests/skeleton/SkeletonAudioProcessor.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace
{
// The guard itself must see what it is meant to catch.
TEST (RealtimeGuard, CountsAllocationsFreesAndLocks)
{
    std::mutex mutex;
    qmtest::RealtimeGuard guard;
    {
        // The inner scope ends before the counts are read, so the vector's free is already among
        // them.
        std::vector<int> v (100);
        const std::lock_guard<std::mutex> lock (mutex);
    }
    EXPECT_GE (guard.allocations(), 1);
    EXPECT_GE (guard.frees(), 1);
    EXPECT_GE (guard.locks(), 1);
}

TEST (RealtimeGuard, SkeletonBlockProcessingNeitherAllocatesNorLocks)
{
    SkeletonAudioProcessor processor (qmfx::ChannelLayout::stereo);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();

    auto* gain = processor.getParameters().getParameter ("gain");
    gain->setValueNotifyingHost (0.7f);

    // The guard starts after preparation and the parameter change, so that nothing those steps do
    // is counted.
    qmtest::RealtimeGuard guard;
    for (int i = 0; i < 8; ++i)
        processor.processBlock (buffer, midi);
    EXPECT_EQ (guard.hits(), 0);
}
} // namespace

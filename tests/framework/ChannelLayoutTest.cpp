#include "framework/ChannelLayout.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioProcessor::BusesLayout buses (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout layout;
    if (! in.isDisabled())
        layout.inputBuses.add (in);
    if (! out.isDisabled())
        layout.outputBuses.add (out);
    return layout;
}
} // namespace

// A build takes exactly its own channel sets on the main buses.
TEST (ChannelLayout, LayoutSupportedOnlyForTheBuildsOwnSets)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        qmfx::ChannelLayout layout;
        Set in, out;
        bool supported;
    };
    const Case cases[] {
        { qmfx::ChannelLayout::stereo, Set::stereo(), Set::stereo(), true },
        { qmfx::ChannelLayout::stereo, Set::mono(), Set::mono(), false },
        { qmfx::ChannelLayout::stereo, Set::mono(), Set::stereo(), false },
        { qmfx::ChannelLayout::stereo, Set::disabled(), Set::stereo(), false },
        { qmfx::ChannelLayout::mono, Set::mono(), Set::mono(), true },
        { qmfx::ChannelLayout::mono, Set::stereo(), Set::stereo(), false },
        { qmfx::ChannelLayout::mono, Set::mono(), Set::disabled(), false },
        { qmfx::ChannelLayout::monoToStereo, Set::mono(), Set::stereo(), true },
        { qmfx::ChannelLayout::monoToStereo, Set::stereo(), Set::stereo(), false },
        { qmfx::ChannelLayout::stereo, Set::create5point1(), Set::create5point1(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qmfx::isLayoutOf (buses (c.in, c.out), c.layout), c.supported)
            << (int) c.layout << " " << c.in.getDescription() << " -> " << c.out.getDescription();
}

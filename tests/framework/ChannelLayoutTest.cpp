/*
 * Checks which channel sets a build accepts on its main buses and on a sidechain bus, by putting
 * tables of layouts through isLayoutOf and isLayoutWithSidechainOf. Both tests start from buses(),
 * which turns an input and an output set into a layout. The sidechain test then appends its set as
 * the next input bus, so the main input has to be added first.
 */
#include "framework/ChannelLayout.h"

#include <gtest/gtest.h>

namespace
{
// A disabled set adds no bus at all: buses (disabled, stereo) has an empty inputBuses and one
// output bus. Anything appended to inputBuses afterwards takes index 1 only if the main input was
// enabled.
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
    // Each layout has one accepted row; the others miss on the input, the output or both.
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

// A sidechain bus: disabled is always fine; enabled, either mono or stereo, or only the main set.
TEST (ChannelLayout, SidechainSetsAcceptedByEachRule)
{
    using Set = juce::AudioChannelSet;
    using Rule = qmfx::SidechainSets;
    struct Case
    {
        qmfx::ChannelLayout layout;
        Set sidechain;
        Rule rule;
        bool supported;
    };
    const Case cases[] {
        { qmfx::ChannelLayout::stereo, Set::disabled(), Rule::sameAsMain, true },
        { qmfx::ChannelLayout::stereo, Set::stereo(), Rule::sameAsMain, true },
        { qmfx::ChannelLayout::stereo, Set::mono(), Rule::sameAsMain, false },
        { qmfx::ChannelLayout::stereo, Set::mono(), Rule::monoOrStereo, true },
        { qmfx::ChannelLayout::mono, Set::stereo(), Rule::sameAsMain, false },
        { qmfx::ChannelLayout::mono, Set::stereo(), Rule::monoOrStereo, true },
        { qmfx::ChannelLayout::mono, Set::create5point1(), Rule::monoOrStereo, false },
        { qmfx::ChannelLayout::mono, Set::create5point1(), Rule::sameAsMain, false },
    };
    for (const auto& c : cases)
    {
        // One set serves as both input and output, so rows here must use a layout whose two sides
        // match, as stereo and mono do.
        const auto main = qmfx::channelSetOf (qmfx::numInputChannels (c.layout));
        auto layout = buses (main, main);
        // Added directly, not through buses(), so a disabled sidechain is still present as a bus.
        layout.inputBuses.add (c.sidechain);
        EXPECT_EQ (qmfx::isLayoutWithSidechainOf (layout, c.layout, c.rule), c.supported)
            << (int) c.layout << " " << c.sidechain.getDescription() << " " << (int) c.rule;
    }
    // A main layout that is not the build's is refused whatever the sidechain.
    auto wrong = buses (Set::mono(), Set::mono());
    // The sidechain and the rule are both the lenient choice here, which leaves the mono main pair
    // as the only ground for refusal.
    wrong.inputBuses.add (Set::disabled());
    EXPECT_FALSE (qmfx::isLayoutWithSidechainOf (wrong, qmfx::ChannelLayout::stereo, Rule::monoOrStereo));
}

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qmfx
{
/** The channel layout of one build of an effect; each module's own translation unit hands it to
    the effect's processor, so an effect's code is compiled once for all its builds. */
enum class ChannelLayout
{
    stereo,
    mono,
    monoToStereo
};

inline int numInputChannels (ChannelLayout layout) noexcept
{
    return layout == ChannelLayout::stereo ? 2 : 1;
}

inline int numOutputChannels (ChannelLayout layout) noexcept
{
    return layout == ChannelLayout::mono ? 1 : 2;
}
/** Mono for one channel, stereo for two. */
inline juce::AudioChannelSet channelSetOf (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

/** True when the main input and output of a proposed bus layout are exactly the build's: each
    build supports only the layout it was made with. */
inline bool isLayoutOf (const juce::AudioProcessor::BusesLayout& proposed, ChannelLayout layout)
{
    return proposed.getMainInputChannelSet() == channelSetOf (numInputChannels (layout))
           && proposed.getMainOutputChannelSet() == channelSetOf (numOutputChannels (layout));
}

/** Buses "Input" and "Output" of a build. AudioProcessor::BusesProperties is protected, so a
    processor names it: `juce::AudioProcessor (qmfx::busesFor<BusesProperties> (layout))`. */
template <typename BusesProperties>
BusesProperties busesFor (ChannelLayout layout)
{
    return BusesProperties()
        .withInput ("Input", channelSetOf (numInputChannels (layout)), true)
        .withOutput ("Output", channelSetOf (numOutputChannels (layout)), true);
}

/** The build's buses plus a second input "Sidechain" with the main input's channel set, off by
    default (hosts enable it to route a key signal). */
template <typename BusesProperties>
BusesProperties busesWithSidechain (ChannelLayout layout)
{
    return busesFor<BusesProperties> (layout).withInput ("Sidechain", channelSetOf (numInputChannels (layout)), false);
}

/** Which channel sets an enabled sidechain may have. */
enum class SidechainSets
{
    monoOrStereo, // either, whatever the build
    sameAsMain    // exactly the main input's set
};

/** True when the main buses are the build's and a second input bus, when present and enabled, has
    an accepted set. A disabled sidechain is always accepted. */
inline bool isLayoutWithSidechainOf (const juce::AudioProcessor::BusesLayout& proposed, ChannelLayout layout, SidechainSets sets)
{
    if (! isLayoutOf (proposed, layout))
        return false;
    if (proposed.inputBuses.size() < 2)
        return true;
    const auto& sidechain = proposed.inputBuses.getReference (1);
    if (sidechain.isDisabled())
        return true;
    if (sets == SidechainSets::sameAsMain)
        return sidechain == channelSetOf (numInputChannels (layout));
    return sidechain == juce::AudioChannelSet::mono() || sidechain == juce::AudioChannelSet::stereo();
}
} // namespace qmfx

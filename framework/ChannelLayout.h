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

} // namespace qmfx

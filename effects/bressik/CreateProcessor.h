#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace bressik
{
/** Entry of the delay's modules: a new BressikAudioProcessor for the build's layout. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace bressik

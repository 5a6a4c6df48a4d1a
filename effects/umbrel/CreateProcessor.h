#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace umbrel
{
/** Entry of the Umbrel VCA compressor's modules: a new UmbrelAudioProcessor for the build's layout
    (stereo or mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace umbrel

#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tavrik
{
/** Entry of the multiband compressor's modules: a new TavrikAudioProcessor for the build's
    layout (stereo or mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace tavrik

#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace sabrenne
{
/** Entry of the flanger's modules: a new SabrenneAudioProcessor for the build's layout (stereo,
    mono-in/stereo-out or mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace sabrenne

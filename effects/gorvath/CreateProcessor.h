#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace gorvath
{
/** Entry of the hum remover's modules: a new GorvathAudioProcessor for the build's layout (stereo
    or mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace gorvath

#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace harvine
{
/** Entry of the Harvine equalizer's modules: a new HarvineAudioProcessor for the build's layout
    (stereo or mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace harvine

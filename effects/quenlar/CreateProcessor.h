#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quenlar
{
/** Entry of the Quenlar equalizer's modules: a new QuenlarAudioProcessor for the build's layout
    (stereo or mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace quenlar

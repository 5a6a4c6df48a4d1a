#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace rusbane
{
/** Entry of the click remover's modules: a new RusbaneAudioProcessor for the build's layout
    (stereo or mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace rusbane

#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel
{
/** Entry of the crackle remover's modules: a new OstrelAudioProcessor for the build's layout. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace ostrel

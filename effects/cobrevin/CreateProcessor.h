#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace cobrevin
{
/** Entry of the imager's module: a new CobrevinAudioProcessor (stereo only). */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace cobrevin

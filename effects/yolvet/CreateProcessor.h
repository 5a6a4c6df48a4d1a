#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace yolvet
{
/** Entry of the de-esser's modules: a new YolvetAudioProcessor for the build's layout (stereo or
    mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace yolvet

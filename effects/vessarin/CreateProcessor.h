#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vessarin
{
/** Entry of the reverb's modules: a new VessarinAudioProcessor for the build's layout (stereo or
    mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace vessarin

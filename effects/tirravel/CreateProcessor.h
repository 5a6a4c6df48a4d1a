#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tirravel
{
/** Entry of the vocal compressor's modules: a new TirravelAudioProcessor for the build's layout
    (stereo or mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace tirravel

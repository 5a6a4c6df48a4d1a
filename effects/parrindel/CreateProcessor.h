#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace parrindel
{
/** Entry of the limiter's modules: a new ParrindelAudioProcessor for the build's layout (stereo
    or mono); the plug-in wrapper owns it. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace parrindel

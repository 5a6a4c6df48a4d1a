#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zendrak
{
/** Entry of the bass channel strip's modules (stereo, or mono in and stereo out). */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace zendrak

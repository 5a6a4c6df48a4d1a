#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace skeleton
{
/** Entry of the test-only skeleton module. */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace skeleton

#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace elkmoor
{
/** Entry of the breath remover's module (mono only). */
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout);
} // namespace elkmoor

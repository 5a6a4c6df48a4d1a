#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qmtest
{
/** The processor's host state, as a host would save it. */
inline juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** Hands a saved state back to the processor, as a host would. */
inline void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

/** XML text in JUCE's binary state wrapper; the text must parse. */
inline juce::MemoryBlock wrap (const juce::String& xmlText)
{
    const auto element = juce::parseXML (xmlText);
    jassert (element != nullptr);
    juce::MemoryBlock block;
    if (element != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*element, block);
    return block;
}
} // namespace qmtest

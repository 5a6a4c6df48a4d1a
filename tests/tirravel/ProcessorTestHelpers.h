#pragma once
// Shared helpers of the vocal compressor's processor, preset and editor tests.
#include "effects/tirravel/TirravelAudioProcessor.h"

#include <gtest/gtest.h>

namespace tirravel::test
{
using Layout = qmfx::ChannelLayout;

inline juce::RangedAudioParameter& param (TirravelAudioProcessor& p, const char* id)
{
    auto* parameter = p.getParameters().getParameter (id);
    EXPECT_NE (parameter, nullptr) << id;
    return *parameter;
}

inline float plain (TirravelAudioProcessor& p, const char* id) { return p.getParameters().getRawParameterValue (id)->load(); }

inline void setPlain (TirravelAudioProcessor& p, const char* id, float v)
{
    auto& parameter = param (p, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (v));
}

inline std::unique_ptr<juce::XmlElement> stateXml (TirravelAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline void restoreXml (TirravelAudioProcessor& p, const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace tirravel::test

/*
 * Makes a fresh bypass parameter on each call, with version hint 1; the caller owns it.
 */
#include "framework/PresetHost.h"

namespace qmfx
{
std::unique_ptr<juce::AudioParameterBool> createBypassParameter()
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass",
                                                       false);
}
} // namespace qmfx

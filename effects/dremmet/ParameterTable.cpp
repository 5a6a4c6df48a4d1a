#include "effects/dremmet/ParameterTable.h"

namespace dremmet
{
juce::String bandParamId (int band, const juce::String& field)
{
    return "band" + juce::String (band) + "_" + field;
}

juce::String paramIdForIndex (int index)
{
    if (index >= 0 && index < firstBandIndex)
        return globalIds[(size_t) index];
    if (index >= firstBandIndex && index < powerIndex)
    {
        const int offset = index - firstBandIndex;
        return bandParamId (offset / numBandFields + 1, bandFieldIds[(size_t) (offset % numBandFields)]);
    }
    return index == powerIndex ? "power" : juce::String();
}

juce::StringArray allParameterIds()
{
    juce::StringArray ids;
    for (int i = 0; i < numParameters; ++i)
        ids.add (paramIdForIndex (i));
    return ids;
}
} // namespace dremmet

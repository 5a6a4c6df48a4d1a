/*
 * Builds parameter ids as strings, either from a band number and field or from a table index, and
 * collects the full list in index order.
 */
#include "effects/dremmet/ParameterTable.h"

namespace dremmet
{
juce::String bandParamId (int band, const juce::String& field)
{
    return "band" + juce::String (band) + "_" + field;
}

juce::String paramIdForIndex (int index)
{
    return index >= 0 && index < numParameters ? juce::String (parameterTable[(size_t) index].id) : juce::String();
}

juce::StringArray allParameterIds()
{
    juce::StringArray ids;
    for (int i = 0; i < numParameters; ++i)
        ids.add (paramIdForIndex (i));
    return ids;
}
} // namespace dremmet

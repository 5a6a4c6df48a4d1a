/*
 * Joins id parts into parameter ids and answers lookups by index, bounds-checked so that a stray
 * index never reads outside the table.
 */
#include "effects/kolvane/ParameterTable.h"

namespace kolvane
{
juce::String filterParamId (const juce::String& filter, const juce::String& field)
{
    return filter + "_" + field;
}

juce::String bandParamId (int band, const juce::String& field)
{
    return "band" + juce::String (band) + "_" + field;
}

juce::String paramIdForIndex (int index)
{
    return index >= 0 && index < numParameters ? juce::String (parameterTable[(size_t) index].id) : juce::String();
}

juce::String paramNameForIndex (int index)
{
    return index >= 0 && index < numParameters ? juce::String (parameterTable[(size_t) index].name) : juce::String();
}

float defaultValueForIndex (int index)
{
    // The 0 for a bad index is also many rows' real default, so it signals nothing.
    return index >= 0 && index < numParameters ? parameterTable[(size_t) index].defaultValue : 0.0f;
}
} // namespace kolvane

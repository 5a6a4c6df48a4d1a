#include "effects/kolvane/ParameterTable.h"

namespace kolvane
{
namespace
{
const std::array<const char*, numFilterFields> filterFieldNames { "On", "Slope", "Freq", "Solo" };
const std::array<const char*, numBandFields> bandFieldNames { "On",     "Type",      "Freq",      "Q",
                                                              "Gain",   "Range",     "Threshold", "Attack",
                                                              "Release", "SC Source", "SC Mode",   "Solo" };
const std::array<const char*, 4> globalIds { "release_mode", "output_gain", "mix", "power" };
const std::array<const char*, 4> globalNames { "Release Mode", "Output Gain", "Mix", "Power" };

/** Where an index lies: a filter (0 hpf, 1 lpf) or band (1..6) and its field; -1 outside. */
struct Slot
{
    enum Kind
    {
        none,
        filter,
        band,
        global,
        filterMode,
        bandMode
    } kind = none;
    int owner = 0;
    int field = 0;
};

Slot slotOf (int index)
{
    if (index < 0 || index >= numParameters)
        return {};
    if (index < firstBandIndex)
        return { Slot::filter, index / numFilterFields, index % numFilterFields };
    if (index < releaseModeIndex)
        return { Slot::band, (index - firstBandIndex) / bandStride + 1, (index - firstBandIndex) % bandStride };
    if (index < hpfModeIndex)
        return { Slot::global, 0, index - releaseModeIndex };
    if (index <= lpfModeIndex)
        return { Slot::filterMode, index - hpfModeIndex, 0 };
    return { Slot::bandMode, index - lpfModeIndex, 0 };
}

const char* filterWord (int filter) { return filter == 0 ? "hpf" : "lpf"; }
} // namespace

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
    const auto s = slotOf (index);
    switch (s.kind)
    {
        case Slot::filter: return filterParamId (filterWord (s.owner), filterFieldIds[(size_t) s.field]);
        case Slot::band: return bandParamId (s.owner, bandFieldIds[(size_t) s.field]);
        case Slot::global: return globalIds[(size_t) s.field];
        case Slot::filterMode: return filterParamId (filterWord (s.owner), "mode");
        case Slot::bandMode: return bandParamId (s.owner, "mode");
        case Slot::none: break;
    }
    return {};
}

juce::String paramNameForIndex (int index)
{
    const auto s = slotOf (index);
    const auto filterName = [] (int filter) { return juce::String (filterWord (filter)).toUpperCase() + " "; };
    switch (s.kind)
    {
        case Slot::filter: return filterName (s.owner) + filterFieldNames[(size_t) s.field];
        case Slot::band: return "Band " + juce::String (s.owner) + " " + bandFieldNames[(size_t) s.field];
        case Slot::global: return globalNames[(size_t) s.field];
        case Slot::filterMode: return filterName (s.owner) + "Mode";
        case Slot::bandMode: return "Band " + juce::String (s.owner) + " Mode";
        case Slot::none: break;
    }
    return {};
}

float defaultValueForIndex (int index)
{
    const auto s = slotOf (index);
    switch (s.kind)
    {
        case Slot::filter:
            switch (s.field)
            {
                case filterSlope: return 1.0f;
                case filterFreq: return s.owner == 0 ? hpfDefaultFrequency : lpfDefaultFrequency;
                default: return 0.0f;
            }
        case Slot::band:
            switch (s.field)
            {
                case bandOn: return 1.0f;
                case bandType: return 1.0f;
                case bandFreq: return bandDefaultFrequencies[(size_t) s.owner - 1];
                case bandQ: return 1.0f;
                case bandAttack: return 16.0f;
                case bandRelease: return 160.0f;
                default: return 0.0f;
            }
        case Slot::global: return index == mixIndex ? 100.0f : (index == powerIndex ? 1.0f : 0.0f);
        case Slot::filterMode:
        case Slot::bandMode:
        case Slot::none: break;
    }
    return 0.0f;
}
} // namespace kolvane

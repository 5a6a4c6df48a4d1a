/*
 * Treats factory indices and user names as one run of positions and wraps a step around it.
 */
#include "framework/ui/PresetRing.h"

namespace qmfx::ui
{
PresetRingTarget presetRingStep (int numFactoryPresets, int currentFactoryIndex, bool userPresetActive,
                                 const juce::String& currentName, const juce::StringArray& userNames,
                                 int delta)
{
    // At least 1, so the modulo below never divides by zero.
    const int factory = juce::jmax (1, numFactoryPresets);
    const int ring = factory + userNames.size();

    int position = currentFactoryIndex;
    if (userPresetActive)
    {
        const int listed = userNames.indexOf (currentName, false);
        if (listed >= 0)
            position = factory + listed;
    }

    // Wrap in both directions, also for a stale index outside the ring.
    const int next = ((position + delta) % ring + ring) % ring;
    // With 3 factory and 2 user presets, -1 from position 0 wraps to 4, which is userNames[1].
    if (next < factory)
        return { true, next, {} };
    return { false, -1, userNames[next - factory] };
}
} // namespace qmfx::ui

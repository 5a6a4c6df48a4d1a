/*
 * Holds the breath remover's factory presets and converts settings to and from XML. The field list
 * drives the comparison, while presetFromXml and presetToXml name each field themselves, so a new
 * setting has to be added in all three places. Power appears in none of them: a preset neither
 * stores nor compares it.
 */
#include "effects/elkmoor/Presets.h"

#include "effects/elkmoor/ParameterText.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace elkmoor
{
const std::array<FactoryPreset, 9>& factoryPresets()
{
    // The values stand in the order energy, breath, reduction, fade out, fade in, monitor, room
    // tone. "Rap - Tight" thus fades out in 3 ms and in over 5 ms. The first five of "Default"
    // equal the table's defaults.
    static const std::array<FactoryPreset, 9> presets { {
        { "Default", { -30.0f, 50.0f, -80.0f, 5.0f, 5.0f, 0, false } },
        { "Lead Vocal - Remove", { -30.0f, 45.0f, -80.0f, 5.0f, 10.0f, 0, false } },
        { "Lead Vocal - Soften", { -30.0f, 50.0f, -20.0f, 10.0f, 15.0f, 0, false } },
        { "Lead Vocal - Natural", { -32.0f, 55.0f, -12.0f, 15.0f, 25.0f, 0, true } },
        { "Rap - Tight", { -28.0f, 50.0f, -80.0f, 3.0f, 5.0f, 0, false } },
        { "Spoken Word - Clean", { -24.0f, 50.0f, -30.0f, 5.0f, 10.0f, 0, true } },
        { "Podcast - Soften", { -22.0f, 50.0f, -15.0f, 10.0f, 20.0f, 0, true } },
        { "Loud Breaths", { -20.0f, 55.0f, -80.0f, 5.0f, 10.0f, 0, false } },
        { "Listen To Breaths", { -30.0f, 50.0f, -80.0f, 5.0f, 5.0f, 1, false } },
    } };
    return presets;
}

qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Elkmoor", "ElkmoorPreset");
    return store;
}

namespace
{
using qmfx::presetField;
using S = PresetSettings;

// Far below the parameters' smallest step of 0.1, so neighbouring settings stay distinct, while
// -30.004 still counts as -30.
constexpr float floatTolerance = 0.005f;

constexpr qmfx::PresetField<PresetSettings> fields[] {
    presetField<&S::energy> (parameterTable[energyIndex].id, floatTolerance),
    presetField<&S::breath> (parameterTable[breathIndex].id, floatTolerance),
    presetField<&S::reduction> (parameterTable[reductionIndex].id, floatTolerance),
    presetField<&S::fadeOut> (parameterTable[fadeOutIndex].id, floatTolerance),
    presetField<&S::fadeIn> (parameterTable[fadeInIndex].id, floatTolerance),
    presetField<&S::monitor> (parameterTable[monitorIndex].id),
    presetField<&S::roomTone> (parameterTable[roomToneIndex].id),
};
} // namespace

qmfx::PresetFieldList<PresetSettings> presetFields() noexcept { return qmfx::fieldList (fields); }

bool withinTolerance (float a, float b) noexcept
{
    return std::abs (a - b) <= floatTolerance;
}

bool settingsEqual (const PresetSettings& a, const PresetSettings& b) noexcept
{
    return qmfx::presetFieldsEqual (presetFields(), a, b);
}

PresetSettings presetFromXml (const juce::XmlElement& element)
{
    PresetSettings s;
    const auto number = [&element] (size_t index) {
        const auto& p = parameterTable[index];
        // A missing attribute takes the table's default, unlike an unreadable one, which goes
        // through the reader below.
        if (! element.hasAttribute (p.id))
            return p.defaultValue;
        // The lenient reader: text that is no number reads as 0, then everything is clamped.
        const double v = element.getDoubleAttribute (p.id, 0.0);
        // Infinity and NaN are replaced by 0 before the clamp. The result then depends on the
        // range: an unreadable fade becomes 0.1 ms, an unreadable reduction 0 dB, and an energy of
        // -100 becomes -64.
        return (float) juce::jlimit ((double) p.minimum, (double) p.maximum, std::isfinite (v) ? v : 0.0);
    };
    s.energy = number (energyIndex);
    s.breath = number (breathIndex);
    s.reduction = number (reductionIndex);
    s.fadeOut = number (fadeOutIndex);
    s.fadeIn = number (fadeInIndex);
    // Read with the same reader as typed text, so the mode's word and its digit both work. A
    // missing or unknown mode gives 0, the voice.
    s.monitor = element.hasAttribute ("monitor") ? parseMonitorText (element.getStringAttribute ("monitor"), 0) : 0;
    s.roomTone = qmfx::flagAttribute (element, "roomTone");
    return s;
}

void presetToXml (juce::XmlElement& element, const PresetSettings& s)
{
    qmfx::setFloatAttribute (element, parameterTable[energyIndex].id, s.energy);
    qmfx::setFloatAttribute (element, parameterTable[breathIndex].id, s.breath);
    qmfx::setFloatAttribute (element, parameterTable[reductionIndex].id, s.reduction);
    qmfx::setFloatAttribute (element, parameterTable[fadeOutIndex].id, s.fadeOut);
    qmfx::setFloatAttribute (element, parameterTable[fadeInIndex].id, s.fadeIn);
    // Stored as the word, not the index, which parseMonitorText turns back into the index on
    // loading.
    element.setAttribute ("monitor", monitorModeText (s.monitor));
    element.setAttribute ("roomTone", s.roomTone ? "1" : "0");
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& settings)
{
    // Each call makes a new element, which the caller owns.
    auto element = presetStore().makePresetRoot (1);
    presetToXml (*element, settings);
    return element;
}
} // namespace elkmoor

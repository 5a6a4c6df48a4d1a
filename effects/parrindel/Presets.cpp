/*
 * Holds the limiter's preset data and its XML form. Host state and user preset files both pass
 * through readFrom and writeTo, so the two must agree on attribute names, and renaming one makes
 * existing files read as defaults. makePresetFile adds the version and name around the values, and
 * the product's store does the reading and writing of files.
 */
#include "effects/parrindel/Presets.h"
#include "framework/PlainValues.h"

#include "effects/parrindel/Parameters.h"
#include "framework/PresetFiles.h"

#include <cmath>

namespace parrindel
{
namespace
{
constexpr int presetFileVersion = 1;

float clampedAttribute (const juce::XmlElement& e, const char* name, float absent, float lo, float hi)
{
    if (! e.hasAttribute (name))
        return absent;
    const double v = e.getDoubleAttribute (name);
    // The finite test is needed because NaN passes through a clamp unchanged. An infinite value
    // also becomes the default, not the nearest limit.
    return (float) juce::jlimit ((double) lo, (double) hi, std::isfinite (v) ? v : (double) absent);
}
} // namespace

void PresetValues::readFrom (const juce::XmlElement& e)
{
    threshold = clampedAttribute (e, "threshold", 0.0f, -30.0f, 0.0f);
    ceiling = clampedAttribute (e, "ceiling", 0.0f, -30.0f, 0.0f);
    release = clampedAttribute (e, "release", 1.0f, 0.01f, 1000.0f);
    // The condition covers both tests together. Other spellings such as "on" or "1" read as off.
    autoRelease = ! e.hasAttribute ("autoRelease") || e.getStringAttribute ("autoRelease") == "On" ? 1 : 0;
}

void PresetValues::writeTo (juce::XmlElement& e) const
{
    qmfx::setFloatAttribute (e, "threshold", threshold);
    qmfx::setFloatAttribute (e, "ceiling", ceiling);
    qmfx::setFloatAttribute (e, "release", release);
    e.setAttribute ("autoRelease", autoRelease != 0 ? "On" : "Off");
}

bool PresetValues::matches (const PresetValues& other) const
{
    // The floor keeps the logarithm defined at zero or below. A tolerance of 0.002 decades is
    // about 0.46 percent, so it suits 0.01 ms as well as 1000 ms.
    const auto logOf = [] (float ms) { return std::log10 (std::max (0.001f, ms)); };
    // 0.05 dB is half a parameter step, so a level moved by one step of 0.1 no longer matches.
    return std::abs (threshold - other.threshold) <= 0.05f && std::abs (ceiling - other.ceiling) <= 0.05f
           && std::abs (logOf (release) - logOf (other.release)) <= 0.002f && (autoRelease != 0) == (other.autoRelease != 0);
}

const std::array<FactoryPreset, numFactoryPresets>& factoryPresets()
{
    // Values are threshold, ceiling, release and auto release. The limiter raises the signal by
    // the negated threshold, then scales by the ceiling, so equal levels such as -4.2 and -4.2
    // cancel out below the threshold and only peaks are reduced.
    static const std::array<FactoryPreset, numFactoryPresets> presets { {
        { "Default", { 0.0f, 0.0f, 1.0f, 1 } },
        { "Master - Streaming Safe", { 0.0f, -1.0f, 100.0f, 1 } },
        { "Master - Transparent Lift", { -4.6f, -1.0f, 100.0f, 1 } },
        { "Master - Modern Loud", { -6.2f, -1.0f, 100.0f, 1 } },
        { "Master - Hot", { -8.0f, -1.0f, 100.0f, 1 } },
        { "Master - CD Ceiling", { -5.1f, -0.3f, 100.0f, 1 } },
        { "Mix Bus - Catch Peaks", { -4.2f, -4.2f, 100.0f, 1 } },
        { "Stem - Print Safe", { -3.7f, -3.7f, 100.0f, 1 } },
        { "Drum Bus - Peak Tamer", { -4.9f, -4.9f, 50.0f, 0 } },
        { "Drum Bus - Smash", { -10.3f, -6.0f, 30.0f, 0 } },
        { "Bass - Level Lock", { -6.9f, -6.9f, 100.0f, 1 } },
        { "Vocal - Peak Catcher", { -5.9f, -5.9f, 100.0f, 1 } },
        { "Voice Over - Broadcast", { -8.0f, -3.0f, 100.0f, 1 } },
        { "Podcast - Loud And Even", { -9.4f, -1.0f, 100.0f, 1 } },
        { "Vintage - Pump", { -7.1f, -4.0f, 250.0f, 0 } },
        { "Clip Guard - Fast", { -4.8f, -4.8f, 5.0f, 0 } },
    } };
    return presets;
}

namespace
{
using qmfx::presetField;
using V = PresetValues;

// These are parameter ids, separate from the XML attribute names: "auto_release" here,
// "autoRelease" in a file.
constexpr qmfx::PresetField<PresetValues> fields[] {
    presetField<&V::threshold> (parameterTable[thresholdSlot].id),
    presetField<&V::ceiling> (parameterTable[ceilingSlot].id),
    presetField<&V::release> (parameterTable[releaseSlot].id),
    presetField<&V::autoRelease> (parameterTable[autoReleaseSlot].id),
};
} // namespace

qmfx::PresetFieldList<PresetValues> presetFields() noexcept { return qmfx::fieldList (fields); }

qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Parrindel", "ParrindelPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetFile (const juce::String& name, const PresetValues& values)
{
    // The tag comes from the store, so the written root cannot differ from the store's own.
    auto e = std::make_unique<juce::XmlElement> (presetStore().getRootTag());
    e->setAttribute ("version", presetFileVersion);
    e->setAttribute ("name", qmfx::PresetStore::sanitiseName (name));
    values.writeTo (*e);
    return e;
}

bool writePresetFile (const juce::String& name, const PresetValues& values)
{
    // Tested here because makePresetFile accepts an empty name.
    if (qmfx::PresetStore::sanitiseName (name).isEmpty())
        return false;
    return presetStore().writeUserPreset (name, *makePresetFile (name, values));
}

bool loadPresetFile (const juce::String& name, PresetValues& values)
{
    // readFrom sets all four values, so attributes missing from the file give defaults, not
    // leftovers of the previous preset.
    return qmfx::loadPresetFile (presetStore(), name, values,
                                 [] (const juce::XmlElement& element, PresetValues& v) { v.readFrom (element); });
}
} // namespace parrindel

/*
 * Converts preset settings to and from XML and saves or loads user presets through one shared
 * store. Saving writes the globals, the band children and an optional copy of the noise profile
 * into the root. Loading runs the same block through readSettings, which starts from default
 * values so that an incomplete file still gives a full record. The profile element is only copied
 * here, not interpreted. Choices are stored as the parameters' display words, so renaming a word
 * in Parameters.cpp also affects saved presets.
 */
#include "effects/dremmet/PresetFiles.h"

#include "effects/dremmet/Parameters.h"
#include "framework/NamedPresetFile.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace dremmet
{
namespace
{
constexpr const char* bandTag = "Band";
constexpr const char* profileTag = "Profile";

const char* flag (bool on) { return on ? "1" : "0"; }

// An absent attribute gives the default, and a present one counts as on for any integer other than
// zero, which covers the "1" and "0" that flag writes.
bool switchAttribute (const juce::XmlElement& e, const char* key, bool defaultValue)
{
    return e.hasAttribute (key) ? qmfx::readIntegerText (e.getStringAttribute (key)) != 0 : defaultValue;
}

// The default index is also the parser's fallback, so an absent attribute and an unknown word end
// in the same result.
template <typename Parser>
int wordAttribute (const juce::XmlElement& e, const char* key, int defaultIndex, Parser&& parse)
{
    return e.hasAttribute (key) ? parse (e.getStringAttribute (key), defaultIndex) : defaultIndex;
}
} // namespace

qmfx::PresetStore& presetStore()
{
    // A function-local static is built on the first call, and the language makes that construction
    // thread-safe.
    static qmfx::PresetStore store ("Dremmet", "DremmetPreset");
    return store;
}

void writeSettings (juce::XmlElement& e, const PresetSettings& s)
{
    qmfx::setFloatAttribute (e, "threshold", s.threshold);
    qmfx::setFloatAttribute (e, "reduction", s.reduction);
    qmfx::setFloatAttribute (e, "attack", s.attack);
    qmfx::setFloatAttribute (e, "release", s.release);
    qmfx::setFloatAttribute (e, "transients", s.transients);
    qmfx::setFloatAttribute (e, "knee", s.knee);
    e.setAttribute ("optimize", optimizeText (s.optimize));
    e.setAttribute ("adaptive", flag (s.adaptive));
    for (int b = 1; b <= numBands; ++b)
    {
        // The file counts bands from 1 and the array from 0, so the child with index 1 holds
        // bands[0].
        const auto& band = s.bands[(size_t) b - 1];
        auto* child = e.createNewChildElement (bandTag);
        child->setAttribute ("index", b);
        child->setAttribute ("on", flag (band.on));
        child->setAttribute ("type", bandTypeText (band.type));
        qmfx::setFloatAttribute (*child, "freq", band.freq);
        qmfx::setFloatAttribute (*child, "gain", band.gain);
        qmfx::setFloatAttribute (*child, "q", band.q);
    }
}

void readSettings (const juce::XmlElement& e, PresetSettings& s)
{
    const PresetSettings d;
    // Overwrites the caller's whole record first, so a band with no child in the file ends at its
    // default instead of keeping an earlier preset's values.
    s = d;
    s.threshold = qmfx::floatAttribute (e, "threshold", d.threshold, thresholdMin, thresholdMax);
    s.reduction = qmfx::floatAttribute (e, "reduction", d.reduction, 0.0f, reductionMax);
    s.attack = qmfx::floatAttribute (e, "attack", d.attack, attackMin, attackMax);
    s.release = qmfx::floatAttribute (e, "release", d.release, releaseMin, releaseMax);
    s.transients = qmfx::floatAttribute (e, "transients", d.transients, 0.0f, transientsMax);
    s.knee = qmfx::floatAttribute (e, "knee", d.knee, 0.0f, kneeMax);
    s.optimize = wordAttribute (e, "optimize", optimizeDefault, parseOptimizeText);
    s.adaptive = switchAttribute (e, "adaptive", d.adaptive);

    for (const auto* child : e.getChildWithTagNameIterator (bandTag))
    {
        if (! child->hasAttribute ("index"))
            continue;
        const int index = qmfx::readIntegerText (child->getStringAttribute ("index"));
        // Guards the array access below: with five bands, 0 and 6 are both skipped and the rest of
        // the block is still read.
        if (index < 1 || index > numBands)
            continue;
        // Gaps are filled from the defaults and not from s. When two children name the same band,
        // the later one replaces it completely, including the attributes it lacks.
        const auto& defaults = d.bands[(size_t) index - 1];
        auto& band = s.bands[(size_t) index - 1];
        band.on = switchAttribute (*child, "on", defaults.on);
        band.type = wordAttribute (*child, "type", defaults.type, parseBandTypeText);
        // Rounds to whole hertz before clamping, as the typed-text reader does, so 1702.4 loads as
        // 1702 and the result cannot leave the limits.
        band.freq = juce::jlimit (freqMin, freqMax, std::round (qmfx::floatAttribute (*child, "freq", defaults.freq)));
        band.gain = qmfx::floatAttribute (*child, "gain", defaults.gain, gainMin, gainMax);
        band.q = qmfx::floatAttribute (*child, "q", defaults.q, qMin, qMax);
    }
}

PresetSettings readSettings (const juce::XmlElement& element)
{
    PresetSettings s;
    readSettings (element, s);
    return s;
}

bool saveUserPresetFile (const juce::String& name, const PresetSettings& settings, const juce::XmlElement* profile)
{
    return qmfx::saveNamedPresetFile (presetStore(), name,
                                      [&] (juce::XmlElement& root)
                                      {
                                          writeSettings (root, settings);
                                          // The root takes ownership of the child it is given, so
                                          // it gets its own copy and the caller's element stays
                                          // untouched.
                                          if (profile != nullptr)
                                              root.addChildElement (new juce::XmlElement (*profile));
                                      });
}

bool loadUserPresetFile (const juce::String& name, PresetSettings& settings, std::unique_ptr<juce::XmlElement>& profile)
{
    const auto root = presetStore().readUserPreset (name);
    // Returns before either output is written, so a failed load leaves the current settings and
    // profile in place.
    if (root == nullptr)
        return false;
    readSettings (*root, settings);
    const auto* found = root->getChildByName (profileTag);
    // The found element belongs to root and dies with it, hence the copy. A preset without a
    // profile clears the caller's pointer, so an older profile cannot linger.
    profile = found != nullptr ? std::make_unique<juce::XmlElement> (*found) : nullptr;
    return true;
}
} // namespace dremmet

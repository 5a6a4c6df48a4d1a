/*
 * Converts preset settings to XML and back, and decides whether two settings count as equal.
 * Writing stores switches as 1 or 0 and choices as the words the parameter texts show, which the
 * matching parsers read back. Reading starts from default settings and replaces what the element
 * supplies, clamping numbers on the way, so an incomplete element still gives numbers within their
 * ranges. Files and in-memory elements share one content writer and one store.
 */
#include "effects/kolvane/PresetFiles.h"

#include "effects/kolvane/Parameters.h"
#include "framework/NamedPresetFile.h"
#include "framework/PlainValues.h"
#include "framework/ValueText.h"

#include <cmath>

namespace kolvane
{
namespace
{
const char* flag (bool on) { return on ? "1" : "0"; }

/** A number attribute: the default when it is missing, holds no number or is not finite (a NaN or
    an infinity would pass any clamp and leave the filters silent). */
float numberAttribute (const juce::XmlElement& e, const char* key, float defaultValue)
{
    if (! e.hasAttribute (key))
        return defaultValue;
    const auto text = e.getStringAttribute (key);
    double ignored = 0.0;
    // This only tests that a number is present; without it getDoubleValue would turn plain words
    // into 0 instead of the default.
    if (! qmfx::parseNumber (text, ignored))
        return defaultValue;
    const double v = text.getDoubleValue();
    return std::isfinite (v) ? (float) v : defaultValue;
}

float clampedAttribute (const juce::XmlElement& e, const char* key, float defaultValue, float min, float max)
{
    // The default passes through the clamp too, so the result is within the limits in either case.
    return juce::jlimit (min, max, numberAttribute (e, key, defaultValue));
}

bool switchAttribute (const juce::XmlElement& e, const char* key, bool defaultValue)
{
    // Any integer other than 0 counts as on, although the writer produces only 0 and 1.
    return e.hasAttribute (key) ? qmfx::readIntegerText (e.getStringAttribute (key)) != 0 : defaultValue;
}

/** A word attribute read by a choice parser, the default index when missing or unknown. */
template <typename Parser>
int wordAttribute (const juce::XmlElement& e, const char* key, int defaultIndex, Parser&& parse)
{
    return e.hasAttribute (key) ? parse (e.getStringAttribute (key), defaultIndex) : defaultIndex;
}

float frequencyAttribute (const juce::XmlElement& e, float defaultValue)
{
    // Stored values need not lie on the parameter's grid, so they are snapped after clamping:
    // 440.4 becomes 440.
    return (float) snapFrequency (clampedAttribute (e, "freq", defaultValue, 16.0f, 21000.0f));
}

void writeFilterSection (juce::XmlElement& e, const FilterRecord& f)
{
    e.setAttribute ("on", flag (f.on));
    e.setAttribute ("slope", slopeText (f.slope));
    qmfx::setFloatAttribute (e, "freq", f.freq);
    e.setAttribute ("solo", flag (f.solo));
    e.setAttribute ("mode", channelModeText (f.mode));
}

void readFilterSection (const juce::XmlElement& e, FilterRecord& f)
{
    // The incoming values serve as defaults for missing or unreadable attributes, so the caller
    // must pass a filled record.
    const FilterRecord d = f;
    f.on = switchAttribute (e, "on", d.on);
    f.slope = wordAttribute (e, "slope", d.slope, parseSlopeText);
    f.freq = frequencyAttribute (e, d.freq);
    f.solo = switchAttribute (e, "solo", d.solo);
    f.mode = wordAttribute (e, "mode", d.mode, parseChannelModeText);
}

// The index counts from 1. The channel mode is written in every case, as this function does not
// know whether the build is stereo.
void writeBand (juce::XmlElement& e, int index, const BandRecord& b)
{
    e.setAttribute ("index", index);
    e.setAttribute ("on", flag (b.on));
    e.setAttribute ("type", bandTypeText (b.type));
    qmfx::setFloatAttribute (e, "freq", b.freq);
    qmfx::setFloatAttribute (e, "q", b.q);
    qmfx::setFloatAttribute (e, "gain", b.gain);
    qmfx::setFloatAttribute (e, "range", b.range);
    qmfx::setFloatAttribute (e, "threshold", b.threshold);
    qmfx::setFloatAttribute (e, "attack", b.attack);
    qmfx::setFloatAttribute (e, "release", b.release);
    e.setAttribute ("scSource", sidechainSourceText (b.scSource ? 1 : 0));
    e.setAttribute ("scMode", sidechainModeText (b.scMode ? 1 : 0));
    e.setAttribute ("solo", flag (b.solo));
    e.setAttribute ("mode", channelModeText (b.mode));
}

void readBand (const juce::XmlElement& e, BandRecord& b)
{
    // As for a filter, the record must already hold the defaults on entry.
    const BandRecord d = b;
    b.on = switchAttribute (e, "on", d.on);
    b.type = wordAttribute (e, "type", d.type, parseBandTypeText);
    b.freq = frequencyAttribute (e, d.freq);
    b.q = (float) snapQ (clampedAttribute (e, "q", d.q, 0.4f, 60.0f));
    b.gain = clampedAttribute (e, "gain", d.gain, -18.0f, 18.0f);
    b.range = clampedAttribute (e, "range", d.range, -18.0f, 18.0f);
    b.threshold = clampedAttribute (e, "threshold", d.threshold, -60.0f, 0.0f);
    b.attack = clampedAttribute (e, "attack", d.attack, 0.5f, 500.0f);
    b.release = clampedAttribute (e, "release", d.release, 5.0f, 5000.0f);
    // The parser works with indices while the record holds a flag, hence the conversion to 1 or 0
    // and the comparison with 1.
    b.scSource = wordAttribute (e, "scSource", d.scSource ? 1 : 0, parseSidechainSourceText) == 1;
    b.scMode = wordAttribute (e, "scMode", d.scMode ? 1 : 0, parseSidechainModeText) == 1;
    b.solo = switchAttribute (e, "solo", d.solo);
    b.mode = wordAttribute (e, "mode", d.mode, parseChannelModeText);
}

bool near (float x, float y)
{
    return std::abs (x - y) <= 0.0005f * std::max (std::abs (x), std::abs (y)) + 0.005f;
}

// Fixed tolerance for the linear parameters. Callers pass half a step, 0.05 for the 0.1 dB grid
// and 0.5 for whole percents, so neighbouring steps still differ.
bool within (float x, float y, float tolerance)
{
    return std::abs (x - y) <= tolerance;
}

bool filtersEqual (const FilterRecord& a, const FilterRecord& b, bool stereo)
{
    // The mode counts only in stereo, because the mono layout has no parameter for it.
    return a.on == b.on && a.slope == b.slope && a.solo == b.solo && near (a.freq, b.freq) && (! stereo || a.mode == b.mode);
}

bool bandsEqual (const BandRecord& a, const BandRecord& b, bool stereo)
{
    return a.on == b.on && a.type == b.type && near (a.freq, b.freq) && near (a.q, b.q) && within (a.gain, b.gain, 0.05f)
           && within (a.range, b.range, 0.05f) && within (a.threshold, b.threshold, 0.05f) && near (a.attack, b.attack)
           && near (a.release, b.release) && a.scSource == b.scSource && a.scMode == b.scMode && a.solo == b.solo
           && (! stereo || a.mode == b.mode);
}
} // namespace

bool presetSettingsEqual (const PresetSettings& a, const PresetSettings& b, bool stereo)
{
    if (! filtersEqual (a.hpf, b.hpf, stereo) || ! filtersEqual (a.lpf, b.lpf, stereo))
        return false;
    if (a.releaseManual != b.releaseManual || ! within (a.output, b.output, 0.05f) || ! within (a.mix, b.mix, 0.5f))
        return false;
    for (size_t i = 0; i < a.bands.size(); ++i)
        if (! bandsEqual (a.bands[i], b.bands[i], stereo))
            return false;
    return true;
}

qmfx::PresetStore& presetStore()
{
    // Constructed on the first call and then shared by all callers; C++ makes this initialisation
    // happen once even when threads race.
    static qmfx::PresetStore store ("Kolvane", "KolvanePreset");
    return store;
}

void writePresetContent (juce::XmlElement& element, const PresetSettings& s)
{
    element.setAttribute ("releaseMode", releaseModeText (s.releaseManual ? 1 : 0));
    qmfx::setFloatAttribute (element, "output", s.output);
    qmfx::setFloatAttribute (element, "mix", s.mix);
    writeFilterSection (*element.createNewChildElement ("HPF"), s.hpf);
    writeFilterSection (*element.createNewChildElement ("LPF"), s.lpf);
    // The reader places a band by its index attribute and not by its position among the elements,
    // so the number written here must be the array position plus 1.
    for (size_t i = 0; i < s.bands.size(); ++i)
        writeBand (*element.createNewChildElement ("Band"), (int) i + 1, s.bands[i]);
}

void presetFromXml (const juce::XmlElement& element, PresetSettings& settings)
{
    // Everything is read into a fresh record, so a missing attribute gives the default and never
    // the caller's previous value.
    PresetSettings s;
    s.releaseManual = wordAttribute (element, "releaseMode", 0, parseReleaseModeText) == 1;
    s.output = clampedAttribute (element, "output", s.output, -18.0f, 18.0f);
    // Mix moves in whole percents, so a stored 49.6 becomes 50.
    s.mix = std::round (clampedAttribute (element, "mix", s.mix, 0.0f, 100.0f));
    if (const auto* hpf = element.getChildByName ("HPF"))
        readFilterSection (*hpf, s.hpf);
    if (const auto* lpf = element.getChildByName ("LPF"))
        readFilterSection (*lpf, s.lpf);
    for (const auto* band : element.getChildWithTagNameIterator ("Band"))
    {
        const int index = qmfx::readIntegerText (band->getStringAttribute ("index"));
        // A band numbered outside 1..6 is skipped, which also keeps the array access below in
        // bounds.
        if (index < 1 || index > numBands)
            continue;
        auto& record = s.bands[(size_t) index - 1];
        // Resetting to this band's defaults matters when an index occurs twice: the last element
        // wins as a whole, without attributes left over from the earlier one.
        record = PresetSettings::defaultBands()[(size_t) index - 1];
        readBand (*band, record);
    }
    settings = s;
}

PresetSettings readPresetContent (const juce::XmlElement& element)
{
    PresetSettings s;
    presetFromXml (element, s);
    return s;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& settings, const juce::String& name)
{
    // The settings are captured by reference, so the callback may be used only while this call
    // runs.
    return qmfx::namedPresetElement (presetStore(), name, [&settings] (juce::XmlElement& e) { writePresetContent (e, settings); });
}

// Uses the same content writer as makePresetElement, so a setting added to writePresetContent
// reaches both.
bool writePresetFile (const juce::String& name, const PresetSettings& settings)
{
    return qmfx::saveNamedPresetFile (presetStore(), name, [&settings] (juce::XmlElement& e) { writePresetContent (e, settings); });
}
} // namespace kolvane

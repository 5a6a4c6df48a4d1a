/*
 * Looks up stored presets in the pack's meta tree and either compares settings with them or turns
 * them into settings and whole designs. An unknown key gives a void preset: the comparison then
 * fails, and conversions use fallback values. A design is built from the preset's settings first,
 * then its early part and its tail, and its decay is shaped at the end.
 */
#include "effects/vessarin/dsp/ReferencePresets.h"

#include "effects/vessarin/dsp/DesignFromSettings.h"
#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/MetaAccess.h"

#include <algorithm>

namespace vessarin::dsp
{
namespace
{
juce::var presetObject (const std::string& key, const DataPack& pack)
{
    return metaMember (metaMember (pack.meta, "presets"), key);
}

double number (const juce::var& preset, const char* member, double fallback = 0.0)
{
    return metaNumber (metaMember (preset, member), fallback);
}

// An unknown key gives the number of keys, one past the last index, which clampedTypeKey maps to
// the last key.
int32_t typeIndexOf (const std::string& typeKey)
{
    const auto& keys = typeKeys();
    return (int32_t) (std::find (keys.begin(), keys.end(), typeKey) - keys.begin());
}

// A type out of range takes the nearest key, so -1 reads as the first. The key list must not be
// empty, or the upper bound would fall below the lower one.
const std::string& clampedTypeKey (int32_t type)
{
    const auto& keys = typeKeys();
    return keys[(size_t) std::clamp (type, 0, (int32_t) keys.size() - 1)];
}
} // namespace

const std::vector<std::string>& referencePresetKeys()
{
    static const std::vector<std::string> keys { "aria26", "aria20", "aria11", "aria12", "aria07",
                                                 "aria79", "aria42", "aria51", "aria72", "six00",
                                                 "six32",  "six81",  "six37",  "six35",  "six60" };
    return keys;
}

bool matchesReferencePreset (const std::string& key, const ReverbSettings& s, const DataPack& pack, bool compareDecorrelation)
{
    const auto p = presetObject (key, pack);
    // Types are compared by key text, after the settings' index has been clamped.
    if (! p.isObject() || metaText (metaMember (p, "type")) != clampedTypeKey (s.type))
        return false;

    const auto headPreset = metaMember (p, "tail").hasProperty ("head");

    return nearlyEqual (s.size, number (p, "size"))
        && nearlyEqual (s.time, number (p, "time"))
        && (! compareDecorrelation || (int32_t) number (p, "decor") == s.decorrelation)
        && nearlyEqual (s.bassDecay, number (p, "lo_r"))
        && nearlyEqual (s.trebleDecay, number (p, "hi_r"))
        && nearlyEqual (s.bassFreq, number (p, "lo_f"))
        && nearlyEqual (s.trebleFreq, number (p, "hi_f"))
        && (headPreset || nearlyEqual (s.diffusion, number (p, "diffusion")));
}

ReverbSettings settingsFromPreset (const std::string& key, const DataPack& pack)
{
    const auto p = presetObject (key, pack);
    ReverbSettings s;
    s.type = typeIndexOf (metaText (metaMember (p, "type")));
    s.size = number (p, "size");
    s.time = number (p, "time");
    s.diffusion = number (p, "diffusion");
    s.decorrelation = (int32_t) number (p, "decor");
    s.bassDecay = number (p, "lo_r");
    s.trebleDecay = number (p, "hi_r");
    s.bassFreq = number (p, "lo_f");
    s.trebleFreq = number (p, "hi_f");
    // A missing "decay" becomes 3.5, the default that adds no extra decay, not the 0 used for most
    // missing numbers here.
    s.decay = number (p, "decay", 3.5);
    s.early = number (p, "er_db");
    s.tail = number (p, "mix_db");
    s.output = number (p, "gain_db");
    s.wetdry = number (p, "wetdry", 100.0);
    s.predelay = number (p, "predelay");
    s.lowEqFreq = number (p, "eq_lo_f");
    s.lowEqGain = number (p, "eq_lo_g");
    s.highEqFreq = number (p, "eq_hi_f");
    s.highEqGain = number (p, "eq_hi_g");
    return s;
}

juce::var referenceGatedTable (const DataPack& pack)
{
    return metaPath (pack.meta, { "decay", "Gated_tab", "0.31" });
}

void shapeReferenceDecay (Design& d, const DataPack& pack)
{
    if (d.typeName == "Gated")
    {
        // Held in a local so that the address passed on stays valid during the call. A void table
        // is passed as null, the same as for the other types.
        const auto table = referenceGatedTable (pack);
        d.shapeDecay (table.isVoid() ? nullptr : &table, pack);
    }
    else
    {
        d.shapeDecay (nullptr, pack);
    }
}

Design designFromPreset (const std::string& key, const DataPack& pack)
{
    const auto p = presetObject (key, pack);

    Design d;
    d.name = key;
    // Applied first, so the fields assigned below from the preset's own entries have the last
    // word.
    d.applySettings (settingsFromPreset (key, pack));
    d.feedbackK = number (p, "k_feed", 2.0);
    // The preset's own length wins, then the pack's default, then 0.2.
    d.erSeconds = metaNumber (metaMember (p, "er_secs"), metaNumber (metaMember (pack.meta, "er_secs_default"), 0.2));

    // Any text other than "none" and "reso", a missing one included, selects kind 2 with the set
    // named by "er".
    const auto erVariant = metaText (metaMember (p, "er_v"));
    if (erVariant == "none")
        d.erKind = 0;
    else if (erVariant == "reso")
        d.erKind = 1;
    else
    {
        d.erKind = 2;
        d.erSetName = metaText (metaMember (p, "er"));
    }
    d.erAtPreset = metaBool (metaMember (p, "er_at_preset"));

    // The echo flag is tested before "head", so a tail with both becomes an echo. A tail with
    // neither is read as a net itself.
    const auto tail = metaMember (p, "tail");
    if (metaBool (metaMember (tail, "echo")))
    {
        // Period and gain come from the entry shared by the whole pack, not from the preset.
        const auto pick = metaPath (pack.meta, { "echo", "pick" });
        d.tailKind = 1;
        d.echoPeriod = (int32_t) metaNumber (metaMember (pick, "P"));
        d.echoGainDb = metaNumber (metaMember (pick, "g_db"));
    }
    else if (tail.hasProperty ("head"))
    {
        d.tailKind = 2;
        d.headName = metaText (metaMember (tail, "head"));
        d.headMs = metaNumber (metaMember (tail, "head_ms"));
        d.crossfadeMs = metaNumber (metaMember (tail, "xf_ms"), 20.0);
        d.tailNet = readTailNetSpec (metaMember (tail, "net"));
        // Set after the spec is read, because that assignment replaces the whole net and would
        // undo it.
        d.tailNet.noSizeLaw = true;
        // The var returned here is a temporary, but it shares its array by reference count with
        // tail, which keeps the rows alive through the loop.
        if (const auto* rows = metaMember (tail, "head_tab").getArray())
            for (const auto& row : *rows)
                d.headTable.push_back ({ metaNumber (metaElement (row, 0)), metaText (metaElement (row, 1)) });
    }
    else
    {
        d.tailKind = 0;
        d.tailNet = readTailNetSpec (tail);
    }

    // Shaping comes last so that it works on the completed design; the helper chooses the table by
    // the design's type name.
    shapeReferenceDecay (d, pack);
    return d;
}
} // namespace vessarin::dsp

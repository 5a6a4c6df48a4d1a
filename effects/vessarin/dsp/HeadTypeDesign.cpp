/*
 * Fills a Design for the two reverb types whose tail starts with a stored head. Both roads begin
 * with designHeadCommon, choose a head by snapping the settings to stored grid values, read a
 * reference tail network from the pack's meta, set its level and finish with shapeDecay. The
 * reverse road picks one head by name, while the gated road carries a table of heads over decay
 * and can rebuild the slopes of that table.
 */
#include "effects/vessarin/dsp/HeadTypeDesign.h"

#include "effects/vessarin/dsp/DesignFromSettings.h"
#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/MetaAccess.h"

#include <algorithm>
#include <cmath>

namespace vessarin::dsp
{
namespace
{
bool startsWith (const std::string& text, const std::string& prefix)
{
    return text.compare (0, prefix.size(), prefix) == 0;
}

/** The number that follows the first `marker` in a name; false when the marker is absent. */
bool numberAfter (const std::string& name, const std::string& marker, double& value)
{
    const auto at = name.find (marker);
    if (at == std::string::npos)
        return false;
    value = leadingNumber (name.substr (at + marker.size()));
    return true;
}

// Sorts an index list so that each y stays with its x: {3, 1} with {30, 10} becomes {1, 3} with
// {10, 30}. Equal x values keep their order. The members are collected in the order the meta lists
// them, while interpolation needs ascending points. ys must be at least as long as xs.
void sortPairs (std::vector<double>& xs, std::vector<double>& ys)
{
    std::vector<size_t> order (xs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return xs[a] < xs[b]; });
    std::vector<double> sx, sy;
    for (const auto i : order)
    {
        sx.push_back (xs[i]);
        sy.push_back (ys[i]);
    }
    xs = std::move (sx);
    ys = std::move (sy);
}

/** What both head types share: grid early reflections at 2.4 s and no diffusion, no feed of the
    early reflections into the tail, a head followed by a tail network. */
void designHeadCommon (const ReverbSettings& s, Design& d)
{
    d.erSetName = earlySetName (d.typeName, s.size, s.decorrelation, 2.4, 0.0);
    d.erKind = 2;
    d.erAtPreset = false;
    d.erSeconds = 0.5;
    d.feedbackK = 0.0;
    d.diffusion = 0.0;
    d.tailKind = 2;
    d.crossfadeMs = 20.0;
}

/** Mean "level_db" of the size-level members whose names start with the prefix; 0 for none. */
double meanSizeLevel (const juce::var& sizeLevels, const std::string& prefix)
{
    // Averages the dB values themselves, not the gains: -2 and -4 give -3.
    double sum = 0.0;
    int count = 0;
    for (const auto& [name, value] : metaMembers (sizeLevels))
        if (startsWith (name, prefix))
        {
            sum += metaNumber (metaMember (value, "level_db"));
            ++count;
        }
    return count > 0 ? sum / count : 0.0;
}
} // namespace

// The result is also the key of the head's level in the meta, so the number format must match the
// stored names: 60, 1 and 100 give "rvh_S60_T1_D100_h260".
std::string reverseHeadName (double size, double time, double diffusion)
{
    return "rvh_S" + formatNumber (size) + "_T" + formatNumber (time) + "_D" + formatNumber (diffusion) + "_h260";
}

std::vector<HeadTableEntry> gatedHeadTable (const juce::var& gatedTable)
{
    std::vector<HeadTableEntry> heads;
    for (const auto& [name, value] : metaMembers (gatedTable))
        heads.push_back ({ leadingNumber (name), metaText (metaMember (value, "open")) + "_h300" });
    // Ascending order matters to designGatedType, which takes the front entry, the lowest decay,
    // as its head name.
    std::stable_sort (heads.begin(), heads.end(), [] (const auto& a, const auto& b) { return a.decayKey < b.decayKey; });
    return heads;
}

void designReverseType (const ReverbSettings& s, Design& d, const DataPack& pack)
{
    designHeadCommon (s, d);

    const auto sr = nearestOf (sizeGrid(), s.size, Distance::absolute);
    // Times are compared by ratio, so 0.6 goes to 1.0 although 0.3 is nearer in plain seconds.
    const auto tr = nearestOf ({ 0.3, 1.0, 3.0 }, s.time, Distance::logarithmic);
    const auto dr = nearestOf ({ 0.0, 100.0 }, s.diffusion, Distance::absolute);
    d.headName = reverseHeadName (sr, tr, dr);
    d.headMs = 260.0;
    // Replaces the whole network spec, so the level and noSizeLaw have to be set after it.
    d.tailNet = readTailNetSpec (metaPath (pack.meta, { "presets", "six35", "tail", "net" }));

    const auto levels = metaPath (pack.meta, { "levels", "reverse" });
    // The level of the chosen head is the fallback; without an entry the gain read with the
    // network stays.
    if (levels.hasProperty (juce::Identifier (d.headName)))
        d.tailNet.gainDb = metaNumber (metaMember (levels, d.headName));

    // The head steps between the stored times; the tail level follows the set time smoothly.
    const std::vector<double> times { 0.3, 1.0, 3.0 };
    std::vector<double> logTimes, gains;
    for (const auto t : times)
    {
        const auto name = reverseHeadName (sr, t, dr);
        // One missing level ends the collection, and the size test below then keeps the stepped
        // level.
        if (! levels.hasProperty (juce::Identifier (name)))
            break;
        logTimes.push_back (std::log (t));
        gains.push_back (metaNumber (metaMember (levels, name)));
    }
    // Works in log time, where 1.73 s lies about halfway between 1.0 and 3.0. The set time must be
    // positive.
    if (gains.size() == times.size())
        d.tailNet.gainDb = interpolate (std::log (s.time), logTimes, gains);

    d.tailNet.noSizeLaw = true;
    d.shapeDecay (nullptr, pack);
}

void designGatedType (const ReverbSettings& s, Design& d, const DataPack& pack)
{
    designHeadCommon (s, d);

    const auto t = nearestOf ({ 0.31, 1.0, 2.4 }, s.time, Distance::logarithmic);
    // This text is part of the lookup keys, so 1.0 has to appear as "1".
    const auto timeText = formatNumber (t);
    auto table = metaMember (metaPath (pack.meta, { "decay", "Gated_tab" }), timeText);

    d.headTable = gatedHeadTable (table);
    // A table without members names no head: the head stays empty and the engine build refuses
    // the design rather than guess a set.
    d.headName = d.headTable.empty() ? std::string() : d.headTable.front().setName;
    d.headMs = 300.0;

    const auto sizeLevels = metaPath (pack.meta, { "decay", "Gated_size_level" });
    // Size 98.2 is the reference with a correction of 0; the other two points are the means of the
    // stored size levels.
    const auto correction = interpolate (sizeFactor (s.size), { sizeFactor (25.0), sizeFactor (60.0), sizeFactor (98.2) },
                                         { meanSizeLevel (sizeLevels, "S25_"), meanSizeLevel (sizeLevels, "S60_"), 0.0 });

    d.tailNet = readTailNetSpec (metaPath (pack.meta, { "presets", "six60", "tail", "net" }));
    d.tailNet.noSizeLaw = true;

    // At 0.31 s the stored table already fits, so its slopes and the network's own level are kept.
    if (timeText != "0.31")
    {
        // The closing underscore stops "T1" from also matching a longer number such as "T10".
        const auto prefix = "Gated_open_p60_T" + timeText + "_";
        std::vector<double> decays, levels;
        for (const auto& [name, value] : metaMembers (metaPath (pack.meta, { "levels", "gated" })))
        {
            double decay = 0.0;
            if (startsWith (name, prefix) && numberAfter (name, "_Dec", decay))
            {
                decays.push_back (decay);
                levels.push_back (metaNumber (value));
            }
        }
        sortPairs (decays, levels);
        // With no matching level the gain from the network spec stays.
        if (! decays.empty())
            d.tailNet.gainDb = interpolate (s.decay, decays, levels);

        const auto burstSize = nearestOf ({ 41.0, 98.2 }, s.size, Distance::sizeFactor);
        const auto burstPrefix = "S" + formatNumber (burstSize) + "_T" + timeText + "_";
        std::vector<double> burstDecays, burstRates;
        for (const auto& [name, value] : metaMembers (metaPath (pack.meta, { "decay", "Gated_burst" })))
        {
            double decay = 0.0;
            // Reads the decay from the name: "S41_T1_D2" gives 2.
            if (startsWith (name, burstPrefix) && numberAfter (name, "_D", decay))
            {
                burstDecays.push_back (decay);
                burstRates.push_back (metaNumber (metaMember (value, "R")));
            }
        }
        sortPairs (burstDecays, burstRates);

        // The stored table was measured at 0.31 s: its slopes are replaced by those of the bursts
        // at this time, on a copy, so the pack stays untouched.
        auto* rebuilt = new juce::DynamicObject();
        // The var holds a counted reference to the new object, so the raw pointer stays usable
        // while the loop fills it.
        juce::var rebuiltTable (rebuilt);
        for (const auto& [name, value] : metaMembers (table))
        {
            juce::DynamicObject::Ptr entry;
            if (auto* object = value.getDynamicObject())
                entry = object->clone();
            else
                entry = new juce::DynamicObject();
            const auto key = leadingNumber (name);
            // Only entries with a decay below 3.5 get a burst slope; from 3.5 up the slope is 0.
            entry->setProperty ("R", key < 3.5 ? interpolate (key, burstDecays, burstRates) : 0.0);
            rebuilt->setProperty (juce::Identifier (juce::String (name)), juce::var (entry.get()));
        }
        table = rebuiltTable;
    }

    d.tailDb = s.tail + correction;
    // Kept apart from tailDb as well, because Engine::setParams adds it again to each new live
    // tail level.
    d.tailLevelCorrection = correction;
    // The pointer refers to a local variable and is valid only during this call.
    d.shapeDecay (table.isObject() ? &table : nullptr, pack);
}
} // namespace vessarin::dsp

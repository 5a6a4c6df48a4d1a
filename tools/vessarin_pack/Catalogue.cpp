/*
 * Lists the tap sets to generate, each with its parameters, its random seed name and its entry
 * name. Four helpers append to one vector and catalogue() sorts the result by name. The name
 * functions and the grids of times, decays and diffusions are also used by Meta.cpp, which refers
 * to sets by name, so a change to a name or a grid reaches both the sets and the metadata. For
 * most sets the name is also the seed name, so renaming such a set changes its random stream.
 */
#include "Catalogue.h"

#include "Model.h"
#include "NumberFormat.h"
#include "ReferencePresets.h"

#include <algorithm>

namespace vessarin::pack
{
// The size 91.8, diffusion 100 and time 0.61 in this name are set again by hand at the end of
// addHeads, so the two places must change together.
const char* const reverseReferenceHead = "Reverse_tail_S91.8_D100_Dc0_T0.61_p35_h260";

// The order matters: Meta.cpp takes the first entry as the default head of the gated presets.
const std::vector<double>& gatedDecays()
{
    static const std::vector<double> d { 0.04, 0.5, 1, 2, 3.5 };
    return d;
}

const std::vector<double>& gatedTimes()
{
    static const std::vector<double> t { 0.31, 1, 2.4 };
    return t;
}

const std::vector<double>& reverseTimes()
{
    static const std::vector<double> t { 0.3, 1, 3 };
    return t;
}

const std::vector<double>& reverseDiffusions()
{
    static const std::vector<double> d { 0, 100 };
    return d;
}

std::string gridSetName (const std::string& type, double size, int decorrelation, double time, double diffusion)
{
    return "erg_" + type + "_S" + formatG (size) + "_Dc" + std::to_string (decorrelation) + "_T" + formatG (time)
         + "_D" + formatG (diffusion);
}

std::string gatedHeadOpenName (double tableTime, double decay)
{
    // The time is left out of the name at 0.31 and written for every other time. The exact
    // comparison works because callers pass the same literal, either directly or through
    // gatedTimes().
    const std::string tag = tableTime == 0.31 ? std::string() : "T" + formatG (tableTime) + "_";
    return "Gated_open_p60_" + tag + "Dec" + formatG (decay);
}

std::string reverseHeadName (double size, double time, double diffusion)
{
    return "rvh_S" + formatG (size) + "_T" + formatG (time) + "_D" + formatG (diffusion) + "_h260";
}

std::string referenceSetName (const std::string& presetKey)
{
    // Presets whose erKind is not 2 have no set of their own; the empty name makes addReferences
    // skip them.
    const auto& p = referencePreset (presetKey);
    if (p.erKind != 2)
        return {};
    // Takes the key from its first digit on, and stoi then drops leading zeros: "aria07" gives
    // "07" and ends in "_p7". A key that gets this far must contain a digit, or substr throws.
    const std::string digits = presetKey.substr (presetKey.find_first_of ("0123456789"));
    return p.type + "_er_S" + formatG (p.size) + "_Dc" + std::to_string (p.decor) + "_D" + formatG (p.diffusion)
         + "_T" + formatG (p.time) + "_p" + std::to_string (std::stoi (digits));
}

namespace
{
// Types whose sets split into direct, early and late segments: the enclosed rooms, whose later
// reflections have met more walls and sound darker.
bool segmentedType (const std::string& type)
{
    return type == "Room" || type == "Chamber" || type == "Church";
}

void addGrid (std::vector<SetSpec>& sets)
{
    for (const auto& type : typeKeys())
    {
        if (type == "ResoVerb")
            continue;
        for (double size : sizeGrid())
        {
            auto add = [&] (int dc, double time, double diffusion)
            {
                SetSpec s;
                s.name = gridSetName (type, size, dc, time, diffusion);
                s.kind = SetSpec::Kind::grid;
                s.type = type;
                s.size = size;
                s.decorrelation = dc;
                s.time = time;
                s.diffusion = diffusion;
                s.segmented = segmentedType (type);
                s.seedName = s.name;
                sets.push_back (s);
            };
            // Plate2 has only decorrelation step 0; the other types get steps 0 to 6, all at 2.4 s
            // and diffusion 0.
            const int maxDc = type == "Plate2" ? 0 : 6;
            for (int dc = 0; dc <= maxDc; ++dc)
                add (dc, 2.4, 0);
            // Nine more sets per size for these two types, 16 in all. None of the times is 2.4, so
            // no name repeats one from the loop above.
            if (type == "Room" || type == "Chamber")
                for (double time : { 0.4, 1.2, 4.0 })
                    for (double diffusion : { 0.0, 50.0, 100.0 })
                        add (0, time, diffusion);
        }
    }
}

void addHf (std::vector<SetSpec>& sets)
{
    for (const char* type : { "Hall1", "Church", "Plate2", "Reverse", "Gated", "NonLinear" })
        for (double hz : { 1000.0, 2008.0, 4000.0, 8000.0, 16000.0 })
        {
            SetSpec s;
            s.type = type;
            s.size = 40;
            s.kind = SetSpec::Kind::hf;
            // The seed is the name of the plain grid set, so the five treble variants of a type
            // share one random stream. The 0, 2.4 and 0 given here must match the SetSpec
            // defaults, since those fields are not set below.
            s.seedName = gridSetName (type, 40, 0, 2.4, 0);
            s.name = s.seedName + "_hf" + formatG (hz);
            s.trebleHz = hz;
            sets.push_back (s);
        }
}

void addReferences (std::vector<SetSpec>& sets)
{
    for (const auto& p : referencePresets())
    {
        const auto name = referenceSetName (p.key);
        if (name.empty())
            continue;
        SetSpec s;
        s.name = name;
        s.seedName = name;
        s.kind = SetSpec::Kind::reference;
        s.type = p.type;
        s.size = p.size;
        s.decorrelation = p.decor;
        s.time = p.time;
        s.diffusion = p.diffusion;
        // Seconds to milliseconds plus a 20 ms margin: 0.5 s gives 520 ms.
        s.lengthMs = 1000.0 * (p.erSeconds > 0 ? p.erSeconds : erSecondsDefault) + 20.0;
        // Hall2 is segmented only here; its grid sets are not.
        s.segmented = segmentedType (p.type) || p.type == "Hall2";
        sets.push_back (s);
    }
}

void addHeads (std::vector<SetSpec>& sets)
{
    auto gated = [&] (const std::string& open, double size, double time, double decay)
    {
        SetSpec s;
        s.name = open + "_h300";
        // The heads of one table share their arrivals, so the blend of two neighbouring decays
        // (the engine mixes them linearly) keeps the level of either.
        s.seedName = "Gated_head_T" + formatG (time) + "_S" + formatG (size);
        s.kind = SetSpec::Kind::gatedHead;
        s.type = "Gated";
        s.size = size;
        s.time = time;
        s.decayKey = decay;
        // This is 10 ms more than the 300 ms head and 20 ms crossfade that Meta.cpp writes for
        // these heads.
        s.lengthMs = 330;
        sets.push_back (s);
    };
    for (double t : gatedTimes())
        for (double d : gatedDecays())
            gated (gatedHeadOpenName (t, d), 98.2, t, d);
    // The smaller sizes exist only for the 0.31 s table and carry the size in their name. Meta.cpp
    // spells the same pattern out in gatedSizeLevel, so both must agree.
    for (double size : { 25.0, 60.0 })
        for (double d : gatedDecays())
            gated ("Gated_open_p60_S" + formatG (size) + "_Dec" + formatG (d), size, 0.31, d);

    for (double size : sizeGrid())
        for (double t : reverseTimes())
            for (double d : reverseDiffusions())
            {
                SetSpec s;
                s.name = reverseHeadName (size, t, d);
                s.seedName = s.name;
                s.kind = SetSpec::Kind::reverseHead;
                s.type = "Reverse";
                s.size = size;
                s.time = t;
                s.diffusion = d;
                s.lengthMs = 290;
                sets.push_back (s);
            }

    SetSpec r;
    r.name = reverseReferenceHead;
    r.seedName = r.name;
    r.kind = SetSpec::Kind::reverseReference;
    r.type = "Reverse";
    r.size = 91.8;
    r.time = 0.61;
    r.diffusion = 100;
    r.lengthMs = 290;
    sets.push_back (r);
}
} // namespace

std::vector<SetSpec> catalogue()
{
    std::vector<SetSpec> sets;
    addGrid (sets);
    addHf (sets);
    addReferences (sets);
    addHeads (sets);
    // std::string compares by byte value, whatever the locale. std::sort does not keep the order
    // of equal elements, so a repeatable order relies on the names being distinct.
    std::sort (sets.begin(), sets.end(), [] (const SetSpec& a, const SetSpec& b) { return a.name < b.name; });
    return sets;
}
} // namespace vessarin::pack

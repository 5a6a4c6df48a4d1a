/*
 * Works out how steeply a tail falls, and after what hold, once its decay is set below 3.5.
 * Design::shapeDecay writes the detector values first, then takes either a gate shape from the
 * table it is given or the shape of its type. The latter has two stages: decayShapeForType finds
 * the stored decays around the wanted one, and decayShapeAt interpolates over size at each of
 * them.
 */
#include "effects/vessarin/dsp/DecayShaping.h"

#include "effects/vessarin/dsp/Design.h"
#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/MetaAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace vessarin::dsp
{
namespace
{
// Sizes at which the hold and slope tables were measured.
const std::vector<double>& decayGridSizes()
{
    // Must ascend for interpolate, and each value must format to the text in the table names, such
    // as "S88.4".
    static const std::vector<double> sizes { 25.0, 50.0, 75.0, 88.4, 100.0 };
    return sizes;
}

// The decay value of a table member name: the number after its first "_D".
bool storedDecayOf (const std::string& name, double& value)
{
    const auto at = name.find ("_D");
    if (at == std::string::npos)
        return false;
    value = leadingNumber (name.substr (at + 2));
    return true;
}
} // namespace

GateShape gateShapeFromTable (const juce::var& table, double decay)
{
    std::vector<std::tuple<double, double, double>> rows;
    for (const auto& [name, value] : metaMembers (table))
        rows.emplace_back (leadingNumber (name), metaNumber (metaMember (value, "J")), metaNumber (metaMember (value, "R")));
    // interpolate needs ascending keys; sorted as text, "10" would come before "2", so the parsed
    // numbers are compared.
    std::stable_sort (rows.begin(), rows.end(), [] (const auto& a, const auto& b) { return std::get<0> (a) < std::get<0> (b); });

    std::vector<double> keys, jumps, rates;
    for (const auto& [k, j, r] : rows)
    {
        keys.push_back (k);
        jumps.push_back (j);
        rates.push_back (r);
    }
    return { interpolate (decay, keys, jumps), interpolate (decay, keys, rates) };
}

DecayShape decayShapeAt (const juce::var& table, double size, double storedDecay)
{
    std::vector<double> holds, rates;
    for (const auto s : decayGridSizes())
    {
        const auto entry = metaMember (table, "S" + formatNumber (s) + "_D" + formatTwoDecimals (storedDecay));
        holds.push_back (metaNumber (metaMember (entry, "H")));
        // Slopes are weighted by size factor here and divided by it after interpolation. With R of
        // -10 at size 50 and -6.5 at 100, both products are 6.5, so size 75 gives 6.5 / 0.825,
        // about 7.88.
        rates.push_back (sizeFactor (s) * -metaNumber (metaMember (entry, "R")));
    }
    return { interpolate (size, decayGridSizes(), rates) / sizeFactor (size), interpolate (size, decayGridSizes(), holds) };
}

DecayShape decayShapeForType (const std::string& typeKey, double size, double decay, const DataPack& pack)
{
    const DecayShape none { 0.0, std::numeric_limits<double>::infinity() };
    if (! (decay < 3.5)) // NaN too
        return none;

    const auto table = metaMember (metaPath (pack.meta, { "decay", "R_H" }), typeKey == "ResoVerb" ? "Chamber" : typeKey);
    if (! table.isObject())
        return none;

    std::vector<double> stored;
    for (const auto& member : metaMembers (table))
    {
        // A decay recurs in the names once per size, so only its first appearance is kept.
        double d = 0.0;
        if (storedDecayOf (member.first, d) && std::find (stored.begin(), stored.end(), d) == stored.end())
            stored.push_back (d);
    }
    // A table without members, or whose largest stored decay is 3.5, has no defined shape: keep
    // the gate off rather than divide by zero.
    if (stored.empty())
        return none;
    std::sort (stored.begin(), stored.end());

    const auto largest = stored.back();
    if (decay >= largest)
    {
        if (largest >= 3.5)
            return none;
        const auto at = decayShapeAt (table, size, largest);
        // With a largest stored decay of 3.0 and a rate of 8, a decay of 3.25 gives 0.25 * 8 / 0.5
        // = 4.
        return { (3.5 - decay) * at.rate / (3.5 - largest), at.hold };
    }
    if (decay <= stored.front())
        return decayShapeAt (table, size, stored.front());

    // The decay now lies strictly between the first and last stored values, so upper has a
    // predecessor and hi exceeds lo. Between 1 and 2, a decay of 1.25 gives t = 0.25.
    const auto upper = std::lower_bound (stored.begin(), stored.end(), decay);
    const auto hi = *upper;
    const auto lo = *(upper - 1);
    const auto t = (decay - lo) / (hi - lo);
    const auto a = decayShapeAt (table, size, lo);
    const auto b = decayShapeAt (table, size, hi);
    return { a.rate + t * (b.rate - a.rate), a.hold + t * (b.hold - a.hold) };
}

void Design::shapeDecay (const juce::var* gatedTable)
{
    shapeDecay (gatedTable, DataPack::instance());
}

void Design::shapeDecay (const juce::var* gatedTable, const DataPack& pack)
{
    if (! (decay < 3.5)) // NaN too: no shaping
        return;

    const auto detector = metaPath (pack.meta, { "decay", "DET" });
    detectorThresholdDb = metaNumber (metaMember (detector, "thr_db"), -67.4);
    detectorWindowMs = metaNumber (metaMember (detector, "win_ms"), 5.0);
    detectorCloseMs = metaNumber (metaMember (detector, "close_ms"), 5.0);
    detectorOpenMs = metaNumber (metaMember (detector, "open_ms"), 10.0);

    if (typeName == "Gated")
    {
        const auto gated = metaPath (pack.meta, { "decay", "Gated_det" });
        // The gated values replace only window and open time; threshold and close time stay as
        // read above.
        detectorWindowMs = metaNumber (metaMember (gated, "win_ms"), detectorWindowMs);
        detectorOpenMs = metaNumber (metaMember (gated, "open_ms"), detectorOpenMs);
        if (gatedTable != nullptr)
        {
            const auto gate = gateShapeFromTable (*gatedTable, decay);
            decayJump = gate.jump;
            decayRate = gate.rate;
            decayHold = 0.0;
            return;
        }
    }

    // A gated type without a table also ends up here. decayJump is not written, so a caller
    // reusing a design must clear it.
    const auto shape = decayShapeForType (typeName, size, decay, pack);
    decayRate = shape.rate;
    decayHold = shape.hold;
}
} // namespace vessarin::dsp

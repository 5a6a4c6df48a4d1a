#include "effects/vessarin/dsp/DesignFromSettings.h"

#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/HeadTypeDesign.h"
#include "effects/vessarin/dsp/MetaAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vessarin::dsp
{
namespace
{
/** One row of the meta "reads": which reference preset's tail network a type uses at a size. */
struct TailRow
{
    double size = 0.0;
    int32_t decorrelation = 0;
    std::string presetKey;
    std::string curveKey;
};

std::vector<TailRow> tailRows (const std::string& typeKey, const DataPack& pack)
{
    std::vector<TailRow> rows;
    if (const auto* array = metaMember (metaMember (pack.meta, "reads"), typeKey).getArray())
        for (const auto& row : *array)
            rows.push_back ({ metaNumber (metaElement (row, 0)), (int32_t) metaNumber (metaElement (row, 1)),
                              metaText (metaElement (row, 2)), metaText (metaElement (row, 3)) });
    return rows;
}

/** The row nearest in size factor (ties go to a row of the set decorrelation), then among the rows
    of exactly that size the one nearest in decorrelation. Null when there are no rows. */
const TailRow* chooseTailRow (const std::vector<TailRow>& rows, double size, int32_t decorrelation)
{
    const TailRow* chosen = nullptr;
    double chosenDistance = 0.0;
    for (const auto& row : rows)
    {
        const auto d = std::abs (sizeFactor (row.size) - sizeFactor (size));
        if (chosen == nullptr || d < chosenDistance
            || (d == chosenDistance && row.decorrelation == decorrelation && chosen->decorrelation != decorrelation))
        {
            chosen = &row;
            chosenDistance = d;
        }
    }
    if (chosen == nullptr)
        return nullptr;

    const TailRow* best = nullptr;
    for (const auto& row : rows)
        if (row.size == chosen->size
            && (best == nullptr || std::abs (row.decorrelation - decorrelation) < std::abs (best->decorrelation - decorrelation)))
            best = &row;
    return best;
}

/** The tail's gain curves hold its level for a feed of energy k^1.5: between the dry input alone
    (diffusion 0) and the early field at gain k (diffusion 100). The tail hears (1 - f) + f k^2 of
    it, so without this the tail sits 4.5 dB under its level at diffusion 0, the early field takes
    most of the first 10 dB of the decay, and the early decay runs at a third of the time set. */
double feedLevelDb (double feedbackK, double diffusionPercent)
{
    const auto f = std::clamp (diffusionPercent / 100.0, 0.0, 1.0);
    const auto feed = (1.0 - f) + f * feedbackK * feedbackK;
    if (! (feedbackK > 0.0) || ! std::isfinite (feedbackK) || ! (feed > 0.0) || ! std::isfinite (f))
        return 0.0;
    return 15.0 * std::log10 (feedbackK) - 10.0 * std::log10 (feed);
}

void designNetwork (const ReverbSettings& s, Design& d, const DataPack& pack)
{
    const auto rows = tailRows (d.typeName, pack);
    // A type without rows has no tail to voice: the spec stays empty and the engine build refuses
    // the design, so the engine that is playing stays.
    if (const auto* row = chooseTailRow (rows, s.size, s.decorrelation))
    {
        d.tailNet = readTailNetSpec (presetTail (row->presetKey, pack));
        d.tailNet.curveName.clear();
        d.tailNet.gainDb = gainAtTime (row->curveKey, s.time, pack);
    }

    d.tailKind = 0;
    d.feedbackK = metaNumber (metaMember (metaMember (pack.meta, "k_feed"), d.typeName), 2.0);
    d.tailNet.gainDb += feedLevelDb (d.feedbackK, d.diffusion);
    d.erSeconds = 0.5;
    if (d.typeName == "ResoVerb")
    {
        d.erKind = 1;
    }
    else
    {
        d.erKind = 2;
        d.erSetName = earlySetName (d.typeName, s.size, s.decorrelation, s.time, s.diffusion);
        d.erAtPreset = false;
    }
    d.shapeDecay (nullptr, pack);
}

void designEcho (const ReverbSettings& s, Design& d, const DataPack& pack)
{
    const auto echo = metaMember (pack.meta, "echo");
    const auto periodCurve = readKeyedCurve (metaPath (echo, { "period", "p0_ms" }));
    const auto perStep = metaNumber (metaPath (echo, { "period", "c_per_var" }));
    const auto pick = metaMember (echo, "pick");
    const auto referencePick = metaNumber (metaMember (pick, "P"));

    const auto periodMs = [&] (double size, double decorrelation)
    { return interpolate (size, periodCurve.first, periodCurve.second) * (1.0 - decorrelation * perStep); };

    // Periods are measured against the reference echo preset (size 70.4, decorrelation 4), whose
    // own period is the stored pick.
    const auto period = std::nearbyint ((periodMs (s.size, s.decorrelation) - periodMs (70.4, 4.0)) * 48.0 + referencePick);
    d.tailKind = 1;
    d.echoPeriod = std::isfinite (period) ? (int32_t) std::clamp (period, -2.0e9, 2.0e9) : 0;

    std::vector<std::pair<double, double>> levels;
    for (const auto& [name, curve] : metaMembers (metaPath (pack.meta, { "levels", "echo" })))
    {
        auto [times, values] = readKeyedCurve (curve);
        for (auto& t : times)
            t = std::log (t);
        levels.emplace_back (leadingNumber (name), interpolate (std::log (s.time), times, values));
    }
    std::stable_sort (levels.begin(), levels.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<double> factors, gains;
    for (const auto& [size, gain] : levels)
    {
        factors.push_back (sizeFactor (size));
        gains.push_back (gain);
    }
    d.echoGainDb = metaNumber (metaMember (pick, "g_db")) + interpolate (sizeFactor (s.size), factors, gains);

    d.feedbackK = 2.0;
    d.erKind = 2;
    d.erSetName = earlySetName ("EchoVerb", s.size, s.decorrelation, s.time, s.diffusion);
    d.erAtPreset = false;
    d.erSeconds = 0.5;
    d.shapeDecay (nullptr, pack);
}
} // namespace

const std::vector<double>& sizeGrid()
{
    static const std::vector<double> grid { 10.0, 40.0, 70.0, 100.0 };
    return grid;
}

std::string earlySetName (const std::string& typeKey, double size, int decorrelation, double time, double diffusion)
{
    const auto s = formatNumber (nearestOf (sizeGrid(), size, Distance::sizeFactor));
    if ((typeKey == "Room" || typeKey == "Chamber") && (std::abs (time - 2.4) > 1.0e-6 || diffusion > 0.0))
    {
        const auto t = nearestOf ({ 0.4, 1.2, 4.0 }, time, Distance::logarithmic);
        const auto dd = nearestOf ({ 0.0, 50.0, 100.0 }, diffusion, Distance::absolute);
        return "erg_" + typeKey + "_S" + s + "_Dc0_T" + formatNumber (t) + "_D" + formatNumber (dd);
    }
    const auto c = typeKey == "Plate2" ? 0 : decorrelation;
    return "erg_" + typeKey + "_S" + s + "_Dc" + std::to_string (c) + "_T2.4_D0";
}

TailNetSpec readTailNetSpec (const juce::var& value)
{
    TailNetSpec spec;
    spec.irName = metaText (metaMember (value, "ir"));
    if (value.hasProperty ("gT"))
        spec.curveName = metaText (metaMember (value, "gT"));
    spec.gainDb = metaNumber (metaMember (value, "g_extra_db"));
    spec.noSizeLaw = metaBool (metaMember (value, "no_size_law"));
    spec.inputDelayMs = metaNumber (metaMember (value, "l_in_delay_ms"));
    return spec;
}

juce::var presetTail (const std::string& referenceKey, const DataPack& pack)
{
    auto key = referenceKey;
    if (key.size() == 4 && key.compare (0, 3, "six") == 0)
        key.insert (3, "0");
    return metaMember (metaMember (metaMember (pack.meta, "presets"), key), "tail");
}

double gainAtTime (const std::string& curveKey, double time, const DataPack& pack)
{
    auto [times, gains] = readKeyedCurve (metaMember (metaMember (pack.meta, "gT"), curveKey));
    for (auto& t : times)
        t = std::log (t);
    return interpolate (std::log (time), times, gains);
}

Design designFromSettings (const ReverbSettings& settings, const DataPack& pack)
{
    Design d;
    d.applySettings (settings);
    if (d.typeName == "Reverse")
        designReverseType (settings, d, pack);
    else if (d.typeName == "Gated")
        designGatedType (settings, d, pack);
    else if (d.typeName == "EchoVerb")
        designEcho (settings, d, pack);
    else
        designNetwork (settings, d, pack);
    return d;
}
} // namespace vessarin::dsp

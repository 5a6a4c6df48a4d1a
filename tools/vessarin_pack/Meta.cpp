#include "Meta.h"

#include "DampingFit.h"
#include "Model.h"
#include "NumberFormat.h"
#include "Random.h"
#include "ReferencePresets.h"
#include "TailEnergy.h"
#include "TapModels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>

namespace vessarin::pack
{
const std::vector<TailTemplateSpec>& tailTemplates()
{
    static const std::vector<TailTemplateSpec> t {
        { "tail_six00", "six00", "Hall1", 100, 0, "Hall1_S100" },
        { "tail_aria42", "aria42", "Hall2", 88.4, 0, "Hall2_S88.4_Dc0" },
        { "tail_aria51", "aria51", "Hall2", 88.4, 4, "Hall2_S88.4_Dc4" },
        { "tail_aria12", "aria12", "Room", 8.5, 1, "Room_S8.5" },
        { "tail_aria07", "aria07", "Room", 74.8, 6, "Room_S74.8" },
        { "tail_aria20", "aria20", "Chamber", 10, 0, "Chamber_S10" },
        { "tail_aria11", "aria11", "Chamber", 50, 1, "Chamber_S50" },
        { "tail_aria72", "aria72", "Chamber", 100, 4, "Chamber_S100" },
        { "tail_six81", "six81", "Church", 100, 0, "Church_S100" },
        { "tail_aria26", "aria26", "Plate1", 100, 4, "Plate1_S100" },
        { "tail_six32", "six32", "Plate2", 60, 2, "Plate2_S60" },
        { "tail_six37", "six37", "NonLinear", 100, 4, "NonLinear_S100" },
    };
    return t;
}

namespace
{
constexpr double fs48 = 48000.0;

Json numbers (std::initializer_list<double> values) { return Json::array (std::vector<double> (values)); }

Json matrixJson (const std::vector<std::vector<double>>& m)
{
    Json rows = Json::array();
    for (const auto& row : m)
        rows.push (Json::array (row));
    return rows;
}

Json curve (const std::vector<double>& keys, const std::function<double (double)>& value, int decimals)
{
    Json o = Json::object();
    for (double k : keys)
        o.set (formatG (k), roundTo (value (k), decimals));
    return o;
}

//==============================================================================
// Tail templates: six mutually prime lines, three diffusion stages with orthogonal mixing.
struct TypeVoice
{
    double meanLineMs, onsetMs, a[3];
    bool allLines;   // size law stretches every line ("all") or only the first
};

TypeVoice voiceFor (const std::string& type)
{
    if (type == "Hall1")     return { 65, 14, { 0.62, 0.58, 0.55 }, true };
    if (type == "Hall2")     return { 60, 12, { 0.63, 0.6, 0.56 }, true };
    if (type == "Church")    return { 75, 22, { 0.6, 0.57, 0.54 }, true };
    if (type == "Chamber")   return { 48, 6, { 0.64, 0.6, 0.57 }, true };
    if (type == "Room")      return { 38, 2.5, { 0.58, 0.55, 0.5 }, false };
    if (type == "Plate1")    return { 30, 0.8, { 0.72, 0.7, 0.68 }, false };
    if (type == "Plate2")    return { 26, 0.8, { 0.74, 0.71, 0.69 }, false };
    return { 35, 4, { 0.5, 0.45, 0.4 }, false };   // NonLinear
}

constexpr int maxMatrixDraws = 200;

Json tailTemplate (const TailTemplateSpec& spec)
{
    const auto voice = voiceFor (spec.readType);
    const double k = sizeFactor (spec.readSize);
    Random random (Random::seedOf (spec.irName));
    std::vector<int> taken;

    // Line lengths spread 0.62..1.38 around the mean, in a per-template order, snapped to distinct
    // primes at 48 kHz so no two lines share a period.
    std::vector<double> ratios { 0.62, 0.81, 0.93, 1.07, 1.21, 1.38 };
    for (size_t i = ratios.size() - 1; i > 0; --i)
        std::swap (ratios[i], ratios[(size_t) (random.uniform() * (double) (i + 1))]);
    std::vector<double> lines;
    for (double r : ratios)
        lines.push_back (nearestFreePrime (voice.meanLineMs * k * r * fs48 / 1000.0, taken) / 48.0);

    Json t = Json::object();
    t.set ("lines_ms", Json::array (lines));
    t.set ("onset_ms", roundTo (voice.onsetMs * k, 3));
    const double tweak = 0.01 * spec.variant;
    t.set ("a", numbers ({ voice.a[0] - tweak, voice.a[1], voice.a[2] + tweak }));

    Json d = Json::array();
    const double stageMs[3] = { 1.6, 3.9, 8.5 };
    for (double base : stageMs)
    {
        std::vector<double> row;
        for (int j = 0; j < 6; ++j)
            row.push_back (nearestFreePrime (base * (0.5 + 0.5 * k) * random.uniform (0.7, 1.3) * fs48 / 1000.0, taken) / 48.0);
        d.push (Json::array (row));
    }
    t.set ("D_ms", std::move (d));

    const bool room = std::string (spec.readType) == "Room";
    const bool fiveMain = std::string (spec.irName) == "tail_six32";
    Json main = Json::array();
    const int groups[2][3] = { { 0, 3, 4 }, { 1, 2, 5 } };
    for (int c = 0; c < 2; ++c)
        for (int l : groups[c])
        {
            if (fiveMain && c == 1 && l == 5)
                continue; // measured without this tap: the reader's default gain stands
            main.push (numbers ({ (double) c, (double) l, roundTo (0.28 + 0.06 * (random.uniform() - 0.5), 4) }));
        }
    t.set ("main", std::move (main));

    // Extra taps: early output taps from the lines (kinds 0, 1) and input taps before and after
    // the diffusion (kinds 2, 3); the two Room templates were measured without them.
    Json otaps = Json::array();
    if (! room)
    {
        otaps.push (numbers ({ 0, 0, 0, 3, roundTo (3 + 4 * random.uniform(), 3), 0.06 }));
        otaps.push (numbers ({ 1, 0, 1, 2, roundTo (5 + 6 * random.uniform(), 3), -0.05 }));
        otaps.push (numbers ({ 2, 0, 0, 4, roundTo (1 + 3 * random.uniform(), 3), 0.1 }));
        otaps.push (numbers ({ 3, 1, 1, 5, roundTo (2 + 4 * random.uniform(), 3), 0.08 }));
    }
    t.set ("otaps", std::move (otaps));

    auto matrices = [&spec] (int draw)
    {
        Json q = Json::array();
        for (int s = 0; s < 3; ++s)
            q.push (matrixJson (randomOrthogonal (6, Random::seedOf (std::string (spec.irName) + "/Q" + std::to_string (s)
                                                                    + (draw == 0 ? std::string() : "/" + std::to_string (draw))))));
        return q;
    };
    t.set ("Q", matrices (0));
    t.set ("l_in_delay_ms", roundTo (0.2 * spec.variant, 3));
    // Mixing matrices: of the candidate draws, the first whose loop keeps its modes away from
    // 0 Hz, so the tail passes no more DC than any other frequency (a mode at DC would ring
    // with the input's offset and rumble for the whole reverberation time).
    auto excess = [&t] { return std::max (tailDcGainDb (t, 1.0) + 6.0, tailDcGainDb (t, 8.0) + 12.0); };
    int draw = 0, best = 0;
    double bestExcess = excess();
    while (bestExcess > 0.0 && draw < maxMatrixDraws)
    {
        t.set ("Q", matrices (++draw));
        const double e = excess();
        if (e < bestExcess)
        {
            best = draw;
            bestExcess = e;
        }
    }
    t.set ("Q", matrices (best));
    draw = best;
    if (std::getenv ("VESSARIN_PACK_VERBOSE") != nullptr)
        std::fprintf (stderr, "%s: matrices of draw %d, DC %.1f dB at 1 s, %.1f dB at 8 s\n", spec.irName, draw,
                      tailDcGainDb (t, 1.0), tailDcGainDb (t, 8.0));
    t.set ("no_otaps", room);
    t.set ("type", spec.readType);
    t.set ("read_size", spec.readSize);
    t.set ("var", spec.variant);
    t.set ("gT_key", spec.curveKey);
    return t;
}

/** The twelve templates, made once (in parallel: each searches its matrices by simulation). */
const std::vector<Json>& templateJson()
{
    static const std::vector<Json> all = []
    {
        std::vector<std::future<Json>> made;
        for (const auto& spec : tailTemplates())
            made.push_back (std::async (std::launch::async, [&spec] { return tailTemplate (spec); }));
        std::vector<Json> result;
        for (auto& m : made)
            result.push_back (m.get());
        return result;
    }();
    return all;
}

const Json& templateNamed (const std::string& irName)
{
    for (size_t i = 0; i < tailTemplates().size(); ++i)
        if (irName == tailTemplates()[i].irName)
            return templateJson()[i];
    return templateJson().front();
}

Json tails()
{
    Json o = Json::object();
    for (size_t i = 0; i < tailTemplates().size(); ++i)
        o.set (tailTemplates()[i].irName, templateJson()[i]);
    return o;
}

/** Gain of the early reflections into the tail network of a type (meta "k_feed", 2 elsewhere). */
double feedOf (const std::string& type)
{
    if (type == "Plate1")
        return 1.76;
    if (type == "Room")
        return 1.767;
    if (type == "Reverse" || type == "Gated")
        return 0.0;
    return 2.0;
}

/** The tail hears the dry input with sqrt(1 - f) and the early field (unit energy) with sqrt(f) k,
    f the diffusion: its input energy runs from 1 to k^2 over the diffusion range. The templates are
    levelled for k^1.5, three quarters up that range in dB: a tail is within -7.5 log10 k .. +2.5
    log10 k dB of unit energy (-4.5 .. +1.5 dB at k = 2), and a preset with both levels at 0 dB
    stays near +3 dB, clear of clipping on loud material. */
double feedCentre (const std::string& type) { return std::max (1.0, std::pow (feedOf (type), 1.5)); }

//==============================================================================
Json reads()
{
    auto row = [] (double size, int dc, const char* key, const char* curve)
    { Json r = Json::array(); r.push (size); r.push (dc); r.push (key); r.push (curve); return r; };
    auto rows = [] (std::initializer_list<Json> list) { Json a = Json::array(); for (auto& r : list) a.push (r); return a; };
    const Json chamber = rows ({ row (10, 0, "aria20", "Chamber_S10"), row (50, 0, "aria11", "Chamber_S50"),
                                 row (100, 4, "aria72", "Chamber_S100") });
    Json o = Json::object();
    o.set ("Hall1", rows ({ row (100, 0, "six0", "Hall1_S100") }));
    o.set ("Hall2", rows ({ row (88.4, 0, "aria42", "Hall2_S88.4_Dc0"), row (88.4, 4, "aria51", "Hall2_S88.4_Dc4") }));
    o.set ("Room", rows ({ row (8.5, 1, "aria12", "Room_S8.5"), row (74.8, 6, "aria07", "Room_S74.8") }));
    o.set ("Chamber", chamber);
    o.set ("Church", rows ({ row (100, 0, "six81", "Church_S100") }));
    o.set ("Plate1", rows ({ row (100, 4, "aria26", "Plate1_S100") }));
    o.set ("Plate2", rows ({ row (60, 2, "six32", "Plate2_S60") }));
    o.set ("NonLinear", rows ({ row (100, 4, "six37", "NonLinear_S100") }));
    o.set ("ResoVerb", chamber);
    return o;
}

const std::vector<double>& relSizes()
{
    static const std::vector<double> s { 10, 25, 50, 75, 100 };
    return s;
}

// A network of shorter lines rings with more energy at the same reverberation time (energy per
// line ~ T / delay): the relative gain over size gives back what the size law's stretch of the
// template adds or takes, measured on the template at the reference time.
constexpr double levelReferenceTime = 2.4;

double relativeGainDb (const TailTemplateSpec& t, double size)
{
    const bool all = voiceFor (t.readType).allLines;
    const auto& tmpl = templateNamed (t.irName);
    return -10.0 * std::log10 (tailEnergy (tmpl, levelReferenceTime, sizeFactor (size) / sizeFactor (t.readSize), all)
                               / tailEnergy (tmpl, levelReferenceTime));
}

Json sizeLaw()
{
    Json o = Json::object();
    Json modes = Json::object();
    for (const auto& type : typeKeys())
        modes.set (type, voiceFor (type == "ResoVerb" ? "Chamber" : type).allLines ? "all" : "first");
    o.set ("modes", std::move (modes));

    Json r = Json::object();
    for (const auto& t : tailTemplates())
    {
        Json row = Json::array();
        row.push (t.readType);
        row.push (t.readSize);
        r.set (t.irName, std::move (row));
    }
    o.set ("reads", std::move (r));

    // Each template's own table (the type's table is that of its last template, the fallback).
    std::vector<std::future<Json>> tables;
    for (const auto& t : tailTemplates())
        tables.push_back (std::async (std::launch::async, [&t]
        {
            std::vector<double> keys = relSizes();
            keys.push_back (t.readSize);
            std::sort (keys.begin(), keys.end());
            keys.erase (std::unique (keys.begin(), keys.end()), keys.end());
            return curve (keys, [&t] (double s) { return relativeGainDb (t, s); }, 2);
        }));
    std::vector<Json> byTemplate;
    for (auto& f : tables)
        byTemplate.push_back (f.get());

    Json byType = Json::object();
    for (const char* type : { "Hall1", "Hall2", "Room", "Chamber", "Church", "Plate1", "Plate2", "NonLinear" })
    {
        size_t last = 0;
        for (size_t i = 0; i < tailTemplates().size(); ++i)
            if (tailTemplates()[i].readType == std::string (type))
                last = i;
        byType.set (type, byTemplate[last]);
    }
    o.set ("rel_by_type", std::move (byType));

    Json byIr = Json::object();
    for (size_t i = 0; i < tailTemplates().size(); ++i)
        byIr.set (tailTemplates()[i].irName, byTemplate[i]);
    o.set ("rel_by_ir", std::move (byIr));

    Json kS = Json::object();
    for (const char* type : { "Hall1", "Hall2", "Room", "Chamber", "Church", "Plate1", "Plate2", "NonLinear" })
        kS.set (type, voiceFor (type).allLines ? 1.0 : 0.0);
    o.set ("kS", std::move (kS));
    Json onset = Json::object();
    onset.set ("follow_within_ms", 2);
    onset.set ("scale_above_ms", 10);
    o.set ("onset", std::move (onset));
    return o;
}

// Tail gain over reverberation time: the energy of a network grows with T; the curve gives all of
// it back, measured on the template, so a tail carries the same energy at every time (levelled
// for its type's early-reflection feed).
Json gainCurves()
{
    std::vector<std::future<Json>> made;
    for (const auto& t : tailTemplates())
        made.push_back (std::async (std::launch::async, [&t]
        {
            const auto& tmpl = templateNamed (t.irName);
            const double centre = feedCentre (t.readType);
            return curve ({ 0.2, 0.3, 0.5, 0.7, 1, 1.5, 2, 3, 4, 6, 8, 16, 30 },
                          [&tmpl, centre] (double T) { return -10.0 * std::log10 (tailEnergy (tmpl, T) * centre); }, 2);
        }));
    Json o = Json::object();
    for (size_t i = 0; i < tailTemplates().size(); ++i)
        o.set (tailTemplates()[i].curveKey, made[i].get());
    return o;
}

Json law (std::initializer_list<std::pair<const char*, double>> members)
{
    Json o = Json::object();
    for (auto& [k, v] : members)
        o.set (k, v);
    return o;
}

Json damping()
{
    // The three shelf laws are fitted at once; each fit is a pure function of its grid.
    auto mild = std::async (std::launch::async, [] { return fitHighLaw ({ 0.6, 0.7, 0.8, 0.9, 1.0 }, false); });
    auto strong = std::async (std::launch::async, [] { return fitHighLaw ({ 0.1, 0.15, 0.2, 0.25, 0.3 }, true); });
    const auto low = fitLowLaw ({ 0.1, 0.25, 0.5, 0.75, 1.25, 1.5, 2.0 });
    const auto high6 = mild.get();
    const auto high72 = strong.get();

    Json o = Json::object();
    Json damp = Json::object();
    damp.set ("T_ref", 2.0);
    damp.set ("line_ms", 71.854166666);
    damp.set ("bands_hz", numbers ({ 63, 125, 250, 500, 1000, 2000, 4000, 8000 }));
    o.set ("DAMP", std::move (damp));

    // fx, the share of one pass whose colour is given to a line's input, is set by hand.
    Json f6 = Json::object();
    f6.set ("HR", law ({ { "k", roundTo (high6.k, 3) }, { "p", roundTo (high6.p, 3) }, { "fx", 0.2 } }));
    f6.set ("ratios", numbers ({ 0.6, 1.0 }));
    f6.set ("rms_log_err", roundTo (high6.rmsError, 4));
    o.set ("fit_damp6", std::move (f6));
    Json f20 = Json::object();
    f20.set ("LR", law ({ { "k", roundTo (low.k, 3) }, { "p", roundTo (low.p, 3) }, { "q", roundTo (low.q, 3) }, { "fx", 0.15 } }));
    f20.set ("ratios", numbers ({ 0.1, 2.0 }));
    f20.set ("rms_log_err", roundTo (low.rmsError, 4));
    o.set ("fit_damp20", std::move (f20));
    Json f72 = Json::object();
    f72.set ("HR", law ({ { "k", roundTo (high72.k, 3) }, { "p", roundTo (high72.p, 3) }, { "q", roundTo (high72.q, 3) }, { "fx", 0.35 } }));
    f72.set ("blend", numbers ({ 0.3, 0.6 }));
    f72.set ("ratios", numbers ({ 0.1, 0.3 }));
    f72.set ("rms_log_err", roundTo (high72.rmsError, 4));
    o.set ("fit_damp72", std::move (f72));
    o.set ("HR_BLEND", numbers ({ 0.3, 0.6 }));
    Json hr = Json::object();
    hr.set ("mild", "fit_damp6");
    hr.set ("strong", "fit_damp72");
    o.set ("HR_LAW", std::move (hr));
    return o;
}

Json kFeed()
{
    return law ({ { "Plate1", 1.76 }, { "Room", 1.767 }, { "default", 2 }, { "Reverse", 0 }, { "Gated", 0 } });
}

//==============================================================================
// Decay shaping: the extra slope after the input falls quiet, by type, size and decay control.
struct ShapeLaw
{
    double c;   // slope = 60 dB / (c * decay * size factor) seconds
    double h;   // hold = h * size factor * decay^0.6 seconds
};

ShapeLaw shapeLawFor (const std::string& type)
{
    if (type == "Hall1")     return { 60.0 / 42.26, 0.36 };
    if (type == "Hall2")     return { 1.3, 0.33 };
    if (type == "Room")      return { 0.7, 0.15 };
    if (type == "Chamber")   return { 1.0, 0.22 };
    if (type == "Church")    return { 2.0, 0.5 };
    if (type == "Plate1")    return { 1.1, 0.25 };
    if (type == "Plate2")    return { 1.0, 0.24 };
    if (type == "Reverse")   return { 0.9, 0.3 };
    if (type == "Gated")     return { 0.5, 0.12 };
    if (type == "NonLinear") return { 0.6, 0.1 };
    if (type == "EchoVerb")  return { 1.4, 0.3 };
    return { 1.0, 0.22 };
}

std::vector<double> shapeDecaysFor (const std::string& type)
{
    if (type == "Hall1" || type == "Church" || type == "Plate2" || type == "Reverse" || type == "Gated")
        return { 1, 2, 2.84 };
    if (type == "NonLinear")
        return { 0.04, 0.1, 0.2, 0.3, 0.5, 0.75, 1, 1.5, 2, 2.5, 2.84 };
    return { 0.5, 1, 2, 2.84, 3 };
}

Json rateHold()
{
    Json o = Json::object();
    for (const auto& type : typeKeys())
    {
        const auto shape = shapeLawFor (type);
        Json table = Json::object();
        for (double size : { 25.0, 50.0, 75.0, 88.4, 100.0 })
            for (double d : shapeDecaysFor (type))
            {
                const double k = sizeFactor (size);
                Json m = Json::object();
                m.set ("H", roundTo (shape.h * k * std::pow (d, 0.6), 2));
                m.set ("R", roundTo (-60.0 / (shape.c * d * k), 2));
                table.set ("S" + formatG (size) + "_D" + formatFixed (d, 2), std::move (m));
            }
        o.set (type, std::move (table));
    }
    return o;
}

double gatedJump (double table, double d) { return 19.42 * (3.5 - d) / 3.46 * std::pow (0.31 / table, 0.3); }
double gatedRate (double table, double d) { return 13.28 * (3.5 - d) / 3.46 * std::pow (0.31 / table, 0.5); }
double gatedOpenSeconds (double d) { return 0.040 + 0.240 * std::pow (d / 3.5, 0.8); }

Json gatedTables()
{
    Json o = Json::object();
    for (double T : gatedTimes())
    {
        Json table = Json::object();
        for (double d : gatedDecays())
        {
            Json m = Json::object();
            m.set ("open", gatedHeadOpenName (T, d));
            m.set ("J", roundTo (gatedJump (T, d), 2));
            m.set ("R", roundTo (gatedRate (T, d), 2));
            m.set ("H", roundTo (gatedOpenSeconds (d), 3));
            table.set (formatG (d), std::move (m));
        }
        o.set (formatG (T), std::move (table));
    }
    return o;
}

// Smaller gated rooms leave a quieter tail behind the gate: the level follows the size factor
// (2.675 dB per decade of it), with a slight lift for longer gates.
Json gatedSizeLevel()
{
    Json o = Json::object();
    double meanDecay = 0;
    for (double d : gatedDecays())
        meanDecay += d / (double) gatedDecays().size();
    for (double size : { 25.0, 60.0 })
        for (double d : gatedDecays())
        {
            Json m = Json::object();
            m.set ("level_db", roundTo (2.675 * std::log10 (sizeFactor (size) / sizeFactor (98.2)) + 0.05 * (d - meanDecay), 3));
            m.set ("head", "Gated_open_p60_S" + formatG (size) + "_Dec" + formatG (d) + "_h300");
            o.set ("S" + formatG (size) + "_Dec" + formatG (d), std::move (m));
        }
    return o;
}

Json gatedBurst()
{
    Json o = Json::object();
    for (double size : { 41.0, 98.2 })
        for (double T : { 1.0, 2.4 })
            for (double d : { 0.04, 0.5, 1.0, 2.0, 3.0 })
            {
                Json m = Json::object();
                m.set ("H", roundTo (gatedOpenSeconds (d), 3));
                m.set ("R", roundTo (60.0 / (T * (0.3 + d / 3.5)) / std::sqrt (sizeFactor (size)), 2));
                o.set ("S" + formatG (size) + "_T" + formatG (T) + "_D" + formatG (d), std::move (m));
            }
    return o;
}

Json decay()
{
    Json o = Json::object();
    o.set ("R_H", rateHold());
    o.set ("DET", law ({ { "fc", 1000 }, { "thr_db", -67.4 }, { "win_ms", 5 }, { "close_ms", 5 }, { "open_ms", 10 } }));
    o.set ("Gated_det", law ({ { "win_ms", 2 }, { "open_ms", 0.5 } }));
    o.set ("Gated_tab", gatedTables());
    o.set ("Gated_size_level", gatedSizeLevel());
    o.set ("Gated_burst", gatedBurst());
    return o;
}

// Levels behind the heads: the head itself carries unit energy, the tail after it a part of it.
constexpr double reverseTailShare = 0.3;  // the swell's tail, 5 dB under the swell
constexpr double gatedTailShare = 0.1;    // what the gate lets through at its table's time

// The echo network's energy: each side's three lines share the input and the output (a third of
// the power each way), and every loop pass of length L loses 60 dB per reverberation time.
double echoLoopSeconds (double size);
double echoPeriodMs (double size);
double echoEnergy (double size, double time)
{
    const double g2 = std::pow (10.0, -6.0 * echoLoopSeconds (size) / time);
    return g2 / (1.0 - g2) / 3.0;
}

double eqMakeUpDb (const ReferencePreset& p);

/** Gain of the reference echo preset (size 70.4, decorrelation 4, 3.43 s, no early field): unit
    energy, and the make-up for its EQ that the other reference presets get. */
double echoPickGainDb()
{
    const double g2 = std::pow (10.0, -6.0 * (echoPick / 48.0 / 1000.0 + echoLoopSeconds (70.4) - echoPeriodMs (70.4) / 1000.0) / 3.43);
    return -10.0 * std::log10 (g2 / (1.0 - g2) / 3.0) + eqMakeUpDb (referencePreset ("aria79"));
}

Json levels()
{
    Json o = Json::object();
    // The reverse tail runs the Hall2 curve, levelled for that type's feed: its energy is
    // 10^(L/10) / feedCentre.
    Json reverse = Json::object();
    for (double size : sizeGrid())
        for (double t : reverseTimes())
            for (double d : reverseDiffusions())
                reverse.set (reverseHeadName (size, t, d), roundTo (10.0 * std::log10 (reverseTailShare * feedCentre ("Hall2")), 2));
    o.set ("reverse", std::move (reverse));

    // The gated tail has no curve: its level gives back the template's energy at the table's time.
    Json gated = Json::object();
    const auto& gatedNet = templateNamed ("tail_aria07");
    for (double T : { 1.0, 2.4 })
    {
        const double level = roundTo (10.0 * std::log10 (gatedTailShare / tailEnergy (gatedNet, T)), 2);
        for (double d : gatedDecays())
            gated.set (gatedHeadOpenName (T, d) + "_h300", level);
    }
    o.set ("gated", std::move (gated));

    // Echo gain over size and time on top of the pick's gain: unit energy, levelled for the
    // early-reflection feed like the network tails.
    Json echo = Json::object();
    for (double size : { 10.0, 40.0, 70.4, 100.0 })
        echo.set (formatG (size), curve ({ 0.2, 0.3, 0.4, 0.5, 0.7, 1, 1.5, 2, 3.43, 6, 10, 30 }, [size] (double t)
                  { return -10.0 * std::log10 (echoEnergy (size, t) * feedCentre ("EchoVerb")) - roundTo (echoPickGainDb(), 2); }, 2));
    o.set ("echo", std::move (echo));
    return o;
}

Json hfLaw()
{
    Json o = Json::object();
    const std::vector<double> nine { 1000, 1414, 2008, 2830, 4000, 5660, 8000, 11300, 16000 };
    const std::vector<double> five { 1000, 2008, 4000, 8000, 16000 };
    for (const char* type : { "Plate1", "Room", "Chamber", "EchoVerb", "Hall2", "ResoVerb",
                              "Hall1", "Church", "Plate2", "Reverse", "Gated", "NonLinear" })
    {
        const bool wide = std::find (typeKeys().begin(), typeKeys().end(), type) != typeKeys().end()
                       && (std::string (type) == "Plate1" || std::string (type) == "Room" || std::string (type) == "Chamber"
                           || std::string (type) == "EchoVerb" || std::string (type) == "Hall2" || std::string (type) == "ResoVerb");
        const auto& grid = wide ? nine : five;
        Json entry = Json::object();
        entry.set ("hf", Json::array (grid));
        for (bool cross : { false, true })
        {
            Json rows = Json::array();
            for (double hz : grid)
            {
                std::vector<double> row;
                for (double v : trebleCorrection (type, hz, cross))
                    row.push_back (roundTo (v, 3));
                rows.push (Json::array (row));
            }
            entry.set (cross ? "X" : "S", std::move (rows));
        }
        o.set (type, std::move (entry));
    }
    return o;
}

//==============================================================================
// The resonant taps: a row of taps, each ringing in a comb of rotated echoes. Every echo train
// dies away by itself within its 40 echoes (0.25 dB per echo beyond the set time's decay), the taps
// fall by 3.3 dB each so the field has faded 40 dB before its last train ends, and the late taps
// (whose copies the engine subtracts every 21.3 ms for the rest of the field) are kept faint, so
// the field neither swells, repeats nor stops while it still sounds. The colour filters thin the
// low end (to 0.45 of the level at DC) rather than lifting it; the echoes turn by 2.7 rad, which
// puts the comb's peaks at 286 and 381 Hz and every 667 Hz from there, none at DC.
Json reso()
{
    const double mu = std::pow (10.0, -0.001875);
    const double rho = mu * std::pow (10.0, -0.25 / 20.0);
    const double theta = 2.7;
    const double perTapDb = 3.3, lateTapScale = 0.05;
    const double u0[2] = { 0.42, -0.18 }, dA[2] = { 0.9, 0.3 }, wA[2] = { 0.5, -0.35 }, tap0[2] = { 0.9, 0.3 };
    const double fa[2] = { -0.165, 0.7 }, fb[2] = { -0.0825, 0.85 };
    std::vector<double> g, kind;
    for (int i = 0; i < 19; ++i)
    {
        g.push_back (roundTo (std::pow (10.0, -perTapDb * i / 20.0) * (i >= 10 ? lateTapScale : 1.0) * (1.0 + 0.1 * std::sin (1.7 * i)), 5));
        kind.push_back (i % 3 == 1 ? 1 : 0);
    }

    // "ref" gives the field unit energy: the taps and their trains add as powers, each train the
    // geometric sum of its echoes (which die faster at short times), each filter's power gain on
    // white signal 1 + c^2 / (1 - p^2); taken at 0.3 s and 8 s, the ends of the time range, and
    // levelled between them.
    auto norm2 = [] (const double* v) { return v[0] * v[0] + v[1] * v[1]; };
    const double powerA = 1.0 + fa[0] * fa[0] / (1.0 - fa[1] * fa[1]);
    const double powerB = 1.0 + fb[0] * fb[0] / (1.0 - fb[1] * fb[1]);
    auto energyAt = [&] (double time)
    {
        const double perEcho = rho * std::pow (10.0, -0.0045 / time) / mu;
        double train = 0.0;
        for (int k = 0; k < 40; ++k)
            train += std::pow (perEcho, 2.0 * k);
        double e = norm2 (tap0) + norm2 (u0) * train;
        for (int i = 0; i < 19; ++i)
        {
            const int h = i + 1;
            const double filter = h <= 4 ? 1.0 : h <= 9 ? powerA : powerA * powerB;
            e += g[(size_t) i] * g[(size_t) i] * (norm2 (dA) + norm2 (wA) * train) * filter;
        }
        return e;
    };
    const double ref = roundTo (1.0 / std::pow (energyAt (0.3) * energyAt (8.0), 0.25), 5);

    Json structure = Json::object();
    structure.set ("ref", ref);
    structure.set ("A", matrixJson ({ { rho * std::cos (theta), -rho * std::sin (theta) }, { rho * std::sin (theta), rho * std::cos (theta) } }));
    structure.set ("u0", numbers ({ u0[0], u0[1] }));
    structure.set ("dA", numbers ({ dA[0], dA[1] }));
    structure.set ("wA", numbers ({ wA[0], wA[1] }));
    structure.set ("g", Json::array (g));
    structure.set ("kind", Json::array (kind));

    Json tailsObj = Json::object();
    Json tap = Json::object();
    tap.set ("LL_LR", numbers ({ roundTo (tap0[0] * ref, 5), roundTo (tap0[1] * ref, 5) }));
    tailsObj.set ("tap0", std::move (tap));
    tailsObj.set ("Fa", numbers ({ fa[0], fa[1] }));
    tailsObj.set ("Fb", numbers ({ fb[0], fb[1] }));

    // Colour filters by treble frequency: smoothing less above the 2008 Hz reference, each with
    // the reference's gain at DC.
    const std::vector<double> hf { 1000, 2008, 4000, 8000, 16000 };
    Json faTable = Json::array(), fbTable = Json::array();
    for (double f : hf)
    {
        const double octaves = std::log2 (f / 2008.0);
        const double pa = 0.7 - 0.08 * octaves, pb = 0.85 - 0.05 * octaves;
        faTable.push (numbers ({ roundTo (fa[0] / (1.0 - fa[1]) * (1.0 - pa), 5), roundTo (pa, 5) }));
        fbTable.push (numbers ({ roundTo (fb[0] / (1.0 - fb[1]) * (1.0 - pb), 5), roundTo (pb, 5) }));
    }
    Json fafb = Json::object();
    fafb.set ("hf", Json::array (hf));
    fafb.set ("Fa", std::move (faTable));
    fafb.set ("Fb", std::move (fbTable));

    Json o = Json::object();
    o.set ("structure", std::move (structure));
    o.set ("tails", std::move (tailsObj));
    o.set ("RESO_FAFB", std::move (fafb));
    Json pTab = Json::array();
    pTab.push (numbers ({ 10, 25, 50, 100 }));
    pTab.push (numbers ({ 2.9, 5.25, 9.15, 17 }));
    o.set ("P_TAB", std::move (pTab));
    o.set ("LATE_D48", 1022);
    o.set ("comb_ms", 1.5);
    return o;
}

// The echo's stage delays, drawn once: the loop's mean stage delay counts in its length.
std::vector<std::vector<double>> echoStageMs()
{
    Random random (Random::seedOf ("echo/rnd"));
    std::vector<int> taken;
    std::vector<std::vector<double>> stages;
    for (double base : { 1.7, 6.3, 13.9 })
    {
        std::vector<double> row;
        for (int j = 0; j < 6; ++j)
            row.push_back (nearestFreePrime (base * random.uniform (0.6, 1.4) * 48.0, taken) / 48.0);
        stages.push_back (row);
    }
    return stages;
}

double echoPeriodMs (double size)
{
    const double p704 = echoPick / 48.0 / (1.0 - 4 * echoPerVariation);
    return p704 * sizeFactor (size) / sizeFactor (70.4);
}

double echoLoopSeconds (double size)
{
    double stages = 0.0;
    for (const auto& row : echoStageMs())
    {
        double sum = 0.0;
        for (double v : row)
            sum += v;
        stages += sum / (double) row.size();
    }
    return (echoPeriodMs (size) + stages) / 1000.0;
}

const double echoInputSign[6] = { 1, -1, 1, 1, -1, 1 }, echoOutputSign[6] = { 1, 1, -1, 1, -1, -1 };

/** Gain at 0 Hz over the root of the energy (dB, the worse input and output) of the echo loop
    with mixing matrices q at a loop gain g per period: at 0 Hz every delay is a plain wire, so a
    period is the product of the three matrices. */
double echoDcExcessDb (const std::vector<std::vector<std::vector<double>>>& q, double g)
{
    double worst = -300.0;
    for (int input = 0; input < 2; ++input)
    {
        std::vector<double> y (6, 0.0), dc (6, 0.0);
        for (int j = 0; j < 6; ++j)
            y[(size_t) j] = ((j == 0 || j == 3 || j == 4) == (input == 0)) ? echoInputSign[j] / std::sqrt (3.0) : 0.0;
        double energy[2] = { 0.0, 0.0 };
        for (int pass = 0; pass < 600; ++pass)
        {
            for (const auto& m : q)
            {
                std::vector<double> next (6, 0.0);
                for (size_t r = 0; r < 6; ++r)
                    for (size_t k = 0; k < 6; ++k)
                        next[r] += m[r][k] * y[k];
                y = next;
            }
            double out[2] = { 0.0, 0.0 };
            for (size_t j = 0; j < 6; ++j)
            {
                y[j] *= g;
                dc[j] += y[j];
                out[(j == 0 || j == 3 || j == 4) ? 0 : 1] += echoOutputSign[j] / std::sqrt (3.0) * y[j];
            }
            for (int c = 0; c < 2; ++c)
                energy[c] += out[c] * out[c];
        }
        for (int c = 0; c < 2; ++c)
        {
            double d = 0.0;
            for (size_t j = 0; j < 6; ++j)
                if ((j == 0 || j == 3 || j == 4) == (c == 0))
                    d += echoOutputSign[j] / std::sqrt (3.0) * dc[j];
            worst = std::max (worst, 10.0 * std::log10 (d * d / std::max (energy[0] + energy[1], 1e-30)));
        }
    }
    return worst;
}

/** The echo's three mixing matrices: of the candidate draws, the one whose loop comes least near
    0 Hz (an offset at the input would otherwise ring for the whole echo time). */
const std::vector<std::vector<std::vector<double>>>& echoMatrices()
{
    static const auto chosen = []
    {
        std::vector<std::vector<std::vector<double>>> best;
        double bestExcess = 1e9;
        for (int draw = 0; draw < 100; ++draw)
        {
            std::vector<std::vector<std::vector<double>>> q;
            for (int s = 0; s < 3; ++s)
                q.push_back (randomOrthogonal (6, Random::seedOf ("echo/Q" + std::to_string (s) + (draw == 0 ? std::string() : "/" + std::to_string (draw)))));
            // Loop gains of a 3.43 s and a 10 s echo (a 117 ms period).
            const double excess = std::max (echoDcExcessDb (q, 0.79), echoDcExcessDb (q, 0.92));
            if (excess < bestExcess)
            {
                bestExcess = excess;
                best = q;
            }
        }
        return best;
    }();
    return chosen;
}

Json echo()
{
    Json o = Json::object();
    Json pick = Json::object();
    pick.set ("P", echoPick);
    pick.set ("g_db", roundTo (echoPickGainDb(), 2));
    o.set ("pick", std::move (pick));

    // The echo period is a round trip across the room, proportional to the size factor, fitted
    // so the reference echo preset (size 70.4, decorrelation 4) lands on its measured pick.
    Json period = Json::object();
    period.set ("p0_ms", curve ({ 10, 25, 40, 55, 70.4, 85 }, [] (double s) { return echoPeriodMs (s); }, 4));
    period.set ("c_per_var", echoPerVariation);
    o.set ("period", std::move (period));

    Json stage = Json::array();
    for (const auto& row : echoStageMs())
        stage.push (Json::array (row));
    Json rnd = Json::object();
    rnd.set ("stage_ms", std::move (stage));
    Json q = Json::array();
    for (const auto& m : echoMatrices())
        q.push (matrixJson (m));
    rnd.set ("Q", std::move (q));
    rnd.set ("b_ms", numbers ({ 0, 1.3, 2.1, 3.4, 4.2, 5.5 }));
    rnd.set ("c_ms", numbers ({ 0.7, 2.9, 4.4, 6.3, 7.9, 9.1 }));
    rnd.set ("b_sign", Json::array (std::vector<double> (std::begin (echoInputSign), std::end (echoInputSign))));
    rnd.set ("c_sign", Json::array (std::vector<double> (std::begin (echoOutputSign), std::end (echoOutputSign))));
    o.set ("rnd", std::move (rnd));
    return o;
}

Json heads()
{
    Json o = Json::object();
    Json gated = Json::object();
    gated.set ("head_ms", 300);
    gated.set ("times", Json::array (gatedTimes()));
    gated.set ("decays", Json::array (gatedDecays()));
    gated.set ("sizes", numbers ({ 25, 60, 98.2 }));
    o.set ("gated", std::move (gated));
    Json reverse = Json::object();
    reverse.set ("head_ms", 260);
    reverse.set ("sizes", Json::array (sizeGrid()));
    reverse.set ("times", Json::array (reverseTimes()));
    reverse.set ("diffusions", Json::array (reverseDiffusions()));
    o.set ("reverse", std::move (reverse));
    return o;
}

//==============================================================================
/** Make-up gain (dB) of a reference preset for what its treble EQ takes from white noise: the
    loss of the first-order shelf (or, closed to -24 dB, the low-pass at f/sqrt(3)) over 0 .. 24 kHz
    beyond 3 dB, at most 8 dB, so that the darkest presets still play at a usable level. */
double eqMakeUpDb (const ReferencePreset& p)
{
    const bool lowPass = p.highEqGain <= -24.0;
    const double corner = lowPass ? p.highEqFreq / std::sqrt (3.0) : p.highEqFreq;
    const double g2 = lowPass ? 0.0 : std::pow (10.0, p.highEqGain / 10.0);
    constexpr int steps = 4096;
    double power = 0.0;
    for (int k = 0; k < steps; ++k)
    {
        const double x2 = std::pow ((k + 0.5) * 24000.0 / steps / corner, 2.0);
        power += (1.0 + g2 * x2) / (1.0 + x2) / steps;
    }
    return std::clamp (-10.0 * std::log10 (power) - 3.0, 0.0, 8.0);
}

Json networkTail (const ReferencePreset& p)
{
    for (const auto& t : tailTemplates())
        if (t.presetKey == p.key)
        {
            Json o = Json::object();
            o.set ("ir", t.irName);
            o.set ("gT", t.curveKey);
            // The template's curve is levelled for its type's feed; a reference preset sits at its
            // own diffusion and feed gain, and gets the difference back, plus part of what its
            // treble EQ takes away.
            const double f = p.diffusion / 100.0;
            o.set ("g_extra_db", roundTo (p.extraGainDb + 10.0 * std::log10 (feedCentre (t.readType) / ((1.0 - f) + f * p.kFeed * p.kFeed))
                                          + eqMakeUpDb (p), 2));
            o.set ("no_size_law", false);
            o.set ("l_in_delay_ms", p.inputDelayMs);
            return o;
        }
    return Json::object();
}

Json presetTail (const ReferencePreset& p)
{
    Json o = Json::object();
    if (p.tail == ReferencePreset::Tail::echo)
    {
        o.set ("echo", true);
        return o;
    }
    if (p.tail == ReferencePreset::Tail::network)
        return networkTail (p);

    Json net = Json::object();
    if (p.type == "Reverse")
    {
        o.set ("head", reverseReferenceHead);
        o.set ("head_ms", 260);
        o.set ("xf_ms", 20);
        net.set ("ir", "tail_aria42");
        net.set ("gT", "Hall2_S88.4_Dc0");
        net.set ("g_extra_db", -4);
    }
    else
    {
        o.set ("head", gatedHeadOpenName (0.31, gatedDecays().front()) + "_h300");
        o.set ("head_ms", 300);
        o.set ("xf_ms", 20);
        net.set ("ir", "tail_aria07");
        net.set ("g_extra_db", p.extraGainDb);
        Json tab = Json::array();
        for (double d : gatedDecays())
        {
            Json e = Json::array();
            e.push (d);
            e.push (gatedHeadOpenName (0.31, d) + "_h300");
            tab.push (std::move (e));
        }
        o.set ("head_tab", std::move (tab));
    }
    net.set ("no_size_law", true);
    net.set ("l_in_delay_ms", 0);
    o.set ("net", std::move (net));
    return o;
}

Json presets()
{
    Json o = Json::object();
    for (const auto& p : referencePresets())
    {
        Json m = Json::object();
        m.set ("type", p.type);
        m.set ("size", p.size);
        m.set ("time", p.time);
        m.set ("diffusion", p.diffusion);
        m.set ("decor", p.decor);
        m.set ("lo_r", p.bassDecay);
        m.set ("hi_r", p.trebleDecay);
        m.set ("lo_f", p.bassFreq);
        m.set ("hi_f", p.trebleFreq);
        m.set ("decay", p.decay);
        m.set ("er_db", p.early);
        m.set ("mix_db", p.tailLevel);
        m.set ("gain_db", p.output);
        m.set ("wetdry", p.wetdry);
        m.set ("predelay", p.predelay);
        m.set ("eq_lo_f", p.lowEqFreq);
        m.set ("eq_lo_g", p.lowEqGain);
        m.set ("eq_hi_f", p.highEqFreq);
        m.set ("eq_hi_g", p.highEqGain);
        m.set ("k_feed", p.kFeed);
        if (p.erSeconds > 0)
            m.set ("er_secs", p.erSeconds);
        if (p.erKind == 0)
            m.set ("er_v", "none");
        else if (p.erKind == 1)
            m.set ("er_v", "reso");
        else
        {
            m.set ("er_v", 2);
            m.set ("er", referenceSetName (p.key));
            m.set ("er_at_preset", true);
        }
        m.set ("tail", presetTail (p));
        o.set (p.key, std::move (m));
    }
    return o;
}
} // namespace

Json buildMeta (const std::vector<SetSpec>& sets)
{
    Json meta = Json::object();
    meta.set ("version", 1);
    meta.set ("written_by", "vessarin_pack_gen 1 (Quillmoor): image-source rooms, envelope models, fitted laws");
    Json types = Json::array();
    for (const auto& t : typeKeys())
        types.push (t);
    meta.set ("types", std::move (types));
    meta.set ("tails", tails());
    meta.set ("reads", reads());
    meta.set ("size_law", sizeLaw());
    meta.set ("gT", gainCurves());
    meta.set ("damping", damping());
    meta.set ("k_feed", kFeed());
    meta.set ("decay", decay());
    meta.set ("levels", levels());
    meta.set ("hf_law", hfLaw());
    meta.set ("reso", reso());
    meta.set ("echo", echo());
    meta.set ("heads", heads());
    meta.set ("presets", presets());

    Json sixHead = Json::object();
    sixHead.set ("preset", "six35");
    sixHead.set ("head", reverseReferenceHead);
    sixHead.set ("head_ms", 260);
    sixHead.set ("xf_ms", 20);
    meta.set ("six_head", std::move (sixHead));

    Json seg = Json::object();
    Json names = Json::array();
    for (const auto& s : sets)
    {
        names.push (s.name);
        if (! s.segmented)
            continue;
        Json e = Json::object();
        e.set ("inner_ms", numbers ({ segmentInnerMs[0], segmentInnerMs[1] }));
        e.set ("xf_ms", segmentCrossfadeMs);
        e.set ("n", segmentCount);
        seg.set (s.name, std::move (e));
    }
    meta.set ("er_seg", std::move (seg));
    meta.set ("er_names", std::move (names));
    meta.set ("er_secs_default", erSecondsDefault);
    return meta;
}
} // namespace vessarin::pack

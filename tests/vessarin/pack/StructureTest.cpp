/*
 * Checks the embedded reverb pack for consistency: that its arrays are well formed and that the
 * names its metadata refers to exist as entries. setNames() derives the list of tap sets from the
 * entry names once, and the tests share it, so hasSet() answers from the same list that the count
 * tests walk. Other lookups go through at() and memberNames() on the metadata tree. One test
 * rebuilds names from settings in the pack's own spelling, so the number format in g() is part of
 * the contract. The tests only read, and none depends on another having run.
 */
#include "PackFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>

using packtest::at;
using packtest::embedded;
using packtest::memberNames;
using packtest::meta;

namespace
{

// The %g format drops trailing zeros, which the set names rely on: 2.4 gives "2.4" and 4.0 gives
// "4", so the name reads "_T4_" and not "_T4.000000_".
std::string g (double v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", v);
    return text;
}


// Each set is found by its "/tS_t" entry. Three leading and five trailing characters are cut:
// "er/rvh_x/tS_t" has 13, so substr (3, 5) leaves "rvh_x". The size test keeps the subtraction
// from wrapping and rules out an empty name.
const std::set<std::string>& setNames()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const auto names = []
    {
        std::set<std::string> n;
        for (const auto& e : embedded().entries)
            if (e.name.size() > 8 && e.name.compare (e.name.size() - 5, 5, "/tS_t") == 0)
                n.insert (e.name.substr (3, e.name.size() - 8));
        return n;
    }();
    return names;
}

bool hasSet (const std::string& name) { return setNames().count (name) == 1; }


// Multiplies the matrix by its own transpose and expects the identity. For a square matrix,
// orthonormal rows imply orthonormal columns, so the rows are enough. A failed ASSERT leaves only
// this helper; the calling test carries on.
void expectOrthogonal (const juce::var& q, const std::string& what)
{
    ASSERT_EQ (q.size(), 6) << what;
    for (int r = 0; r < 6; ++r)
    {
        ASSERT_EQ (q[r].size(), 6) << what;
        for (int c = 0; c < 6; ++c)
        {
            double dot = 0;
            for (int k = 0; k < 6; ++k)
                dot += (double) q[r][k] * (double) q[c][k];
            EXPECT_NEAR (dot, r == c ? 1.0 : 0.0, 1e-12) << what << " row " << r << " col " << c;
        }
    }
}
} // namespace

TEST (PackStructure, TapSetsAreFiniteAscendingAndSized)
{
    const auto& pack = embedded();
    size_t sets = 0;
    for (const auto& name : setNames())
    {
        SCOPED_TRACE (name);
        ++sets;
        for (const char* side : { "S", "X" })
        {
            const auto times = pack.times ("er/" + name + "/t" + side + "_t");
            // Times and amplitudes are parallel arrays, so equal length is asserted before one
            // index is used for both.
            const auto amps = pack.floats ("er/" + name + "/t" + side + "_a");
            ASSERT_EQ (times.size(), amps.size());
            EXPECT_GE (times.size(), 20u);
            EXPECT_LE (times.size(), 5127u);
            for (size_t i = 0; i < times.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (times[i]) && std::isfinite (amps[i]));
                ASSERT_GE (times[i], 0.0);
                // The first tap has no predecessor. Equal neighbouring times pass, since the order
                // is ascending but not strictly so.
                if (i > 0)
                {
                    ASSERT_GE (times[i], times[i - 1]);
                }
            }
            for (const char* field : { "/k", "/seg" })
            {
                const auto shape = pack.floats ("er/" + name + field + side);
                for (float v : shape)
                    ASSERT_TRUE (std::isfinite (v));
            }
        }
    }
    // Equals the sum of the family counts in SetFamiliesHaveTheirCounts: 356 + 30 + 12 + 25 + 24 +
    // 1.
    EXPECT_EQ (sets, 448u);
}

TEST (PackStructure, TailTemplatesAreSoundNetworks)
{
    const auto tails = at (meta(), { "tails" });
    const auto names = memberNames (tails);
    EXPECT_EQ (names.size(), 12u);
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        const auto t = tails[juce::Identifier (name)];
        for (const char* member : { "lines_ms", "onset_ms", "a", "D_ms", "main", "otaps", "Q", "l_in_delay_ms",
                                    "no_otaps", "type", "read_size", "var", "gT_key" })
            EXPECT_TRUE (t.hasProperty (member)) << member;

        ASSERT_EQ (t["lines_ms"].size(), 6);
        std::vector<long> samples;
        for (int j = 0; j < 6; ++j)
        {
            EXPECT_GT ((double) t["lines_ms"][j], 0.0);
            // 48 samples make one millisecond at 48 kHz, so a 20 ms line would be 960 samples. The
            // rounded lengths are what the next check compares.
            samples.push_back (std::lround (48.0 * (double) t["lines_ms"][j]));
        }
        // All 15 pairs must be coprime. Lines with a common factor would have echoes that coincide
        // more often, which thins the echo density and makes resonances pile up.
        for (size_t i = 0; i < samples.size(); ++i)
            for (size_t j = i + 1; j < samples.size(); ++j)
                EXPECT_EQ (std::gcd (samples[i], samples[j]), 1) << "lines " << i << " and " << j << " at 48 kHz";

        ASSERT_EQ (t["a"].size(), 3);
        for (int s = 0; s < 3; ++s)
        {
            const double a = t["a"][s];
            // Zero is excluded as well as 1, because plainVoicing() in the tail template test
            // divides by the product of the three coefficients. NaN fails both comparisons.
            EXPECT_TRUE (std::abs (a) > 0.0 && std::abs (a) < 1.0) << a;
            ASSERT_EQ (t["D_ms"][s].size(), 6);
            for (int j = 0; j < 6; ++j)
                EXPECT_GT ((double) t["D_ms"][s][j], 0.0);
        }
        ASSERT_EQ (t["Q"].size(), 3);
        for (int s = 0; s < 3; ++s)
            expectOrthogonal (t["Q"][s], name + " Q" + std::to_string (s));
        for (int i = 0; i < t["main"].size(); ++i)
        {
            EXPECT_EQ (t["main"][i].size(), 3);
            EXPECT_TRUE ((int) t["main"][i][0] >= 0 && (int) t["main"][i][0] <= 1);
        }
        for (int i = 0; i < t["otaps"].size(); ++i)
            EXPECT_EQ (t["otaps"][i].size(), 6);
        // The flag is stored apart from the list, so the two must agree: true exactly when otaps
        // is empty.
        EXPECT_EQ ((bool) t["no_otaps"], t["otaps"].size() == 0);
    }
    // The two Room templates have no extra taps; one template has only five main gains.
    EXPECT_EQ (at (meta(), { "tails", "tail_aria12", "otaps" }).size(), 0);
    EXPECT_EQ (at (meta(), { "tails", "tail_aria07", "otaps" }).size(), 0);
    EXPECT_EQ (at (meta(), { "tails", "tail_six32", "main" }).size(), 5);
}

TEST (PackStructure, EchoNetworkAndPeriods)
{
    const auto rnd = at (meta(), { "echo", "rnd" });
    for (int s = 0; s < 3; ++s)
    {
        expectOrthogonal (rnd["Q"][s], "echo Q" + std::to_string (s));
        ASSERT_EQ (rnd["stage_ms"][s].size(), 6);
    }
    for (const char* member : { "b_ms", "c_ms", "b_sign", "c_sign" })
        EXPECT_EQ (rnd[member].size(), 6) << member;

    // The design's echo period at every size and decorrelation step is a positive loop length.
    std::vector<std::pair<double, double>> curve;
    for (const auto& name : memberNames (at (meta(), { "echo", "period", "p0_ms" })))
        curve.emplace_back (std::stod (name), (double) at (meta(), { "echo", "period", "p0_ms" })[juce::Identifier (name)]);
    // Sorting the parsed numbers puts 50 before 100, which text order would not. The interpolation
    // below needs ascending sizes.
    std::sort (curve.begin(), curve.end());
    // Piecewise linear between the stored sizes and held flat beyond both ends. It needs at least
    // one point, because front() and back() are read unconditionally.
    auto interpolate = [&] (double x)
    {
        if (x <= curve.front().first)
            return curve.front().second;
        if (x >= curve.back().first)
            return curve.back().second;
        // Finds the first point above x and blends from the one before it. With points (40, 10)
        // and (70, 16), x = 50 gives 10 + 6 * 10 / 30 = 12. An x equal to a point has zero offset
        // and returns that point's value.
        for (size_t i = 1; i < curve.size(); ++i)
            if (x < curve[i].first)
                return curve[i - 1].second + (curve[i].second - curve[i - 1].second) * (x - curve[i - 1].first) / (curve[i].first - curve[i - 1].first);
        return curve.back().second;
    };
    const double c = at (meta(), { "echo", "period", "c_per_var" });
    const double pick = at (meta(), { "echo", "pick", "P" });
    // Each decorrelation step shortens the period by the same fraction c of the undecorrelated
    // value; step 0 leaves it whole.
    auto period = [&] (double size, int dc) { return interpolate (size) * (1.0 - dc * c); };
    // A step of 0.5 is exact in binary, so the loop does reach 100: 201 sizes by 7 steps.
    for (double size = 0; size <= 100; size += 0.5)
        for (int dc = 0; dc <= 6; ++dc)
            EXPECT_GT (std::nearbyint ((period (size, dc) - period (70.4, 4)) * 48.0 + pick), 0.0) << size << " " << dc;
    // At the reference point the difference cancels, so this pins the rounded pick itself.
    EXPECT_EQ (std::nearbyint ((period (70.4, 4) - period (70.4, 4)) * 48.0 + pick), 4569.0);
}

TEST (PackStructure, EveryNameADesignCanReachExists)
{
    const auto names = setNames();
    // er_names lists exactly the sets, in pack order.
    const auto erNames = at (meta(), { "er_names" });
    // Must stop the test on a mismatch, because the loop below indexes erNames by position. The
    // std::set walks in character order, so "S100" comes before "S40" and er_names has to be
    // sorted the same way.
    ASSERT_EQ (erNames.size(), (int) names.size());
    int i = 0;
    for (const auto& n : names)
        EXPECT_EQ (erNames[i++].toString().toStdString(), n);

    // Early reflections chosen from settings.
    const std::vector<double> sizes { 10, 40, 70, 100 };
    for (const char* type : { "Hall1", "Hall2", "Room", "Chamber", "Church", "Plate1", "Plate2", "Reverse", "Gated",
                              "NonLinear", "EchoVerb" })
        for (double s : sizes)
        {
            for (int dc = 0; dc <= 6; ++dc)
            {
                // Plate2 is looked up at Dc0 whatever the step, so its seven passes ask for one
                // name.
                const int c = std::string (type) == "Plate2" ? 0 : dc;
                // For example "erg_Hall1_S10_Dc3_T2.4_D0". Ten types with 4 sizes and 7 steps,
                // plus 4 names for Plate2, make 284 names.
                EXPECT_TRUE (hasSet ("erg_" + std::string (type) + "_S" + g (s) + "_Dc" + std::to_string (c) + "_T2.4_D0")) << type << s << dc;
            }
            // These two types also vary with decay and a third setting, at Dc0 only: 2 types * 4
            // sizes * 3 * 3 = 72 names such as "erg_Room_S40_Dc0_T4_D50". With the 284 above that
            // is the 356 counted as grid below.
            if (std::string (type) == "Room" || std::string (type) == "Chamber")
            {
                for (double t : { 0.4, 1.2, 4.0 })
                    for (double d : { 0.0, 50.0, 100.0 })
                        EXPECT_TRUE (hasSet ("erg_" + std::string (type) + "_S" + g (s) + "_Dc0_T" + g (t) + "_D" + g (d)));
            }
        }
    // Reverse heads.
    for (double s : sizes)
        for (double t : { 0.3, 1.0, 3.0 })
            for (double d : { 0.0, 100.0 })
            {
                const auto head = "rvh_S" + g (s) + "_T" + g (t) + "_D" + g (d) + "_h260";
                EXPECT_TRUE (hasSet (head)) << head;
                // A reverse head needs both its tap set and a level stored under the same name.
                EXPECT_TRUE (at (meta(), { "levels", "reverse" }).hasProperty (juce::Identifier (head))) << head;
            }
    // Gated heads of the three tables, and the tail levels named by head.
    for (const char* t : { "0.31", "1", "2.4" })
    {
        const auto table = at (meta(), { "decay", "Gated_tab", t });
        // The "open" value is stored without the "_h300" ending, which is added here to form the
        // set name.
        for (const auto& key : memberNames (table))
            EXPECT_TRUE (hasSet (table[juce::Identifier (key)]["open"].toString().toStdString() + "_h300")) << t << " " << key;
    }
    for (const auto& head : memberNames (at (meta(), { "levels", "gated" })))
        EXPECT_TRUE (hasSet (head)) << head;
    // No name can start with two of these prefixes, so each adds at most 1, and a total equal to
    // the number of names proves that every name matched.
    int burstPrefixes = 0;
    for (const auto& name : memberNames (at (meta(), { "decay", "Gated_burst" })))
        for (const char* prefix : { "S41_T1_", "S98.2_T1_", "S41_T2.4_", "S98.2_T2.4_" })
            burstPrefixes += name.rfind (prefix, 0) == 0 ? 1 : 0;
    EXPECT_EQ (burstPrefixes, (int) memberNames (at (meta(), { "decay", "Gated_burst" })).size());

    // Reference presets: sets, heads, head tables, networks and curves.
    const auto tails = at (meta(), { "tails" });
    const auto curves = at (meta(), { "gT" });
    // A network must name an existing tail in "ir"; "gT" is optional, but when given it must name
    // a stored gain curve.
    auto checkNet = [&] (const juce::var& net, const std::string& what)
    {
        EXPECT_TRUE (tails.hasProperty (juce::Identifier (net["ir"].toString()))) << what;
        if (net.hasProperty ("gT"))
        {
            EXPECT_TRUE (curves.hasProperty (juce::Identifier (net["gT"].toString()))) << what;
        }
    };
    for (const auto& key : memberNames (at (meta(), { "presets" })))
    {
        const auto p = at (meta(), { "presets" })[juce::Identifier (key)];
        // The set name in "er" is looked up only when er_v holds a number.
        if (p["er_v"].isInt() || p["er_v"].isDouble())
        {
            EXPECT_TRUE (hasSet (p["er"].toString().toStdString())) << key;
        }
        const auto tail = p["tail"];
        // Echo tails have no template to look up. A missing "echo" reads as a void var, which
        // converts to false, so other tails go on.
        if ((bool) tail["echo"])
            continue;
        // With a head, the network sits one level down in "net"; without one, the tail object is
        // the network itself.
        if (tail.hasProperty ("head"))
        {
            EXPECT_TRUE (hasSet (tail["head"].toString().toStdString())) << key;
            for (int k = 0; k < tail["head_tab"].size(); ++k)
                EXPECT_TRUE (hasSet (tail["head_tab"][k][1].toString().toStdString())) << key;
            checkNet (tail["net"], key);
        }
        else
            checkNet (tail, key);
    }
    // The rows of "reads" name presets with networks, and gain curves.
    for (const auto& type : memberNames (at (meta(), { "reads" })))
    {
        const auto rows = at (meta(), { "reads" })[juce::Identifier (type)];
        for (int r = 0; r < rows.size(); ++r)
        {
            auto key = rows[r][2].toString();
            // Pads one-digit keys to the spelling used in "presets": "six7" becomes "six07", while
            // "six12" has five characters and stays as it is.
            if (key.length() == 4 && key.startsWith ("six"))
                key = "six0" + key.substring (3);
            // The tail is checked as a network directly, so a row must name a preset whose tail
            // has "ir" at its top level.
            checkNet (at (meta(), { "presets" })[juce::Identifier (key)]["tail"], type);
            EXPECT_TRUE (curves.hasProperty (juce::Identifier (rows[r][3].toString()))) << type;
        }
    }
    // Size law, damping laws, law keys and segments.
    for (const auto& name : memberNames (tails))
        EXPECT_TRUE (at (meta(), { "size_law", "reads" }).hasProperty (juce::Identifier (name))) << name;
    for (int t = 0; t < at (meta(), { "types" }).size(); ++t)
    {
        const auto type = at (meta(), { "types" })[t].toString();
        EXPECT_TRUE (at (meta(), { "hf_law" }).hasProperty (juce::Identifier (type))) << type;
        EXPECT_TRUE (at (meta(), { "decay", "R_H" }).hasProperty (juce::Identifier (type))) << type;
        EXPECT_TRUE (at (meta(), { "size_law", "modes" }).hasProperty (juce::Identifier (type))) << type;
    }
    for (const auto& name : memberNames (at (meta(), { "er_seg" })))
        EXPECT_NE (embedded().find ("er/" + name + "/segS"), nullptr) << name;
    for (const char* law : { "LR" })
        for (const char* member : { "k", "p", "q", "fx" })
            EXPECT_TRUE (at (meta(), { "damping", "fit_damp20", law }).hasProperty (member));
    for (const char* member : { "k", "p", "fx" })
        EXPECT_TRUE (at (meta(), { "damping", "fit_damp6", "HR" }).hasProperty (member));
    for (const char* member : { "k", "p", "q", "fx" })
        EXPECT_TRUE (at (meta(), { "damping", "fit_damp72", "HR" }).hasProperty (member));
    EXPECT_EQ (at (meta(), { "damping", "fit_damp72", "blend" }).size(), 2);
}

TEST (PackStructure, SetFamiliesHaveTheirCounts)
{
    int grid = 0, hf = 0, reference = 0, gated = 0, reverse = 0, reverseReference = 0;
    for (const auto& n : setNames())
    {
        // Each name goes to the first family that fits, so none is counted twice. Names starting
        // with "erg_" are split by whether they contain "_hf".
        if (n.rfind ("erg_", 0) == 0)
            (n.find ("_hf") != std::string::npos ? hf : grid)++;
        else if (n.find ("_er_") != std::string::npos)
            ++reference;
        else if (n.rfind ("Gated_open_p60_", 0) == 0)
            ++gated;
        else if (n.rfind ("rvh_", 0) == 0)
            ++reverse;
        else if (n == "Reverse_tail_S91.8_D100_Dc0_T0.61_p35_h260")
            ++reverseReference;
    }
    // The six counts add up to the 448 sets of the first test, so a name that fits no family shows
    // up as a mismatch in one of the two tests.
    EXPECT_EQ (grid, 356);
    EXPECT_EQ (hf, 30);
    EXPECT_EQ (reference, 12);
    EXPECT_EQ (gated, 25);
    EXPECT_EQ (reverse, 24);
    EXPECT_EQ (reverseReference, 1);
}

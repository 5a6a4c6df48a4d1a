/*
 * Compares the pack's JSON metadata with values written out by hand: single numbers and texts, key
 * order, table shapes and the full settings of the reference presets. Each test walks from the
 * metadata root with path(), which yields a void value for a missing key instead of failing. A
 * void value converts to 0 or false, so number checks that could be fooled by this go through
 * isNumber first. Sizes are asserted before many of the loops that index into arrays, which stops
 * a test at the first wrong shape.
 */
#include "PackFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using packtest::at;
using packtest::embedded;
using packtest::memberNames;
using packtest::meta;

namespace
{

// Does the work of packtest::at for keys built at run time, always starting from the metadata
// root. Each element is one whole key, so dots inside a key such as "S88.4_D0.04" do not split it.
juce::var path (const std::vector<std::string>& keys)
{
    juce::var v = meta();
    for (const auto& k : keys)
        v = v.getProperty (juce::Identifier (k), juce::var());
    return v;
}


// Booleans count as numbers here, while texts, void values, arrays and objects do not.
bool isNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble() || v.isBool(); }
} // namespace

TEST (PackStatedValues, Numbers)
{
    struct Row
    {
        std::vector<std::string> path;
        double expected;
    };
    const std::vector<Row> rows {
        { { "version" }, 1 },
        { { "er_secs_default" }, 0.2 },
        { { "k_feed", "Plate1" }, 1.76 },
        { { "k_feed", "Room" }, 1.767 },
        { { "k_feed", "default" }, 2 },
        { { "decay", "DET", "thr_db" }, -67.4 },
        { { "decay", "DET", "win_ms" }, 5 },
        { { "decay", "DET", "close_ms" }, 5 },
        { { "decay", "DET", "open_ms" }, 10 },
        { { "decay", "Gated_det", "win_ms" }, 2 },
        { { "decay", "Gated_det", "open_ms" }, 0.5 },
        { { "decay", "R_H", "Hall1", "S100_D1.00", "H" }, 0.36 },
        { { "decay", "R_H", "Hall1", "S100_D1.00", "R" }, -42.26 },
        { { "decay", "Gated_tab", "0.31", "0.04", "J" }, 19.42 },
        { { "decay", "Gated_tab", "0.31", "0.04", "R" }, 13.28 },
        { { "reso", "LATE_D48" }, 1022 },
        { { "echo", "pick", "P" }, 4569 },
        { { "presets", "six60", "tail", "net", "g_extra_db" }, -120 },
    };
    for (const auto& row : rows)
    {
        const auto v = path (row.path);
        // Without this a missing key would read as 0, and the failure would look like a wrong
        // value, not an absent one.
        ASSERT_TRUE (isNumber (v)) << row.path.back();
        // The tolerance leaves room for little more than rounding: near 4569 neighbouring doubles
        // are already about 9e-13 apart.
        EXPECT_NEAR ((double) v, row.expected, 1e-12) << row.path.back();
    }
}

TEST (PackStatedValues, Texts)
{
    EXPECT_EQ (path ({ "decay", "Gated_tab", "0.31", "0.04", "open" }).toString(), "Gated_open_p60_Dec0.04");
    // Relies on memberNames keeping the order of the text, so this pins which decay is listed
    // first.
    EXPECT_EQ (memberNames (path ({ "decay", "Gated_tab", "0.31" })).front(), "0.04");
    EXPECT_TRUE (path ({ "decay", "Gated_tab", "1" }).hasProperty ("3.5"));
    EXPECT_EQ (path ({ "presets", "six00", "er" }).toString(), "Hall1_er_S100_Dc0_D0_T2.4_p0");
    EXPECT_EQ (path ({ "presets", "six35", "tail", "head" }).toString(), "Reverse_tail_S91.8_D100_Dc0_T0.61_p35_h260");
    // The cast also gives false when the member is missing, so this check covers both its presence
    // and its value.
    EXPECT_TRUE ((bool) path ({ "presets", "aria79", "tail", "echo" }));
    EXPECT_EQ (path ({ "presets", "aria20", "er_v" }).toString(), "reso");
    EXPECT_EQ (path ({ "presets", "aria79", "er_v" }).toString(), "none");
}

TEST (PackStatedValues, TopLevelKeysInOrder)
{
    const std::vector<std::string> expected { "version", "written_by", "types", "tails", "reads", "size_law", "gT",
                                              "damping", "k_feed", "decay", "levels", "hf_law", "reso", "echo",
                                              "heads", "presets", "six_head", "er_seg", "er_names", "er_secs_default" };
    // Comparing whole vectors catches a missing, added, renamed or moved key in one step.
    EXPECT_EQ (memberNames (meta()), expected);
    const std::vector<std::string> types { "Hall1", "Hall2", "Room", "Chamber", "Church", "Plate1",
                                           "Plate2", "Reverse", "Gated", "NonLinear", "EchoVerb", "ResoVerb" };
    // Asserted because the loop below indexes all twelve places; a missing list has size 0 and
    // stops here.
    ASSERT_EQ (path ({ "types" }).size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (path ({ "types" })[i].toString().toStdString(), types[(size_t) i]);
    // The extra parentheses around the vector are needed: the preprocessor splits macro arguments
    // at commas inside braces, but not inside parentheses.
    EXPECT_EQ (memberNames (path ({ "size_law" })), (std::vector<std::string> { "modes", "reads", "rel_by_type", "rel_by_ir", "kS", "onset" }));
    EXPECT_EQ (memberNames (path ({ "damping" })), (std::vector<std::string> { "DAMP", "fit_damp6", "fit_damp20", "fit_damp72", "HR_BLEND", "HR_LAW" }));
    EXPECT_EQ (memberNames (path ({ "decay" })), (std::vector<std::string> { "R_H", "DET", "Gated_det", "Gated_tab", "Gated_size_level", "Gated_burst" }));
    EXPECT_EQ (memberNames (path ({ "levels" })), (std::vector<std::string> { "reverse", "gated", "echo" }));
    EXPECT_EQ (memberNames (path ({ "reso" })), (std::vector<std::string> { "structure", "tails", "RESO_FAFB", "P_TAB", "LATE_D48", "comb_ms" }));
    EXPECT_EQ (memberNames (path ({ "echo" })), (std::vector<std::string> { "pick", "period", "rnd" }));
    EXPECT_EQ (memberNames (path ({ "k_feed" })), (std::vector<std::string> { "Plate1", "Room", "default", "Reverse", "Gated" }));
}

TEST (PackStatedValues, ReadsRows)
{
    // Mirrors the first three columns of a row in the pack: size at index 0, decorrelation at 1,
    // key at 2.
    struct Row
    {
        double size;
        int decorrelation;
        const char* key;
    };
    // Chamber and ResoVerb are expected to hold the same rows, so both share this one list.
    const std::vector<Row> chamber { { 10, 0, "aria20" }, { 50, 0, "aria11" }, { 100, 4, "aria72" } };
    const std::map<std::string, std::vector<Row>> expected {
        { "Hall1", { { 100, 0, "six0" } } },
        { "Hall2", { { 88.4, 0, "aria42" }, { 88.4, 4, "aria51" } } },
        { "Room", { { 8.5, 1, "aria12" }, { 74.8, 6, "aria07" } } },
        { "Chamber", chamber },
        { "Church", { { 100, 0, "six81" } } },
        { "Plate1", { { 100, 4, "aria26" } } },
        { "Plate2", { { 60, 2, "six32" } } },
        { "NonLinear", { { 100, 4, "six37" } } },
        { "ResoVerb", chamber },
    };
    // Together with the loop below this fixes the exact set of types: every expected one must be
    // there, and the equal count leaves no room for another. Reverse, Gated and EchoVerb are in
    // the list of types but have no rows here.
    EXPECT_EQ (memberNames (path ({ "reads" })).size(), expected.size());
    for (const auto& [type, rows] : expected)
    {
        const auto r = path ({ "reads", type });
        // A type missing from the pack gives size 0 and ends the test before its rows are indexed.
        ASSERT_EQ (r.size(), (int) rows.size()) << type;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_DOUBLE_EQ ((double) r[(int) i][0], rows[i].size) << type;
            EXPECT_EQ ((int) r[(int) i][1], rows[i].decorrelation) << type;
            EXPECT_EQ (r[(int) i][2].toString(), rows[i].key) << type;
        }
    }
    // The fourth column is checked for one row only, the one of size 50.
    EXPECT_EQ (path ({ "reads", "Chamber" })[1][3].toString(), "Chamber_S50");
}

TEST (PackStatedValues, ResonantTables)
{
    const auto pTab = path ({ "reso", "P_TAB" });
    // Two parallel rows: the value at index i in the second belongs to the size at index i in the
    // first, so size 25 goes with 5.25.
    const double sizes[] = { 10, 25, 50, 100 }, spacing[] = { 2.9, 5.25, 9.15, 17 };
    ASSERT_EQ (pTab.size(), 2);
    ASSERT_EQ (pTab[0].size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ ((double) pTab[0][i], sizes[i]);
        EXPECT_DOUBLE_EQ ((double) pTab[1][i], spacing[i]);
    }
    // Both lists must have 19 items, so that g and kind can be paired by index.
    EXPECT_EQ (path ({ "reso", "structure", "g" }).size(), 19);
    EXPECT_EQ (path ({ "reso", "structure", "kind" }).size(), 19);
}

TEST (PackStatedValues, ShapesOfLawTables)
{
    // The order matters twice: it is compared with the order in the pack, and the first six names
    // are the ones expected on the nine-point grid below. A new type has to go into the right
    // half.
    const std::vector<std::string> hfKeys { "Plate1", "Room", "Chamber", "EchoVerb", "Hall2", "ResoVerb",
                                            "Hall1", "Church", "Plate2", "Reverse", "Gated", "NonLinear" };
    EXPECT_EQ (memberNames (path ({ "hf_law" })), hfKeys);
    const std::vector<double> nine { 1000, 1414, 2008, 2830, 4000, 5660, 8000, 11300, 16000 };
    const std::vector<double> five { 1000, 2008, 4000, 8000, 16000 };
    for (size_t k = 0; k < hfKeys.size(); ++k)
    {
        // Both choices are vectors of the same type, so this binds to one of them without a copy.
        const auto& grid = k < 6 ? nine : five;
        const auto law = path ({ "hf_law", hfKeys[k] });
        ASSERT_EQ (law["hf"].size(), (int) grid.size()) << hfKeys[k];
        for (size_t i = 0; i < grid.size(); ++i)
            EXPECT_DOUBLE_EQ ((double) law["hf"][(int) i], grid[i]);
        for (const char* side : { "S", "X" })
        {
            // Each side holds one row per frequency and 26 values per row: 9 x 26 = 234 on the
            // fine grid, 5 x 26 = 130 on the coarse one. The container test expects the same 26
            // for kS and kX.
            ASSERT_EQ (law[side].size(), (int) grid.size());
            for (int i = 0; i < law[side].size(); ++i)
                EXPECT_EQ (law[side][i].size(), 26);
        }
    }

    // Decay tables: five sizes, and the decays stated per type.
    const std::map<std::string, std::vector<std::string>> decays {
        { "Hall1", { "1.00", "2.00", "2.84" } }, { "Church", { "1.00", "2.00", "2.84" } },
        { "Plate2", { "1.00", "2.00", "2.84" } }, { "Reverse", { "1.00", "2.00", "2.84" } },
        { "Gated", { "1.00", "2.00", "2.84" } }, { "Hall2", { "0.50", "1.00", "2.00", "2.84", "3.00" } },
        { "Room", { "0.50", "1.00", "2.00", "2.84", "3.00" } }, { "Chamber", { "0.50", "1.00", "2.00", "2.84", "3.00" } },
        { "Plate1", { "0.50", "1.00", "2.00", "2.84", "3.00" } }, { "EchoVerb", { "0.50", "1.00", "2.00", "2.84", "3.00" } },
        { "ResoVerb", { "0.50", "1.00", "2.00", "2.84", "3.00" } },
    };
    // Five types with three decays and six with five make 45 pairs; times five sizes, that is 225
    // keys looked up.
    for (const auto& [type, ds] : decays)
        for (const char* size : { "25", "50", "75", "88.4", "100" })
            for (const auto& d : ds)
            {
                // Sizes and decays stay as text because the key needs their exact spelling:
                // "S25_D1.00" exists, while a number printed as 1 would give another key.
                const auto m = path ({ "decay", "R_H", type, std::string ("S") + size + "_D" + d });
                EXPECT_TRUE (isNumber (m["H"]) && isNumber (m["R"])) << type << " S" << size << "_D" << d;
            }
    // NonLinear is not in the table above, so its number of entries and two of its keys are
    // checked instead.
    EXPECT_EQ (memberNames (path ({ "decay", "R_H", "NonLinear" })).size(), 55u);
    EXPECT_TRUE (path ({ "decay", "R_H", "NonLinear" }).hasProperty ("S88.4_D0.04"));
    EXPECT_TRUE (path ({ "decay", "R_H", "NonLinear" }).hasProperty ("S88.4_D2.84"));

    for (const char* t : { "0.31", "1", "2.4" })
        EXPECT_EQ (memberNames (path ({ "decay", "Gated_tab", t })).size(), 5u) << t;

    const std::vector<std::string> echoSizes { "10", "25", "40", "55", "70.4", "85" };
    // The keys are texts and are compared in order; "70.4" is also the size of the aria79 preset.
    EXPECT_EQ (memberNames (path ({ "echo", "period", "p0_ms" })), echoSizes);

    // Averages level_db over the entries of size 25, whatever else their names say.
    double s25 = 0;
    int n25 = 0;
    // The underscore in the prefix matters: "S25_" does not match a name such as "S250_x".
    for (const auto& name : memberNames (path ({ "decay", "Gated_size_level" })))
        if (name.rfind ("S25_", 0) == 0)
        {
            s25 += (double) path ({ "decay", "Gated_size_level", name, "level_db" });
            ++n25;
        }
    // Guards the division below, since 0 / 0 would give NaN and hide that no name matched.
    ASSERT_GT (n25, 0);
    // Accepts a mean from -0.90 to -0.80.
    EXPECT_NEAR (s25 / n25, -0.85, 0.05);

    const auto seg = path ({ "er_seg" });
    // The same 162 follows from the container test, where that many sets carry a segS and segX
    // pair. The n of 3 checked below fits its count as well: 3 x 26 = 78.
    EXPECT_EQ (memberNames (seg).size(), 162u);
    for (const auto& name : memberNames (seg))
    {
        const auto e = seg[juce::Identifier (name)];
        // Asserted so that the two bounds can be indexed, and so that the first bad entry ends the
        // loop instead of repeating the failure up to 162 times.
        ASSERT_EQ (e["inner_ms"].size(), 2) << name;
        EXPECT_DOUBLE_EQ ((double) e["inner_ms"][0], 80);
        EXPECT_DOUBLE_EQ ((double) e["inner_ms"][1], 150);
        EXPECT_DOUBLE_EQ ((double) e["xf_ms"], 10);
        EXPECT_EQ ((int) e["n"], 3);
    }
}

// The reference presets hold the settings of the factory presets that reproduce them.
TEST (PackStatedValues, ReferencePresetsAgreeWithFactoryRows)
{
    // The rows below fill these fields by position. Most are doubles side by side, so a swapped
    // pair still compiles and shows only as a failed comparison; a new field must be added at the
    // same place in every row.
    struct Row
    {
        const char* key;
        const char* type;
        double predelay, time, size, diffusion, early, tail, wetdry, bassF, bassD, trebleF, trebleD;
        double lowF, lowG, highF, highG, output, decay;
        int decor;
        const char* erV;
        const char* tailKind;
    };
    // Diffusion of the two head presets is that of their measurement (0); the factory rows carry
    // other values there, which the head presets' matching ignores.
    const std::vector<Row> rows {
        { "six00", "Hall1", 0, 2.4, 100, 0, -2, 0, 100, 492, 1.0, 2008, 0.6, 156, 0, 5723.1, -10.7, 0, 3.5, 0, "2", "network" },
        { "aria26", "Plate1", 39, 2.95, 100, 49.3, -3, 0, 100, 328, 0.43, 2411, 0.43, 203, 0, 2432.7, -4.3, 0, 3.5, 4, "2", "network" },
        { "aria20", "ResoVerb", 0, 0.33, 10, 30, -40, 0, 100, 29, 0.1, 4569, 0.76, 156, 0, 11182, -5, 0, 3.5, 0, "reso", "network" },
        { "aria11", "ResoVerb", 0, 0.7, 50, 30, -23.9, 0, 100, 29, 1.0, 4569, 0.76, 156, 0, 1256.5, -4.9, 0, 3.5, 1, "reso", "network" },
        { "aria12", "Room", 19.8, 0.86, 8.5, 0, -3, 0, 100, 433, 1.2, 4132, 0.9, 156, 0, 2902.5, -3.4, 0, 3.5, 1, "2", "network" },
        { "aria07", "Room", 0, 1.1, 74.8, 100, 0, -3, 100, 32, 0.12, 5846, 0.53, 161, 0.5, 5020.8, -6.7, 0, 3.5, 6, "2", "network" },
        { "aria42", "Hall2", 0, 2.22, 88.4, 80.5, 0, 0, 100, 492, 0.77, 9721, 0.49, 499, 1.4, 1761.7, -24, 0, 2.84, 0, "2", "network" },
        { "aria51", "Hall2", 0, 2.22, 88.4, 80.5, 0, 0, 100, 492, 0.77, 9721, 0.49, 499, 1.4, 1761.7, -24, 0, 2.84, 4, "2", "network" },
        { "aria72", "Chamber", 0, 10.04, 100, 100, -7, 0, 100, 154, 1.5, 1527, 0.1, 114, 4, 1000, -24, 0, 3.0, 4, "2", "network" },
        { "aria79", "EchoVerb", 0, 3.43, 70.4, 0, -40, 0, 100, 185, 1.1, 3806, 0.73, 182, 0, 2153.8, -5.1, 0, 3.5, 4, "none", "echo" },
        { "six32", "Plate2", 0, 2.0, 60, 21, -5, 0, 100, 492, 1.2, 2008, 0.5, 156, 0, 5723.1, -1.6, 0, 3.5, 2, "2", "network" },
        { "six81", "Church", 0, 4.99, 100, 100, 0, 0, 100, 499, 1.5, 2798, 0.2, 156, 0, 2798.4, -24, 0, 3.5, 0, "2", "network" },
        { "six37", "NonLinear", 0, 1.3, 100, 100, 0, 0, 100, 492, 1.0, 1307, 0.6, 92, 0, 2485.1, -24, 0, 3.5, 4, "2", "network" },
        { "six35", "Reverse", -160, 0.61, 91.8, 0, 0, 0, 100, 197, 1.0, 3703, 0.7, 156, 0, 2366.9, 0, 0, 3.5, 0, "2", "head" },
        { "six60", "Gated", 79, 0.31, 98.2, 0, 0, 0, 100, 237, 1.3, 1311, 1.0, 130, 6, 5451, 2, 0, 0.04, 3, "2", "head" },
    };
    // This is the order in the pack, which differs from that of the rows above. Both lists name
    // the same 15 presets, so the comparison also ensures that no preset goes unchecked.
    const std::vector<std::string> order { "aria26", "aria20", "aria11", "aria12", "aria07", "aria79", "aria42", "aria51",
                                           "aria72", "six00", "six32", "six81", "six37", "six35", "six60" };
    EXPECT_EQ (memberNames (path ({ "presets" })), order);
    for (const auto& r : rows)
    {
        const auto p = path ({ "presets", r.key });
        // Adds the preset's key to each failure message until the end of this pass of the loop.
        SCOPED_TRACE (r.key);
        EXPECT_EQ (p["type"].toString(), r.type);
        // Pairs the pack's member names with the fields above, whose names differ: early is er_db,
        // tail is mix_db, output is gain_db. The integer decor is widened to double so that it can
        // share the loop.
        const std::vector<std::pair<const char*, double>> numbers {
            { "predelay", r.predelay }, { "time", r.time }, { "size", r.size }, { "diffusion", r.diffusion },
            { "er_db", r.early }, { "mix_db", r.tail }, { "wetdry", r.wetdry }, { "lo_f", r.bassF }, { "lo_r", r.bassD },
            { "hi_f", r.trebleF }, { "hi_r", r.trebleD }, { "eq_lo_f", r.lowF }, { "eq_lo_g", r.lowG },
            { "eq_hi_f", r.highF }, { "eq_hi_g", r.highG }, { "gain_db", r.output }, { "decay", r.decay },
            { "decor", r.decor } };
        for (const auto& [name, value] : numbers)
        {
            // Many expected values are 0, and a missing member would convert to 0 too, so its
            // presence must be shown first. The predelay of six00 is such a case.
            ASSERT_TRUE (isNumber (p[name])) << name;
            EXPECT_DOUBLE_EQ ((double) p[name], value) << name;
        }
        // Compared as text because the member can be a word such as "reso"; toString gives "2" for
        // a number 2 and for the text "2" alike.
        EXPECT_EQ (p["er_v"].toString(), r.erV);
        const auto tail = p["tail"];
        // The order decides: a true echo wins, then any head, and a tail with neither counts as
        // "network". The tail of six60 has a net member as well, yet it is expected as "head".
        const std::string kind = (bool) tail["echo"] ? "echo" : tail.hasProperty ("head") ? "head" : "network";
        EXPECT_EQ (kind, r.tailKind);
    }
    // These equal the k_feed table's values for Plate1 and Room, the types of the two presets.
    EXPECT_DOUBLE_EQ ((double) path ({ "presets", "aria26", "k_feed" }), 1.76);
    EXPECT_DOUBLE_EQ ((double) path ({ "presets", "aria12", "k_feed" }), 1.767);
}

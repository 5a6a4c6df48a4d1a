/*
 * Checks how reverb settings are turned into a design: which early set, tail response, head and
 * level curve are chosen, and how levels and decay shapes between stored points are worked out.
 * Most expected values are recomputed from the same pack metadata the design reads, so they follow
 * a change of the data, while a few fixed numbers pin the formulas. Names are also looked up in
 * the pack, since a well-formed name is useless without its entry. The last test runs all types
 * against an empty pack to pin the fallbacks.
 */
#include "effects/vessarin/dsp/DecayShaping.h"
#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/DesignFromSettings.h"
#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/HeadTypeDesign.h"
#include "effects/vessarin/dsp/MetaAccess.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vessarin::dsp;

namespace
{
// The values are passed as the type setting, so their order must stay that of typeKeys(); the last
// test compares the two by index.
enum Type { hall1, hall2, room, chamber, church, plate1, plate2, reverse, gated, nonLinear, echoVerb, resoVerb };

// Mind the argument order: size comes before time. The default decay of 3.5 is the value at which
// the decay is left unshaped, so a test has to pass another one to see any shaping.
ReverbSettings typed (int type, double size = 100.0, double time = 2.4, int decorrelation = 0, double diffusion = 0.0,
                      double decay = 3.5)
{
    auto s = vessarintest::settingsWith ({ type, size, time, decorrelation, diffusion, decay });
    s.trebleDecay = 0.55; // away from every reference preset
    return s;
}

const juce::var& meta() { return DataPack::instance().meta; }

// Reads one stored level in dB from the named table under "levels", so that expected gains need
// not be written out as numbers.
double levelOf (const char* table, const std::string& name)
{
    return metaNumber (metaMember (metaMember (metaMember (meta(), "levels"), table), name));
}
} // namespace

TEST (DesignFromSettings, EarlySetNames)
{
    struct Case
    {
        const char* type;
        double size;
        int decorrelation;
        double time, diffusion;
        const char* expected;
    };
    // Settings snap to sets that exist, not simply to the nearest value in each field. Room at 2.5
    // s takes T4 although 2.4 is closer, because the T2.4 set is for exactly the plain time and
    // diffusion. Hall1 goes the other way: 8 s and diffusion 100 still give T2.4 and D0, and its
    // decorrelation of 6 is kept.
    const Case cases[] {
        { "Room", 40, 0, 4.0, 50, "erg_Room_S40_Dc0_T4_D50" },
        { "Hall2", 100, 3, 2.4, 0, "erg_Hall2_S100_Dc3_T2.4_D0" },
        { "Plate2", 100, 5, 2.4, 0, "erg_Plate2_S100_Dc0_T2.4_D0" },
        { "Room", 55, 3, 2.4, 0, "erg_Room_S40_Dc3_T2.4_D0" }, // 55 ties 40 and 70: the earlier wins
        { "Room", 100, 0, 2.5, 0, "erg_Room_S100_Dc0_T4_D0" },
        { "Room", 70, 3, 2.4, 50, "erg_Room_S70_Dc0_T4_D50" }, // off the plain form: decorrelation 0
        { "Chamber", 10, 2, 0.3, 20, "erg_Chamber_S10_Dc0_T0.4_D0" },
        { "Hall1", 0, 6, 8.0, 100, "erg_Hall1_S10_Dc6_T2.4_D0" },
    };
    for (const auto& c : cases)
    {
        const auto name = earlySetName (c.type, c.size, c.decorrelation, c.time, c.diffusion);
        EXPECT_EQ (name, c.expected);
        // The name must also lead to data: this catches a rule that builds a plausible name for a
        // set the pack does not hold.
        EXPECT_NE (DataPack::instance().find ("er/" + name + "/kS"), nullptr) << name;
    }
}

TEST (DesignFromSettings, NetworkRows)
{
    struct Case
    {
        int type;
        double size;
        int decorrelation;
        const char* ir;
        const char* curve;
    };
    // Size, and for some types decorrelation, picks the response and the level curve. Hall2 shows
    // this with its size held: decorrelation 4 has a curve of its own, while 2 falls back to the
    // Dc0 one. ResoVerb at 60 shares Chamber's response and curve.
    const Case cases[] {
        { chamber, 60, 0, "tail_aria11", "Chamber_S50" },
        { chamber, 10, 5, "tail_aria20", "Chamber_S10" },
        { chamber, 100, 0, "tail_aria72", "Chamber_S100" },
        { hall2, 30, 4, "tail_aria51", "Hall2_S88.4_Dc4" },
        { hall2, 30, 2, "tail_aria42", "Hall2_S88.4_Dc0" },
        { hall2, 100, 0, "tail_aria42", "Hall2_S88.4_Dc0" },
        { hall1, 40, 3, "tail_six00", "Hall1_S100" }, // "six0" reads as "six00"
        { room, 20, 0, "tail_aria12", "Room_S8.5" },
        { resoVerb, 60, 0, "tail_aria11", "Chamber_S50" },
        { plate2, 10, 0, "tail_six32", "Plate2_S60" },
    };
    // The times lie below, inside and above the usual range. They may change the gain but not the
    // chosen response.
    for (const auto& c : cases)
        for (const auto time : { 0.05, 0.9, 30.0 })
        {
            const auto d = designFromSettings (typed (c.type, c.size, time, c.decorrelation));
            EXPECT_EQ (d.tailNet.irName, c.ir) << c.type << " " << c.size;
            EXPECT_TRUE (d.tailNet.curveName.empty());
            // 15 log10 k is the energy k^1.5 in dB; for k = 2 it adds about 4.5 dB to the curve's
            // value.
            EXPECT_NEAR (d.tailNet.gainDb, gainAtTime (c.curve, time) + 15.0 * std::log10 (d.feedbackK), 1e-9);
            EXPECT_EQ (d.tailKind, 0);
            EXPECT_EQ (d.erSeconds, 0.5);
            EXPECT_EQ (d.erKind, c.type == resoVerb ? 1 : 2);
        }

    // The curves hold the tail's level for a feed of energy k^1.5; the design evens out the feed
    // the diffusion gives, (1 - f) + f k^2, so that diffusion moves the tail's source, not its level.
    for (const double diffusion : { 0.0, 25.0, 61.0, 100.0 })
        for (const int type : { hall2, room, plate1, resoVerb })
        {
            const auto d = designFromSettings (typed (type, 100.0, 2.4, 0, diffusion));
            const auto f = diffusion / 100.0, k = d.feedbackK;
            // Takes the k term off the gain at diffusion 0, which leaves the bare curve value. At
            // diffusion 0 the feed energy is 1 and its correction is 0 dB. With k = 2 and
            // diffusion 100 the feed energy is 4, so the design adds 4.5 dB and takes off 6.0,
            // ending 1.5 dB below the curve.
            const auto plain = designFromSettings (typed (type, 100.0, 2.4, 0, 0.0)).tailNet.gainDb - 15.0 * std::log10 (k);
            EXPECT_NEAR (d.tailNet.gainDb, plain + 15.0 * std::log10 (k) - 10.0 * std::log10 ((1.0 - f) + f * k * k), 1e-9)
                << type << " " << diffusion;
        }

    // Time curves are held at their ends.
    const auto curve = readKeyedCurve (metaMember (metaMember (meta(), "gT"), "Chamber_S50"));
    // Makes front and back valid below and different points of the curve.
    ASSERT_GE (curve.first.size(), 2u);
    EXPECT_EQ (gainAtTime ("Chamber_S50", 0.05), curve.second.front());
    EXPECT_EQ (gainAtTime ("Chamber_S50", 30.0), curve.second.back());
    // An unknown curve contributes 0 dB rather than failing.
    EXPECT_EQ (gainAtTime ("NoSuchCurve", 2.0), 0.0);

    EXPECT_NEAR (designFromSettings (typed (room)).feedbackK, 1.767, 1e-12);
    EXPECT_NEAR (designFromSettings (typed (plate1)).feedbackK, 1.76, 1e-12);
    EXPECT_EQ (designFromSettings (typed (church)).feedbackK, 2.0);
}

TEST (DesignFromSettings, Echo)
{
    const auto pick = metaNumber (metaPath (meta(), { "echo", "pick", "P" }));
    const auto gain = metaNumber (metaPath (meta(), { "echo", "pick", "g_db" }));
    // At size 70.4 and decorrelation 4 the period equals the stored pick, which makes these
    // settings the zero point for the differences below. The early set still carries T2.4 although
    // the time is 3.43.
    const auto reference = designFromSettings (typed (echoVerb, 70.4, 3.43, 4));
    EXPECT_EQ (reference.tailKind, 1);
    EXPECT_EQ (reference.echoPeriod, (int) pick);
    EXPECT_EQ (reference.erKind, 2);
    EXPECT_EQ (reference.erSetName, "erg_EchoVerb_S70_Dc4_T2.4_D0");

    // Period from the stored period curve relative to the reference; 48 samples per ms.
    const auto periods = readKeyedCurve (metaPath (meta(), { "echo", "period", "p0_ms" }));
    const auto c = metaNumber (metaPath (meta(), { "echo", "period", "c_per_var" }));
    // Interpolates the stored period over size, then scales it by one minus c for each step of
    // decorrelation.
    const auto periodMs = [&] (double size, double decorrelation)
    { return interpolate (size, periods.first, periods.second) * (1.0 - decorrelation * c); };
    for (const auto& [size, decorrelation] : { std::pair { 10.0, 0 }, { 40.0, 6 }, { 100.0, 2 } })
    {
        const auto d = designFromSettings (typed (echoVerb, size, 1.0, decorrelation));
        // Only the difference from the reference period is converted to samples: a period 1 ms
        // longer adds 48 to the pick. Rounding comes last, after the pick is added.
        EXPECT_EQ (d.echoPeriod, (int) std::nearbyint ((periodMs (size, decorrelation) - periodMs (70.4, 4)) * 48.0 + pick));
        EXPECT_TRUE (std::isfinite (d.echoGainDb));
    }
    // Bigger echo rooms repeat later.
    EXPECT_LT (designFromSettings (typed (echoVerb, 10)).echoPeriod, designFromSettings (typed (echoVerb, 100)).echoPeriod);

    // At a stored size the gain is the pick's gain plus that size's level at the time.
    for (const auto& [name, curve] : metaMembers (metaPath (meta(), { "levels", "echo" })))
    {
        // Levels are interpolated over the logarithm of time, so the time axis is converted before
        // the lookup at ln 1.5. The size is read from the front of the member's name.
        auto times = readKeyedCurve (curve);
        for (auto& t : times.first)
            t = std::log (t);
        const auto size = leadingNumber (name);
        EXPECT_NEAR (designFromSettings (typed (echoVerb, size, 1.5)).echoGainDb,
                     gain + interpolate (std::log (1.5), times.first, times.second), 1e-9) << name;
    }
}

TEST (DesignFromSettings, Reverse)
{
    // Size 55 lies midway between 40 and 70 and takes the earlier. A time of 2 s is equally far
    // from 1 and 3 on a plain scale, but nearer to 3 in logarithms, hence T3 in the head's name.
    const auto d = designFromSettings (typed (reverse, 55, 2.0, 2, 50));
    EXPECT_EQ (d.headName, "rvh_S40_T3_D0_h260");
    EXPECT_EQ (d.headMs, 260.0);
    EXPECT_TRUE (d.headTable.empty());
    EXPECT_EQ (d.tailKind, 2);
    EXPECT_EQ (d.feedbackK, 0.0);
    // The setting was 50: this type does not pass diffusion on to the design.
    EXPECT_EQ (d.diffusion, 0.0);
    EXPECT_EQ (d.crossfadeMs, 20.0);
    EXPECT_EQ (d.erSetName, "erg_Reverse_S40_Dc2_T2.4_D0");
    EXPECT_TRUE (d.tailNet.noSizeLaw);
    EXPECT_EQ (d.tailNet.irName, metaText (metaPath (meta(), { "presets", "six35", "tail", "net", "ir" })));
    const auto at1 = levelOf ("reverse", "rvh_S40_T1_D0_h260");
    const auto at3 = levelOf ("reverse", "rvh_S40_T3_D0_h260");
    // The head snaps to T3, but the level is interpolated between the T1 and T3 heads in log time.
    // At 2 s that is ln 2 / ln 3, about 63 % of the way.
    EXPECT_NEAR (d.tailNet.gainDb, at1 + (at3 - at1) * std::log (2.0) / std::log (3.0), 1e-9);

    // Below the shortest stored time the level is held at the T0.3 value, not extrapolated.
    EXPECT_EQ (designFromSettings (typed (reverse, 100, 0.1)).tailNet.gainDb, levelOf ("reverse", "rvh_S100_T0.3_D0_h260"));
    EXPECT_EQ (reverseHeadName (40, 0.3, 100), "rvh_S40_T0.3_D100_h260");
    EXPECT_NE (DataPack::instance().find ("er/" + d.headName + "/tS_t"), nullptr);
}

TEST (DesignFromSettings, Gated)
{
    const auto short_ = designFromSettings (typed (gated, 98.2, 0.31, 0, 40, 1.0));
    EXPECT_EQ (short_.headName, "Gated_open_p60_Dec0.04_h300");
    EXPECT_EQ (short_.headMs, 300.0);
    EXPECT_EQ (short_.headTable.size(), 5u);
    // At -120 dB the network tail is practically silent, so the head carries the sound at this
    // short time.
    EXPECT_EQ (short_.tailNet.gainDb, -120.0);
    EXPECT_EQ (short_.tailLevelCorrection, 0.0);
    EXPECT_EQ (short_.diffusion, 0.0);
    const auto table = metaPath (meta(), { "decay", "Gated_tab", "0.31" });
    const auto gate = gateShapeFromTable (table, 1.0);
    EXPECT_EQ (short_.decayJump, gate.jump);
    EXPECT_EQ (short_.decayRate, gate.rate);
    // Decay 1 is itself a member of the table, so the jump must come out as stored, without
    // interpolation.
    EXPECT_NEAR (short_.decayJump, metaNumber (metaPath (table, { "1", "J" })), 1e-12);

    // 0.9 s reads the "1" table; the tail level follows the T1 levels at the set decay; the
    // slopes come from the bursts of size 98.2 (70 is nearer to it than to 41 in size factors).
    const auto mid = designFromSettings (typed (gated, 70, 0.9, 0, 0, 1.5));
    EXPECT_EQ (mid.headName, "Gated_open_p60_T1_Dec0.04_h300");
    const auto l1 = levelOf ("gated", "Gated_open_p60_T1_Dec1_h300");
    const auto l2 = levelOf ("gated", "Gated_open_p60_T1_Dec2_h300");
    // Decay 1.5 lies halfway between the Dec1 and Dec2 levels, hence the plain mean.
    EXPECT_NEAR (mid.tailNet.gainDb, 0.5 * (l1 + l2), 1e-9);
    const auto burst = metaPath (meta(), { "decay", "Gated_burst" });
    // The size factors are about 0.987 for 98.2, 0.79 for 70 and 0.587 for 41. The gaps are 0.197
    // and 0.203, so a small change to the factor formula would switch the burst used here.
    const auto r1 = metaNumber (metaPath (burst, { "S98.2_T1_D1", "R" }));
    const auto r2 = metaNumber (metaPath (burst, { "S98.2_T1_D2", "R" }));
    EXPECT_NEAR (mid.decayRate, 0.5 * (r1 + r2), 1e-9);
    EXPECT_EQ (designFromSettings (typed (gated, 70, 0.9, 0, 0, 3.5)).decayRate, 0.0); // never shaped at 3.5
    // Between the members "2" and "3.5" the rebuilt table runs from the burst slope to 0.
    EXPECT_NEAR (designFromSettings (typed (gated, 70, 0.9, 0, 0, 2.75)).decayRate, 0.5 * r2, 1e-9);
    const auto jumps = metaPath (meta(), { "decay", "Gated_tab", "1" });
    // Jump and slope have different sources at this time: the jump still comes from the "1" table,
    // only the slope is taken from the bursts.
    EXPECT_NEAR (mid.decayJump, gateShapeFromTable (jumps, 1.5).jump, 1e-12);

    // Size correction: none at 98.2, the mean of the S25 levels at 25.
    auto full = typed (gated, 98.2, 0.31);
    full.tail = -4.0;
    EXPECT_NEAR (designFromSettings (full).tailDb, -4.0, 1e-12);
    double sum = 0.0;
    int count = 0;
    for (const auto& [name, value] : metaMembers (metaPath (meta(), { "decay", "Gated_size_level" })))
        if (name.rfind ("S25_", 0) == 0)
        {
            sum += metaNumber (metaMember (value, "level_db"));
            ++count;
        }
    // Without a matching member the mean below would be 0 / 0.
    ASSERT_GT (count, 0);
    const auto small = designFromSettings (typed (gated, 25, 0.31));
    EXPECT_NEAR (small.tailLevelCorrection, sum / count, 1e-9);
    // The tail setting is 0 here, so the design's tail level is the correction alone.
    EXPECT_NEAR (small.tailDb, sum / count, 1e-9);
    // A fixed figure next to the recomputed mean, so that a changed table is noticed too.
    EXPECT_NEAR (small.tailLevelCorrection, -0.85, 0.1);

    // Every head named by the tables exists in the pack.
    for (const auto time : { 0.31, 1.0, 2.4 })
        for (const auto& head : designFromSettings (typed (gated, 50, time)).headTable)
            EXPECT_NE (DataPack::instance().find ("er/" + head.setName + "/tS_t"), nullptr) << head.setName;
}

TEST (DecayShaping, Tables)
{
    const auto table = metaPath (meta(), { "decay", "R_H", "Hall1" });
    const auto at284 = decayShapeAt (table, 100, 2.84);
    struct Case
    {
        const char* type;
        double size, decay, rate, hold;
    };
    // What is interpolated over size is rate times size factor, not the rate. At size 10 the value
    // for 25 is used: 0.475 * 88.97 / 0.37, about 114.2. Size 30 lies a fifth of the way from 25
    // to 50, which gives the weights 0.8 and 0.2. Above 2.84 the rate fades in a straight line to
    // 0 at 3.5, so 3.2 keeps 0.3 / 0.66 of it, while the hold stays as it is.
    const Case cases[] {
        { "Hall1", 100, 1.0, 42.26, 0.36 },
        { "Hall1", 100, 0.5, 42.26, 0.36 },                                           // below the smallest: decay 1
        { "Hall1", 100, 3.2, at284.rate * 0.3 / 0.66, at284.hold },                    // fades towards 3.5
        { "Hall1", 100, 1.5, 0.5 * (42.26 + 21.13), 0.5 * (0.36 + 0.55) },
        { "Hall1", 10, 1.0, sizeFactor (25) * 88.97 / sizeFactor (10), 0.17 },         // clamped to 25, rescaled
        { "Hall1", 30, 1.0, (0.8 * sizeFactor (25) * 88.97 + 0.2 * sizeFactor (50) * 65.02) / sizeFactor (30), 0.8 * 0.17 + 0.2 * 0.23 },
    };
    for (const auto& c : cases)
    {
        const auto s = decayShapeForType (c.type, c.size, c.decay);
        EXPECT_NEAR (s.rate, c.rate, 1e-9) << c.type << " " << c.size << " " << c.decay;
        EXPECT_NEAR (s.hold, c.hold, 1e-9) << c.type << " " << c.size << " " << c.decay;
    }

    const auto reso = decayShapeForType ("ResoVerb", 60, 1.2);
    const auto chamber = decayShapeForType ("Chamber", 60, 1.2);
    EXPECT_EQ (reso.rate, chamber.rate);
    EXPECT_EQ (reso.hold, chamber.hold);
    // An infinite hold means the shaping never sets in; a type without a table gets the same
    // answer.
    EXPECT_TRUE (std::isinf (decayShapeForType ("Hall1", 100, 3.5).hold));
    EXPECT_TRUE (std::isinf (decayShapeForType ("NoType", 100, 1).hold));
}

TEST (DecayShaping, DesignFields)
{
    Design untouched;
    untouched.typeName = "Hall1";
    untouched.decay = 3.5;
    untouched.shapeDecay();
    EXPECT_EQ (untouched.decayRate, 0.0);
    // At decay 3.5 shapeDecay does not store the infinite hold that decayShapeForType returns; the
    // field reads 0.
    EXPECT_EQ (untouched.decayHold, 0.0);
    EXPECT_EQ (untouched.detectorWindowMs, 5.0);

    const auto table = metaPath (meta(), { "decay", "Gated_tab", "0.31" });
    Design g;
    g.typeName = "Gated";
    g.decay = 0.04;
    // The gated type is given its table by pointer and takes jump and rate from it; the other
    // types pass nothing and are looked up by name.
    g.shapeDecay (&table);
    EXPECT_NEAR (g.decayJump, 19.42, 1e-9);
    EXPECT_NEAR (g.decayRate, 13.28, 1e-9);
    EXPECT_EQ (g.decayHold, 0.0);
    // Shaping the gated type also changes the detector: its window is 2 ms, where the unshaped
    // design above has 5.
    EXPECT_EQ (g.detectorWindowMs, 2.0);
    EXPECT_EQ (g.detectorOpenMs, 0.5);
    EXPECT_EQ (g.detectorCloseMs, 5.0);
    EXPECT_EQ (g.detectorThresholdDb, -67.4);

    Design h;
    h.typeName = "Hall1";
    h.decay = 1.0;
    // Set beforehand to show that shaping Hall1 writes rate and hold but leaves the jump alone.
    h.decayJump = 3.0;
    h.shapeDecay();
    EXPECT_NEAR (h.decayRate, 42.26, 1e-9);
    EXPECT_NEAR (h.decayHold, 0.36, 1e-9);
    EXPECT_EQ (h.decayJump, 3.0); // not the network types' business
}

TEST (DesignFromSettings, WithoutAModelEveryMemberFallsBack)
{
    // A pack built from no bytes has no entries and no metadata, so every table lookup in
    // makeDesign comes back empty.
    const DataPack empty;
    for (int type = 0; type < 12; ++type)
    {
        const auto d = makeDesign (typed (type, 50, 1.0, 2, 30, 1.0), empty);
        EXPECT_TRUE (d.name.empty());
        EXPECT_EQ (d.typeName, typeKeys()[(size_t) type]);
        EXPECT_TRUE (d.tailNet.irName.empty());
        EXPECT_TRUE (std::isfinite (d.echoGainDb));
        EXPECT_EQ (d.detectorThresholdDb, -67.4);
        EXPECT_EQ (d.decayRate, 0.0);
        // Decay 1 asks for shaping, but without tables the types other than gated get an infinite
        // hold and a rate of 0, which leaves the decay unchanged.
        EXPECT_TRUE (std::isinf (d.decayHold) || type == gated);
        EXPECT_FALSE (designKey (d).isEmpty());
    }
}

// What every module must hold as a user hears it, checked on every module of the module table
// loaded as a DAW loads it (JUCE's VST3 hosting): a transport stop leaves no old audio; power and
// the host's bypass switch without a click or a burst, reach their end and sound the same at
// every block size; a stepped parameter switches without a click or a burst; a NaN or Inf
// channel leaves the other channel's sound as it would be; a tone comes out at the same level at
// every rate; a host state whose tag is written in lower case restores.
//
// A product that keeps something on purpose has one row in `exceptions`, with its reason. A fault
// whose mend is on its way has one row in `pendingMends`, with the figure measured before the
// mend: its check still runs and reports what it measures, but skips instead of failing. Delete
// the row when the mend lands. Every check records its figures as test properties, so a run with
// --gtest_output=xml gives the whole table.
#include "tests/host/ModuleHost.h"
#include "tests/support/Signals.h"
#include "tests/support/SwitchLevels.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace qmtest;

constexpr double rate = 48000.0;

// Bounds, as a user hears them.
constexpr double stopPeakBoundDb = -90.0;    // a clean reset gives digital silence, or the module's own floor
constexpr double clickBoundDb = -50.0;       // content above 3 kHz at a switch, re the tone, beyond the settled states'
constexpr double burstBoundDb = 1.5;         // level at a switch over the louder of dry and the settled states
constexpr double fadeEndBoundDb = 0.5;       // a finished fade lands on the settled level
constexpr double rateLevelBoundDb = 1.0;     // a tone's level at 44.1-192 kHz against 48 kHz
constexpr double badChannelTolerance = 1e-5; // the healthy channel beside a NaN or Inf one, against beside silence
constexpr double recoveryBoundDb = 1.0;      // the bad channel's level once it carries sound again
constexpr double blockSizeTolerance = 1e-5;  // a switch at 32- against 512-sample blocks

constexpr double clickCornerHz = 3000.0;
constexpr size_t clickWindow = 240, clickHop = 120; // 5 ms windows for content above the corner
constexpr size_t levelWindow = 480, levelHop = 120; // one period of the 100 Hz tone

/** A (module, rule) pair: `module` is a product (every build of it) or one module's code, `what`
    one parameter's id within the rule ("" for the whole rule), `note` the reason or the figure. */
struct RuleRow
{
    const char* module;
    const char* rule;
    const char* what;
    const char* note;
};

// Rules: "stop", "power", "hostBypass", "stepped", "badChannel", "rates", "stateTag".

// What a product keeps on purpose.
const std::vector<RuleRow> exceptions = {
    { "vessarin", "stepped", "type", "a new type's engine takes over while the old one rings out: the tail is the reverb's point" },
    { "vessarin", "power", "power.end", "switched on again from the present input, the tail takes its decay time to build up" },
    { "vessarin", "hostBypass", "hostBypass.end", "switched on again from the present input, the tail takes its decay time to build up" },
    { "vessarin", "rates", "", "a steady tone lands on the reverb's modes, which move with the rate's rounding of delay lengths" },
    { "vessarin", "power", "power.burst", "switched on from the present input, the field builds on a steady tone as for any note that starts: the default hall swells 3.5 dB past its steady level on a tone started into an instance left on" },
    { "vessarin", "hostBypass", "hostBypass.burst", "switched on from the present input, the field builds on a steady tone as for any note that starts: the default hall swells 3.5 dB past its steady level on a tone started into an instance left on" },
    { "bressik", "power", "power.end", "switched on again from the present input, the echoes build up repeat by repeat" },
    { "bressik", "hostBypass", "hostBypass.end", "switched on again from the present input, the echoes build up repeat by repeat" },
};

// Faults measured on the modules as built, whose mends are on their way on the products' branches.
const std::vector<RuleRow> pendingMends = {
};

/** The row for a finding `what` (a hosted parameter id, or a check's name such as "power.end"):
    a row's `what` is the whole rule when empty, a parameter's string id, a check's name, or the
    first part of one ("power" for every power check). */
const RuleRow* findRow (const std::vector<RuleRow>& rows, const ModuleInfo& info, const char* rule, const juce::String& what)
{
    for (const auto& row : rows)
    {
        const juce::String module = row.module, rowWhat = row.what;
        if ((module != info.product && module != info.code) || juce::String (row.rule) != rule)
            continue;
        if (rowWhat.isEmpty() || vst3Id (rowWhat) == what || rowWhat == what || what.startsWith (rowWhat + "."))
            return &row;
    }
    return nullptr;
}

std::string dbText (double db)
{
    std::ostringstream out;
    out.precision (1);
    out << std::fixed << (db < -300.0 ? -300.0 : db);
    return out.str();
}

double levelDb (double rmsOrPeak) { return gainToDb (rmsOrPeak); }

std::string signedDbText (double db) { return (db > 0.05 ? "+" : "") + dbText (db); }

/** Judges the findings of one module's rule: a finding on an exception row passes, one on a
    pending row is reported and the case skips at its end; everything else must hold. */
class Verdicts
{
public:
    Verdicts (const ModuleInfo& infoIn, const char* ruleIn) : info (infoIn), rule (ruleIn) {}

    /** `what` names the parameter (its hosted id) or the check; `label` is how a person reads it. */
    void judge (const juce::String& what, const juce::String& label, bool holds, const std::string& figure)
    {
        ::testing::Test::RecordProperty ((label.isEmpty() ? juce::String (rule) : label).toStdString(), figure);
        if (findRow (exceptions, info, rule, what) != nullptr)
            return;
        if (const auto* row = findRow (pendingMends, info, rule, what))
        {
            auto& entry = pendingRows[row];
            if (! holds)
                entry += "\n    " + label.toStdString() + ": " + figure;
            return;
        }
        EXPECT_TRUE (holds) << info.name << " " << label << ": " << figure;
    }

    bool anyPending() const { return ! pendingRows.empty(); }

    /** Per pending row: what it measures now, or that it holds now and the row can go. */
    std::string pendingText() const
    {
        std::string text;
        for (const auto& [row, failing] : pendingRows)
            text += std::string ("\n  ") + rule + (juce::String (row->what).isEmpty() ? "" : std::string (" ") + row->what)
                    + " (before the mend: " + row->note + ")" + (failing.empty() ? ": holds now, delete the row" : failing);
        return text;
    }

private:
    const ModuleInfo& info;
    const char* rule;
    std::map<const RuleRow*, std::string> pendingRows;
};

#define QM_SKIP_IF_PENDING(verdicts)                                               \
    if ((verdicts).anyPending())                                                   \
    GTEST_SKIP() << "pending mend:" << (verdicts).pendingText()

class ModuleRules : public ::testing::TestWithParam<ModuleInfo>
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }
    const ModuleInfo& info() const { return GetParam(); }

    /** A new instance prepared as a host rendering offline prepares it: a module that builds its
        engine on a thread of its own then waits for it, so every run sounds the same. */
    std::unique_ptr<juce::AudioPluginInstance> prepared (double sampleRate, int block) const
    {
        auto plugin = instantiate (info(), sampleRate, block);
        if (plugin != nullptr)
        {
            plugin->setNonRealtime (true);
            plugin->prepareToPlay (sampleRate, block);
        }
        return plugin;
    }
};

/** A sine that starts over a short raised-cosine fade, so its onset holds nothing above the
    click corner (a delay would echo an abrupt start into the switch windows). */
std::vector<float> steadyTone (size_t n, double peakDbfs, double hz, double sampleRate)
{
    auto x = sine (n, peakDbfs, hz, sampleRate);
    const auto fade = std::min (n, (size_t) (0.02 * sampleRate));
    for (size_t i = 0; i < fade; ++i)
        x[i] *= (float) (0.5 - 0.5 * std::cos (M_PI * (double) i / (double) fade));
    return x;
}

/** The latency the module reports once it has run 512 samples of silence in blocks of `block`
    (some settle theirs at the first block, and the host hears of it on its message thread). */
int latencyOf (juce::AudioPluginInstance& plugin, int block)
{
    render (plugin, std::vector<float> (512, 0.0f), block);
    return reportedLatency (plugin);
}

/** Samples of silence a module's latency takes before its output means anything, in whole
    blocks of 512 (so of every smaller block size used here too). */
size_t leadFor (int latency) { return (size_t) ((latency + 511) / 512 * 512); }

//==================================================================================================
// A transport stop

/** Two seconds of loud material: noise bursts, tones and gaps, the last tone cut off by the stop. */
std::vector<float> loudPhrase()
{
    const size_t n = 96000, piece = 12000;
    const auto noiseBursts = noise (n, 31, -10.0);
    const auto tone = sine (n, -6.0, 220.0, rate);
    std::vector<float> x (n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        const size_t part = (i / piece) % 4;
        x[i] = part == 0 ? noiseBursts[i] : part == 1 ? tone[i] : part == 2 ? 0.5f * (noiseBursts[i] + tone[i]) : 0.0f;
    }
    for (size_t i = n - piece / 2; i < n; ++i)
        x[i] = tone[i];
    return x;
}

TEST_P (ModuleRules, StopLeavesNoOldAudio)
{
    constexpr size_t silence = 24000;
    constexpr int block = 512;

    // What the module gives on silence when fresh: its own floor, if it has one.
    auto fresh = prepared (rate, block);
    ASSERT_NE (fresh, nullptr);
    const auto floorPeak = peak (render (*fresh, std::vector<float> (silence, 0.0f), block));

    auto plugin = prepared (rate, block);
    ASSERT_NE (plugin, nullptr);
    // Past the latency too: whatever a lookahead or analysis ring kept would come out by then.
    const auto after = peakAfterStop (*plugin, loudPhrase(), leadFor (latencyOf (*plugin, block)) + silence, block);
    const auto bound = std::max (dbToGain (stopPeakBoundDb), 2.0 * floorPeak);

    Verdicts verdicts (info(), "stop");
    verdicts.judge ({}, "peakAfterStopDb", after <= bound,
                    "peak after the stop " + dbText (levelDb (after)) + " dBFS (fresh floor " + dbText (levelDb (floorPeak)) + " dBFS)");
    QM_SKIP_IF_PENDING (verdicts);
}

//==================================================================================================
// Switches under a steady tone

/** What the windows of a switch region hold: content above the click corner beyond the
    references' (re the tone's RMS), and the level over the louder reference. */
struct SwitchRead
{
    double clickDb = -300.0;
    double burstDb = -300.0;
};

/** Reads the windows of `out` (its high-passed copy `high`) in [from, to) against the largest
    content above the corner `referenceHigh` and the level `referenceLevel` the references hold. */
void readAgainst (const std::vector<float>& out, const std::vector<float>& high, size_t from, size_t to, double referenceHigh,
                  double referenceLevel, double toneRms, SwitchRead& read)
{
    const auto regionHigh = largestWindowRms (high, from, to, clickWindow, clickHop);
    const auto excess = std::sqrt (std::max (0.0, regionHigh * regionHigh - referenceHigh * referenceHigh));
    read.clickDb = std::max (read.clickDb, levelDb (excess / toneRms));
    const auto regionLevel = largestWindowRms (out, from, to, levelWindow, levelHop);
    read.burstDb = std::max (read.burstDb, levelDb (regionLevel / std::max (referenceLevel, 1e-30)));
}

struct Switch
{
    const char* name;
    bool hostBypass;
};

TEST_P (ModuleRules, PowerAndHostBypassSwitchCleanly)
{
    constexpr size_t settle = 24576, offHold = 20480, onHold = 24576, settledWindow = 4800;
    const double toneRms = dbToGain (-6.0) / std::sqrt (2.0);

    std::string pending;
    for (const Switch& s : { Switch { "power", false }, Switch { "hostBypass", true } })
    {
        Verdicts verdicts (info(), s.name);
        std::vector<std::vector<float>> switched, leftOn;
        for (int block : { 32, 512 })
        {
            // The same tone through an instance left on: what the module gives at every moment.
            auto reference = prepared (rate, block);
            ASSERT_NE (reference, nullptr);
            const size_t lead = leadFor (latencyOf (*reference, block));
            const auto tone = steadyTone (lead + settle + offHold + onHold, -6.0, 100.0, rate);
            const auto on = render (*reference, tone, block);

            auto plugin = prepared (rate, block);
            ASSERT_NE (plugin, nullptr);
            latencyOf (*plugin, block); // the same silent block as the reference had
            auto* p = s.hostBypass ? plugin->getBypassParameter() : parameter (*plugin, "power");
            if (p == nullptr)
                continue;
            const float engaged = s.hostBypass ? 0.0f : 1.0f;
            const auto piece = [&] (size_t from, size_t length)
            { return std::vector<float> (tone.begin() + (std::ptrdiff_t) from, tone.begin() + (std::ptrdiff_t) (from + length)); };
            const size_t t1 = lead + settle, t2 = t1 + offHold, end = t2 + onHold;
            auto out = render (*plugin, piece (0, t1), block);
            p->setValueNotifyingHost (1.0f - engaged);
            const auto offPart = render (*plugin, piece (t1, offHold), block);
            out.insert (out.end(), offPart.begin(), offPart.end());
            p->setValueNotifyingHost (engaged);
            const auto onPart = render (*plugin, piece (t2, onHold), block);
            out.insert (out.end(), onPart.begin(), onPart.end());

            const auto high = highPassed (out, rate, clickCornerHz), onHigh = highPassed (on, rate, clickCornerHz);
            const auto offHigh = largestWindowRms (high, t2 - settledWindow, t2, clickWindow, clickHop);
            const auto offLevel = largestWindowRms (out, t2 - settledWindow, t2, levelWindow, levelHop);
            SwitchRead read;
            readAgainst (out, high, t1, t2 - settledWindow,
                         std::max (offHigh, largestWindowRms (onHigh, t1 - settledWindow, t2, clickWindow, clickHop)),
                         std::max ({ toneRms, offLevel, largestWindowRms (on, t1 - settledWindow, t2, levelWindow, levelHop) }), toneRms, read);
            readAgainst (out, high, t2, end - settledWindow,
                         std::max (offHigh, largestWindowRms (onHigh, t2 - settledWindow, end, clickWindow, clickHop)),
                         std::max ({ toneRms, offLevel, largestWindowRms (on, t2 - settledWindow, end, levelWindow, levelHop) }), toneRms, read);

            // Switched off, the module gives the dry tone; switched on again, what it would have
            // given had it stayed on.
            const auto offDb = levelDb (rms (out, t2 - settledWindow, t2) / toneRms);
            const auto backDb = levelDb (rms (out, end - settledWindow, end) / std::max (rms (on, end - settledWindow, end), 1e-30));

            const juce::String label = juce::String (s.name) + "@" + juce::String (block);
            verdicts.judge (juce::String (s.name) + ".click", label + ".click", read.clickDb <= clickBoundDb, "click " + dbText (read.clickDb) + " dB re the tone");
            verdicts.judge (juce::String (s.name) + ".burst", label + ".burst", read.burstDb <= burstBoundDb, "burst " + signedDbText (read.burstDb) + " dB");
            verdicts.judge (juce::String (s.name) + ".end", label + ".end", std::abs (offDb) <= fadeEndBoundDb && std::abs (backDb) <= fadeEndBoundDb,
                            "off " + dbText (offDb) + " dB re dry, back " + dbText (backDb) + " dB re left on");
            switched.push_back (std::move (out));
            leftOn.push_back (on);
        }
        if (switched.size() == 2)
        {
            // Faded sample by sample, the switches sound the same at both block sizes: as alike
            // as the module left on is at both.
            const auto largestDifference = [] (const std::vector<float>& a, const std::vector<float>& b)
            {
                double d = 0.0;
                for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
                    d = std::max (d, (double) std::abs (a[i] - b[i]));
                return d;
            };
            const auto apart = largestDifference (switched[0], switched[1]), onApart = largestDifference (leftOn[0], leftOn[1]);
            verdicts.judge (juce::String (s.name) + ".blocks", juce::String (s.name) + ".blocks",
                            apart <= std::max (blockSizeTolerance, 2.0 * onApart),
                            "32 against 512-sample blocks: " + dbText (levelDb (apart)) + " dBFS apart (left on: " + dbText (levelDb (onApart)) + " dBFS)");
        }
        pending += verdicts.pendingText();
    }
    if (! pending.empty())
        GTEST_SKIP() << "pending mend:" << pending;
}

//==================================================================================================
// Stepped parameters

/** The values of a stepped parameter to switch to from its default: every other step, or for a
    long list its ends, its middle and its default's neighbours. */
std::vector<int> stepsToTry (int steps, int defaultStep)
{
    std::vector<int> all;
    if (steps <= 8)
    {
        for (int k = 0; k < steps; ++k)
            all.push_back (k);
    }
    else
    {
        all = { 0, defaultStep - 1, defaultStep + 1, steps / 2, steps - 1 };
    }
    std::vector<int> chosen;
    for (int k : all)
        if (k >= 0 && k < steps && k != defaultStep && std::find (chosen.begin(), chosen.end(), k) == chosen.end())
            chosen.push_back (k);
    return chosen;
}

TEST_P (ModuleRules, SteppedParametersSwitchCleanly)
{
    constexpr int block = 32, maximumSteps = 16;
    constexpr size_t settle = 24000, hold = 9600, settledWindow = 2400;
    const double toneRms = dbToGain (-6.0) / std::sqrt (2.0);

    auto plugin = prepared (rate, block);
    ASSERT_NE (plugin, nullptr);

    struct Move
    {
        juce::AudioProcessorParameter* p;
        float to, back;
        juce::String label;
    };
    std::vector<Move> moves;
    for (auto* p : plugin->getParameters())
    {
        const auto id = paramId (p);
        if (p == plugin->getBypassParameter() || id == programParameterId || id == vst3Id ("power") || ! p->isDiscrete())
            continue;
        const int steps = p->getNumSteps();
        if (steps < 2 || steps > maximumSteps)
            continue;
        const float d = p->getDefaultValue();
        const int defaultStep = juce::roundToInt (d * (float) (steps - 1));
        for (int k : stepsToTry (steps, defaultStep))
            moves.push_back ({ p, (float) k / (float) (steps - 1), d, p->getName (64) + "=" + p->getText ((float) k / (float) (steps - 1), 64) });
    }
    if (moves.empty())
        return; // nothing stepped besides power, the bypass and the program

    const size_t start = leadFor (latencyOf (*plugin, block)) + settle;
    const size_t total = start + moves.size() * 2 * hold;
    const auto tone = steadyTone (total, -6.0, 100.0, rate);
    size_t at = 0;
    std::vector<float> out;
    out.reserve (total);
    const auto play = [&] (size_t length)
    {
        const auto part = render (*plugin, std::vector<float> (tone.begin() + (std::ptrdiff_t) at, tone.begin() + (std::ptrdiff_t) (at + length)), block);
        out.insert (out.end(), part.begin(), part.end());
        at += length;
    };
    play (start);
    for (const auto& m : moves)
    {
        m.p->setValueNotifyingHost (m.to);
        play (hold);
        m.p->setValueNotifyingHost (m.back);
        play (hold);
    }

    const auto high = highPassed (out, rate, clickCornerHz);
    Verdicts verdicts (info(), "stepped");
    for (size_t k = 0; k < moves.size(); ++k)
    {
        // Each switch against the settled states on its either side.
        const size_t t1 = start + k * 2 * hold, t2 = t1 + hold, t3 = t2 + hold;
        const auto settledHigh = [&] (size_t until) { return largestWindowRms (high, until - settledWindow, until, clickWindow, clickHop); };
        const auto settledLevel = [&] (size_t until) { return largestWindowRms (out, until - settledWindow, until, levelWindow, levelHop); };
        SwitchRead read;
        readAgainst (out, high, t1, t2 - settledWindow, std::max (settledHigh (t1), settledHigh (t2)),
                     std::max (settledLevel (t1), settledLevel (t2)), toneRms, read);
        readAgainst (out, high, t2, t3 - settledWindow, std::max (settledHigh (t2), settledHigh (t3)),
                     std::max (settledLevel (t2), settledLevel (t3)), toneRms, read);
        verdicts.judge (paramId (moves[k].p), moves[k].label, read.clickDb <= clickBoundDb && read.burstDb <= burstBoundDb,
                        "click " + dbText (read.clickDb) + " dB re the tone, burst " + signedDbText (read.burstDb) + " dB");
    }
    QM_SKIP_IF_PENDING (verdicts);
}

//==================================================================================================
// A NaN or Inf channel

std::vector<ModuleInfo> stereoModules()
{
    std::vector<ModuleInfo> rows;
    for (const auto& row : moduleTable)
        if (juce::String (row.layout) == "stereo")
            rows.push_back (row);
    return rows;
}

class StereoModuleRules : public ModuleRules
{
};

TEST_P (StereoModuleRules, BadChannelLeavesTheOtherIntact)
{
    constexpr int block = 256;
    constexpr size_t before = 9600, bad = 9600, tail = 4800;
    auto probe = prepared (rate, block);
    ASSERT_NE (probe, nullptr);
    const size_t after = leadFor (latencyOf (*probe, block)) + 14400, n = before + bad + after;
    const auto left = noise (n, 11, -12.0), right = noise (n, 12, -12.0);

    const auto run = [&] (float badValue)
    {
        auto plugin = prepared (rate, block);
        EXPECT_NE (plugin, nullptr);
        if (plugin == nullptr)
            return std::vector<std::vector<float>> {};
        auto l = left;
        for (size_t i = before; i < before + bad; ++i)
            l[i] = badValue;
        return renderChannels (*plugin, { l, right }, block);
    };
    const auto reference = run (0.0f);
    // What the module itself varies by from one instance to the next (a randomly seeded drift):
    // the healthy channel is held to that, or to the tolerance where it varies less.
    const auto again = run (0.0f);
    ASSERT_EQ (again.size(), 2u);
    double ownVariation = 0.0;
    for (size_t i = 0; i < n; ++i)
        ownVariation = std::max (ownVariation, (double) std::abs (again[1][i] - reference[1][i]));
    const auto tolerance = std::max (badChannelTolerance, 2.0 * ownVariation);
    ASSERT_EQ (reference.size(), 2u);

    Verdicts verdicts (info(), "badChannel");
    for (const auto& [name, badValue] : { std::pair { "NaN", std::numeric_limits<float>::quiet_NaN() }, std::pair { "Inf", std::numeric_limits<float>::infinity() } })
    {
        const auto out = run (badValue);
        ASSERT_EQ (out.size(), 2u);
        std::string notFinite;
        for (size_t ch = 0; ch < out.size(); ++ch)
            if (! std::all_of (out[ch].begin(), out[ch].end(), [] (float v) { return std::isfinite (v); }))
                notFinite += (notFinite.empty() ? "" : ", ") + std::string (ch == 0 ? "the bad channel" : "the healthy channel");
        const bool finite = notFinite.empty();
        double difference = 0.0;
        for (size_t i = before; i < n; ++i)
            difference = std::max (difference, std::isfinite (out[1][i]) ? (double) std::abs (out[1][i] - reference[1][i])
                                                                          : std::numeric_limits<double>::infinity());
        const auto recoveryDb = levelDb (rms (out[0], n - tail, n) / std::max (rms (reference[0], n - tail, n), 1e-30));
        verdicts.judge (juce::String (name) + ".healthy", juce::String (name) + ".healthy", finite && difference <= tolerance,
                        (finite ? std::string ("finite") : "not finite on " + notFinite) + ", healthy channel off by " + dbText (levelDb (difference))
                            + " dBFS (instances differ by " + dbText (levelDb (ownVariation)) + " dBFS)");
        verdicts.judge (juce::String (name) + ".recovers", juce::String (name) + ".recovers", finite && std::abs (recoveryDb) <= recoveryBoundDb,
                        "bad channel back at " + dbText (recoveryDb) + " dB re beside silence");
    }
    QM_SKIP_IF_PENDING (verdicts);
}

//==================================================================================================
// Rates

TEST_P (ModuleRules, ToneLevelHoldsAcrossRates)
{
    constexpr int block = 512;
    const auto levelAt = [&] (double sampleRate)
    {
        auto plugin = prepared (sampleRate, block);
        EXPECT_NE (plugin, nullptr);
        if (plugin == nullptr)
            return -300.0;
        const auto n = (size_t) latencyOf (*plugin, block) + (size_t) (0.6 * sampleRate), window = (size_t) (0.1 * sampleRate);
        const auto out = render (*plugin, steadyTone (n, -12.0, 1000.0, sampleRate), block);
        return levelDb (rms (out, n - window, n));
    };
    const auto reference = levelAt (rate);

    Verdicts verdicts (info(), "rates");
    for (double sampleRate : { 44100.0, 96000.0, 192000.0 })
    {
        const auto db = levelAt (sampleRate) - reference;
        verdicts.judge ({}, "at" + juce::String ((int) sampleRate), std::abs (db) <= rateLevelBoundDb,
                        dbText (db) + " dB re 48 kHz (" + dbText (reference) + " dBFS)");
    }
    QM_SKIP_IF_PENDING (verdicts);
}


//==================================================================================================
// A host state written with its tag in lower case

TEST_P (ModuleRules, LowerCaseStateTagRestores)
{
    auto a = instantiate (info());
    ASSERT_NE (a, nullptr);
    for (auto* p : a->getParameters())
        if (paramId (p) != programParameterId && p != a->getBypassParameter())
            p->setValueNotifyingHost (std::fmod (p->getDefaultValue() + 0.37f, 1.0f));
    drainMessages();
    auto state = moduleState (*a);
    ASSERT_NE (state, nullptr);
    state->setTagName (state->getTagName().toLowerCase());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*state, block);

    auto b = instantiate (info());
    ASSERT_NE (b, nullptr);
    restoreModuleBlock (*b, block);
    const auto differing = [&]
    {
        int count = 0;
        for (int i = 0; i < a->getParameters().size(); ++i)
            count += a->getParameters()[i]->getCurrentValueAsText() != b->getParameters()[i]->getCurrentValueAsText() ? 1 : 0;
        return count;
    };
    pumpUntil ([&] { return differing() == 0; }, 5000);

    Verdicts verdicts (info(), "stateTag");
    const int left = differing();
    verdicts.judge ({}, "lowerCaseTag", left == 0,
                    "<" + state->getTagName().toStdString() + ">: " + std::to_string (left) + " of " + std::to_string (a->getParameters().size())
                        + " parameters not restored");
    QM_SKIP_IF_PENDING (verdicts);
}

INSTANTIATE_TEST_SUITE_P (AllModules, ModuleRules, ::testing::ValuesIn (moduleTable),
                          [] (const auto& param) { return moduleTestName (param.param); });
INSTANTIATE_TEST_SUITE_P (StereoModules, StereoModuleRules, ::testing::ValuesIn (stereoModules()),
                          [] (const auto& param) { return moduleTestName (param.param); });
} // namespace

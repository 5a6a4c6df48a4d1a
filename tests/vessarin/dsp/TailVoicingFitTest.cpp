/*
 * Checks how fitTailVoicing turns a template of the data pack and a Design into a TailVoicing,
 * first by ear-like measurement and then value by value. The decay tests build a design, fit it,
 * run an impulse through a TailNetwork, filter out one octave and read the decay time off its
 * energy curve. The later tests compare delays, gains, taps and filter coefficients with numbers
 * worked out again from the same metadata. The tests share the pack's one metadata object, so a
 * test that needs a damaged template edits a deep copy and passes it to the fit.
 */
#include "effects/vessarin/dsp/DesignFromSettings.h"
#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/MetaAccess.h"
#include "effects/vessarin/dsp/Shelves.h"
#include "effects/vessarin/dsp/TailNetwork.h"
#include "effects/vessarin/dsp/TailVoicingFit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vessarin::dsp;

namespace
{
// Rate for the decay measurements only, and the fit, the band filter and the time axis must all
// use it. The highest band measured, 4 kHz, lies well below its 12 kHz Nyquist limit. The tests of
// delays fit at 48000 instead, where 1 ms is 48 samples.
constexpr double fs = 24000.0;

const juce::var& meta() { return DataPack::instance().meta; }

std::vector<std::string> templateNames()
{
    std::vector<std::string> names;
    for (const auto& member : metaMembers (metaMember (meta(), "tails")))
        names.push_back (member.first);
    return names;
}

// Size at which the named template applies unstretched, taken from element 1 of its "reads" entry.
// designFor starts from it, so a test sees the size law only after it changes d.size.
double readSizeOf (const std::string& name)
{
    return metaNumber (metaElement (metaPath (meta(), { "size_law", "reads" })[juce::Identifier (name)], 1));
}

// The treble ratio defaults to 0.6, not 1, so a test that wants an even decay has to pass both
// ratios.
Design designFor (const std::string& name, double time, double bassDecay = 1.0, double trebleDecay = 0.6)
{
    Design d;
    d.typeName = "Hall1";
    d.size = readSizeOf (name);
    d.time = time;
    d.bassDecay = bassDecay;
    d.trebleDecay = trebleDecay;
    d.tailNet.irName = name;
    return d;
}

/** Left output of the network for an impulse on the left input. */
std::vector<double> impulseResponse (const TailVoicing& voicing, int n)
{
    TailNetwork network;
    network.prepare (voicing);
    // n must be at least 1, because the impulse is written to in[0] unconditionally.
    std::vector<double> in ((size_t) n, 0.0), out ((size_t) n, 0.0);
    in[0] = 1.0;
    network.process (in.data(), nullptr, out.data(), nullptr, n);
    return out;
}

/** An octave band of the signal (RBJ band-pass, 0 dB at the centre, Q for one octave). */
std::vector<double> octaveBand (const std::vector<double>& x, double centreHz)
{
    const auto w = 2.0 * juce::MathConstants<double>::pi * centreHz / fs;
    const auto alpha = std::sin (w) / (2.0 * std::sqrt (2.0));
    const auto a0 = 1.0 + alpha;
    // The middle feed-forward coefficient of this band-pass is zero, so it has no variable here
    // and x1 serves only to feed x2. With Q = sqrt(2), a centre of 4 kHz at 24 kHz gives alpha of
    // about 0.306 and b0 of about 0.234.
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> y (x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto v = b0 * x[i] + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = v;
        y[i] = v;
    }
    return y;
}

/** Reverberation time from the energy decay curve between -5 and -35 dB (a line fit, times 2). */
double reverberationTime (const std::vector<double>& y)
{
    std::vector<double> edc (y.size());
    double sum = 0.0;
    // Summing from the end backwards leaves in edc[i] the energy still to come from sample i on.
    // The curve can therefore only fall or stay level, which lets the loop below stop at the first
    // value under -35 dB.
    for (size_t i = y.size(); i-- > 0;)
        edc[i] = (sum += y[i] * y[i]);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (size_t i = 0; i < edc.size(); ++i)
    {
        // Levels are relative to the total energy in edc[0]. The tiny offset keeps the logarithm
        // finite where the remaining energy is exactly zero.
        const auto db = 10.0 * std::log10 (edc[i] / edc[0] + 1e-300);
        if (db > -5.0)
            continue;
        if (db < -35.0)
            break;
        const auto t = (double) i / fs;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++count;
    }
    // Too few points give no usable line, and the 0 returned here then fails the comparisons with
    // a expected time.
    if (count < 10)
        return 0.0;
    // Least-squares slope in dB per second. A slope of -25 dB/s, for example, gives 60 / 25 = 2.4
    // s.
    const auto slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return -60.0 / slope;
}

double bandTime (const Design& d, double centreHz)
{
    TailVoicing v;
    // A non-fatal check, since GoogleTest's ASSERT macros can't be used in a function that returns
    // a value.
    EXPECT_TRUE (fitTailVoicing (d.tailNet, d, fs, v));
    // The response must outlast the -35 dB point, which a steady decay reaches after about 0.58 of
    // its time; 0.8 of it plus 0.4 s leaves room. A bass ratio above 1 lengthens the run: 1.5 s
    // with a ratio of 2 gives 2.8 s. A ratio below 1 does not shorten it, as the middle still
    // rings for the full time.
    const auto ir = impulseResponse (v, (int) (fs * (0.8 * d.time * std::max (1.0, d.bassDecay) + 0.4)));
    return reverberationTime (octaveBand (ir, centreHz));
}
} // namespace

TEST (TailVoicingFit, MidBandDecayFollowsTheTime)
{
    // With bass and treble ratios of 1 the set time holds across the middle: the mean of the
    // 500 Hz and 1 kHz octave bands.
    const auto names = templateNames();
    // Stops the test if the pack lists a different number of templates; with an empty list the
    // loops would otherwise pass without measuring anything.
    ASSERT_EQ (names.size(), 12u);
    for (const auto& name : names)
        for (const auto time : { 0.5, 2.4, 8.0 })
        {
            const auto d = designFor (name, time, 1.0, 1.0);
            // Averaging two bands lets one lie a little high and the other a little low. The
            // tolerance grows with the time: 0.05 s at 0.5 s, 0.8 s at 8 s.
            const auto measured = 0.5 * (bandTime (d, 500.0) + bandTime (d, 1000.0));
            EXPECT_NEAR (measured, time, 0.1 * time) << name << " at " << time << " s";
        }
}

TEST (TailVoicingFit, BassAndTrebleDecayMoveTheirBands)
{
    for (const auto& name : { "tail_six00", "tail_aria12", "tail_six32" })
    {
        // The 500 Hz band of the same template is the yardstick for the other bands, so the checks
        // below compare ratios and do not depend on how exactly 1.5 s is met.
        const auto mid = bandTime (designFor (name, 1.5), 500.0);
        const auto longBass = bandTime (designFor (name, 1.5, 2.0), 125.0);
        const auto shortBass = bandTime (designFor (name, 1.5, 0.5), 125.0);
        const auto evenTreble = bandTime (designFor (name, 1.5, 1.0, 1.0), 4000.0);
        const auto shortTreble = bandTime (designFor (name, 1.5, 1.0, 0.3), 4000.0);
        const auto mildTreble = bandTime (designFor (name, 1.5, 1.0, 0.7), 4000.0);
        // The limits are looser than the settings because an octave band also holds energy from
        // outside the shelf's full effect: a ratio of 2 has to show as more than 1.5, and 0.5 as
        // less than 0.8.
        EXPECT_GT (longBass, 1.5 * mid) << name;
        EXPECT_LT (shortBass, 0.8 * mid) << name;
        EXPECT_NEAR (evenTreble, mid, 0.15 * mid) << name;
        EXPECT_LT (shortTreble, 0.8 * mid) << name;
        EXPECT_LT (shortTreble, mildTreble) << name;
        EXPECT_LT (mildTreble, evenTreble) << name;
    }
}

TEST (TailVoicingFit, TemplateAndSizeLaw)
{
    const auto t = metaMember (metaMember (meta(), "tails"), "tail_aria11");
    const auto lines = readNumberArray (metaMember (t, "lines_ms"));
    const auto gain = [] (double db) { return std::pow (10.0, db / 20.0); };

    // At the read size: the template's own delays and no relative gain.
    auto d = designFor ("tail_aria11", 1.2);
    d.tailNet.gainDb = -3.0;
    d.tailNet.curveName = "Chamber_S50";
    TailVoicing v;
    ASSERT_TRUE (fitTailVoicing (d.tailNet, d, 48000.0, v));
    for (size_t j = 0; j < 6; ++j)
        EXPECT_EQ (v.lineDelay[j], (int32_t) std::nearbyint (48.0 * lines[j]));
    EXPECT_NEAR (v.tailLevel, gain (-3.0) * gain (gainAtTime ("Chamber_S50", 1.2)), 1e-12);
    EXPECT_EQ (v.onsetDelay, (int32_t) std::nearbyint (48.0 * metaNumber (metaMember (t, "onset_ms"))));

    // Chamber stretches every line; at size 100 also the relative gain of the template.
    d.size = 100.0;
    TailVoicing big;
    ASSERT_TRUE (fitTailVoicing (d.tailNet, d, 48000.0, big));
    // The 50 has to equal the read size stored for this template, because the fit stretches by the
    // factor at the set size over the factor at the read size.
    const auto k = sizeFactor (100.0) / sizeFactor (50.0);
    for (size_t j = 0; j < 6; ++j)
        EXPECT_EQ (big.lineDelay[j], (int32_t) std::nearbyint (48.0 * lines[j] * k));
    // The relative gain is in dB on top of the level at the read size. The template gain and the
    // curve gain are already in v.tailLevel and do not change with size, so one factor is enough.
    const auto relative = metaNumber (metaPath (meta(), { "size_law", "rel_by_ir", "tail_aria11", "100" }));
    EXPECT_NEAR (big.tailLevel, v.tailLevel * gain (relative), 1e-12);

    // Skipping the size law keeps the template.
    d.tailNet.noSizeLaw = true;
    TailVoicing kept;
    ASSERT_TRUE (fitTailVoicing (d.tailNet, d, 48000.0, kept));
    EXPECT_EQ (kept.lineDelay, v.lineDelay);

    // Room stretches its first line only; the others keep their distance to it.
    const auto room = metaMember (metaMember (meta(), "tails"), "tail_aria12");
    const auto roomLines = readNumberArray (metaMember (room, "lines_ms"));
    auto r = designFor ("tail_aria12", 1.0);
    r.size = 50.0;
    TailVoicing rv;
    ASSERT_TRUE (fitTailVoicing (r.tailNet, r, 48000.0, rv));
    const auto kr = sizeFactor (50.0) / sizeFactor (8.5);
    // The first line's growth is added to each line. With a factor of 1.5, lines of 10 and 14 ms
    // would become 15 and 19 ms, still 4 ms apart before rounding.
    for (size_t j = 0; j < 6; ++j)
        EXPECT_EQ (rv.lineDelay[j], (int32_t) std::nearbyint (48.0 * (roomLines[j] + roomLines[0] * (kr - 1.0))));
}

TEST (TailVoicingFit, TapsAndMissingTemplates)
{
    for (const auto& name : templateNames())
    {
        const auto t = metaMember (metaMember (meta(), "tails"), name);
        const auto otaps = metaMember (t, "otaps");
        // Six output taps exist before any extra one, one for each delay line. Each "otaps" entry
        // then counts as an output tap if its kind is below 2 and as an input tap otherwise.
        size_t outputs = 6, inputs = 0;
        for (int i = 0; i < otaps.size(); ++i)
            (metaNumber (metaElement (metaElement (otaps, i), 0)) < 2 ? outputs : inputs) += 1;
        const auto d = designFor (name, 2.0);
        TailVoicing v;
        ASSERT_TRUE (fitTailVoicing (d.tailNet, d, 48000.0, v));
        EXPECT_EQ (v.outputTaps.size(), outputs) << name;
        EXPECT_EQ (v.inputTaps.size(), inputs) << name;
        if (name == "tail_aria12" || name == "tail_aria07")
        {
            EXPECT_EQ (v.outputTaps.size(), 6u);
            EXPECT_TRUE (v.inputTaps.empty());
        }
        // Product of the template's first three "a" coefficients. Output tap gains are divided by
        // it, so the default of 0.16 has to be looked for as 0.16 / cK.
        const auto cK = metaNumber (metaElement (metaMember (t, "a"), 0)) * metaNumber (metaElement (metaMember (t, "a"), 1))
                      * metaNumber (metaElement (metaMember (t, "a"), 2));
        // Five "main" entries leave the sixth at 0.16.
        if (name == "tail_six32")
        {
            int defaults = 0;
            for (size_t i = 0; i < 6; ++i)
                defaults += std::abs (v.outputTaps[i].gain - 0.16 / cK) < 1e-12 ? 1 : 0;
            EXPECT_EQ (defaults, 1);
        }
        // Each group's shortest line is read without delay.
        EXPECT_EQ (std::min ({ v.outputTaps[0].delay, v.outputTaps[1].delay, v.outputTaps[2].delay }), 0);
        EXPECT_EQ (std::min ({ v.outputTaps[3].delay, v.outputTaps[4].delay, v.outputTaps[5].delay }), 0);
    }

    Design missing;
    missing.tailNet.irName = "tail_nothing";
    TailVoicing untouched;
    // A marker value: if it is still there after the refused fit, the fit did not write to its
    // output before failing.
    untouched.tailLevel = 7.0;
    EXPECT_FALSE (fitTailVoicing (missing.tailNet, missing, 48000.0, untouched));
    EXPECT_EQ (untouched.tailLevel, 7.0);
    missing.tailNet.irName.clear();
    EXPECT_FALSE (fitTailVoicing (missing.tailNet, missing, 48000.0, untouched));
}

TEST (TailVoicingFit, TrebleLawBlend)
{
    // At and below the first blend value the strong law alone, at and above the second the mild.
    const auto damping = metaMember (meta(), "damping");
    const auto blend = readNumberArray (metaPath (damping, { "fit_damp72", "blend" }));
    ASSERT_EQ (blend.size(), 2u);
    const auto strong = metaPath (damping, { "fit_damp72", "HR" });
    const auto mild = metaPath (damping, { "fit_damp6", "HR" });
    for (const auto& [ratio, law] : { std::pair { blend[0] * 0.5, strong }, { blend[1] * 1.2, mild } })
    {
        auto d = designFor ("tail_six00", 2.0, 1.0, ratio);
        TailVoicing v;
        ASSERT_TRUE (fitTailVoicing (d.tailNet, d, 48000.0, v));
        const auto hiRatio = std::pow (ratio, metaNumber (metaMember (law, "p")));
        // Only the strong law moves the corner. For the mild law q is 0, the power becomes 1 and
        // the corner stays at 2008.
        const auto q = law.hasProperty ("q") && law == strong ? metaNumber (metaMember (law, "q")) : 0.0;
        const auto corner = 2008.0 * std::pow (ratio, q);
        // The delay comes from the fitted voicing, since the damping for one pass depends on how
        // long that pass takes. The bass constant is read from a third law, "fit_damp20",
        // whichever treble law applies.
        const auto expected = dampingFilter (v.lineDelay[0], 48000.0, 2.0, 1.0, 492.0 * 1.0, hiRatio, corner,
                                             metaNumber (metaPath (damping, { "fit_damp20", "LR", "k" })),
                                             metaNumber (metaMember (law, "k")));
        EXPECT_NEAR (v.lineHigh[0].b0, expected.high.b0, 1e-12) << ratio;
        EXPECT_NEAR (v.lineHigh[0].a1, expected.high.a1, 1e-12) << ratio;
    }
}

TEST (TailVoicingFit, MalformedTemplatesAreRefused)
{
    // Copying a juce::var that holds an object shares the object. Going through JSON text makes a
    // separate tree, so the edits below can't reach the pack the other tests read.
    const auto copyOfPack = []
    {
        DataPack copy;
        copy.meta = juce::JSON::parse (juce::JSON::toString (meta()));
        return copy;
    };
    const auto d = designFor ("tail_aria11", 1.0);

    auto shortLines = copyOfPack();
    // Two delays where the network needs six.
    shortLines.meta["tails"]["tail_aria11"].getDynamicObject()->setProperty ("lines_ms", juce::Array<juce::var> { 10.0, 20.0 });
    TailVoicing v;
    EXPECT_FALSE (fitTailVoicing (d.tailNet, d, 48000.0, v, shortLines));

    // The input tap of kind 2 on channel 0, line 4 is measured against that line's main gain;
    // a main gain of 0 drops it instead of giving it an infinite gain.
    auto silentMain = copyOfPack();
    auto* main = silentMain.meta["tails"]["tail_aria11"]["main"].getArray();
    ASSERT_NE (main, nullptr);
    for (auto& entry : *main)
        if ((int) entry[0] == 0 && (int) entry[1] == 4)
            entry.getArray()->set (2, 0.0);
    TailVoicing full, dropped;
    ASSERT_TRUE (fitTailVoicing (d.tailNet, d, 48000.0, full));
    ASSERT_TRUE (fitTailVoicing (d.tailNet, d, 48000.0, dropped, silentMain));
    // Exactly one tap may go: the one that refers to the silenced main gain.
    EXPECT_EQ (dropped.inputTaps.size() + 1, full.inputTaps.size());
    for (const auto& tap : dropped.inputTaps)
        EXPECT_TRUE (std::isfinite (tap.gain));
}

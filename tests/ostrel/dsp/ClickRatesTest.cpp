// Clicks of a given duration across sample rates: a crackle pulse of 10 to 80 us is found and
// repaired at 88.2 to 192 kHz as well as at 48 kHz, clean material passes untouched at every
// rate, and at the base rates the output is exactly what it always was.
#include "tests/ostrel/CrackleSignals.h"
#include "effects/ostrel/dsp/CrackleEngine.h"
#include "effects/ostrel/dsp/RepairChannel.h"
#include "effects/ostrel/dsp/RepairStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
using ostrel::dsp::CrackleEngine;
using ostrel::dsp::makeRateConfig;
using ostrel::dsp::RepairStage;

constexpr double kRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr double kDurationsUs[] = { 10.0, 20.0, 40.0, 80.0 };

/** Three tones at -12 dBFS (peak of the sum) over a faint white floor at -80 dBFS. */
std::vector<float> threeTones (int n, double fs)
{
    const double freqs[] = { 330.0, 1870.0, 5230.0 };
    const double amps[] = { 1.0, 0.5, 0.25 };
    const double scale = std::pow (10.0, -12.0 / 20.0) / 1.75;
    std::mt19937 rng (3);
    std::normal_distribution<double> floor (0.0, 1.0e-4);
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double s = 0.0;
        for (int k = 0; k < 3; ++k)
            s += amps[k] * std::sin (2.0 * M_PI * freqs[k] * i / fs + 0.7 * k);
        x[(size_t) i] = (float) (s * scale + floor (rng));
    }
    return x;
}

/** Noise-like programme: noise falling 6 dB per octave above 1.5 kHz over a white share 20 dB
    down, swelling by +-6 dB at 3 Hz, about -26 dBFS RMS; its spectrum is the same in hertz at
    every rate. */
std::vector<float> noiseProgramme (int n, double fs)
{
    std::mt19937 rng (5);
    std::normal_distribution<double> gauss (0.0, 1.0);
    const double a = std::exp (-2.0 * M_PI * 1500.0 / fs);
    const double dark = std::sqrt ((1.0 + a) / (1.0 - a)); // unit RMS after the one-pole
    double lp = 0.0;
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double w = gauss (rng);
        lp = a * lp + (1.0 - a) * w;
        const double swell = std::pow (10.0, 0.3 * std::sin (2.0 * M_PI * 3.0 * i / fs));
        x[(size_t) i] = (float) (0.05 * swell * (lp * dark + 0.1 * gauss (rng)));
    }
    return x;
}

/** Drum-like hits: noise bursts with an instant attack and a 40 ms decay every 150 ms, peaks near
    -3 dBFS. */
std::vector<float> drumHits (int n, double fs)
{
    std::mt19937 rng (17);
    std::normal_distribution<double> gauss (0.0, 1.0);
    double lp = 0.0;
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = std::fmod (i / fs, 0.15);
        lp = 0.7 * lp + 0.3 * gauss (rng);
        x[(size_t) i] = (float) (0.25 * std::exp (-t / 0.04) * (gauss (rng) + 2.0 * lp));
    }
    return x;
}

/** Speech-like programme: a 100-140 Hz pulse train through two resonances (700 and 2500 Hz),
    broken every 300 ms by 80 ms of loud fricative noise that starts and stops at once. */
std::vector<float> speechLike (int n, double fs)
{
    std::mt19937 rng (19);
    std::normal_distribution<double> gauss (0.0, 1.0);
    const double r = std::exp (-2.0 * M_PI * 100.0 / fs);
    const double c1 = 2.0 * r * std::cos (2.0 * M_PI * 700.0 / fs), c2 = 2.0 * r * std::cos (2.0 * M_PI * 2500.0 / fs);
    double y1 = 0.0, y2 = 0.0, z1 = 0.0, z2 = 0.0, phase = 0.0;
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        phase += (120.0 + 20.0 * std::sin (2.0 * M_PI * 2.0 * t)) / fs;
        const double pulse = phase >= 1.0 ? 1.0 : 0.0;
        phase -= pulse;
        const double y = pulse + c1 * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        const double z = pulse + c2 * z1 - r * r * z2;
        z2 = z1;
        z1 = z;
        const double fricative = 0.15 * gauss (rng);
        x[(size_t) i] = (float) (std::fmod (t, 0.3) > 0.22 ? fricative : 0.02 * y + 0.01 * z);
    }
    return x;
}

/** Rectangular crackle pulses of `durationUs`, each starting at a seeded sub-sample offset and
    sampled by area (a sample holds the pulse's height times the share of its period the pulse
    covers), heights 0.5 to 1 of `amplitude` with random signs, one every 25 ms from 0.1 s on. */
std::vector<float> pulses (int n, double fs, double durationUs, double amplitude, int lastStart)
{
    std::vector<float> c ((size_t) n, 0.0f);
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const double d = durationUs * 1.0e-6 * fs;
    for (double t = 0.1 * fs; t < lastStart; t += 0.025 * fs)
    {
        const double t0 = std::floor (t) + unit (rng);
        const double height = amplitude * (0.5 + 0.5 * unit (rng)) * (unit (rng) < 0.5 ? -1.0 : 1.0);
        for (auto i = (int) std::floor (t0); i < t0 + d && i < n; ++i)
        {
            const double covered = std::min ((double) i + 1.0, t0 + d) - std::max ((double) i, t0);
            c[(size_t) i] += (float) (height * covered);
        }
    }
    return c;
}

constexpr double kRecordMediumThreshold = 65.0, kRecordMediumReduction = 60.0;

std::vector<float> runEngine (double fs, std::vector<float> x, double threshold = kRecordMediumThreshold,
                              double reduction = kRecordMediumReduction)
{
    CrackleEngine engine;
    engine.threshold = threshold;
    engine.reduction = reduction;
    engine.prepare (fs, 1, 512);
    for (size_t done = 0; done < x.size(); done += 512)
    {
        float* ptr[1] = { x.data() + done };
        engine.process (ptr, 1, (int) std::min<size_t> (512, x.size() - done));
    }
    return x;
}

int latencyAt (double fs)
{
    CrackleEngine probe;
    probe.prepare (fs, 1, 512);
    return probe.latencySamples();
}

struct Reading
{
    double downDb = 0.0;  // click energy over the energy of what is left of the clicks
    double cleanDb = 0.0; // difference on clean material relative to the material
};

Reading measure (double fs, std::vector<float> (*programme) (int, double), double durationUs)
{
    const int latency = latencyAt (fs);
    const int n = latency + (int) (fs * 1.2);
    const auto clean = programme (n, fs);
    const int end = n - latency;
    const auto c = pulses (n, fs, durationUs, 1.0, end - (int) (0.03 * fs));
    auto dirty = clean;
    for (size_t i = 0; i < dirty.size(); ++i)
        dirty[i] += c[i];
    const auto repaired = runEngine (fs, dirty);
    const auto passed = runEngine (fs, clean);
    double clickEnergy = 0.0, left = 0.0, material = 0.0, changed = 0.0;
    for (int i = (int) (0.05 * fs); i < end; ++i)
    {
        clickEnergy += (double) c[(size_t) i] * c[(size_t) i];
        const double e = repaired[(size_t) (i + latency)] - clean[(size_t) i];
        left += e * e;
        material += (double) clean[(size_t) i] * clean[(size_t) i];
        const double d = passed[(size_t) (i + latency)] - clean[(size_t) i];
        changed += d * d;
    }
    return { 10.0 * std::log10 (clickEnergy / std::max (left, 1e-30)), 10.0 * std::log10 (std::max (changed, 1e-30) / material) };
}

struct Programme
{
    const char* name;
    std::vector<float> (*make) (int, double);
    // Least reduction (dB) for 10, 20, 40 and 80 us at 88.2, 96, 176.4 and 192 kHz on top of the
    // acceptance below: the measured figures less 3 dB (before the detection band and the limits
    // followed the rate, every cell on tones came out between -5 and +3 dB). The noise programme
    // has none: it changes a good deal from one sample to the next even at 192 kHz, so every
    // sample a repair interpolates costs programme, and its 21 to 28 dB for 10 to 40 us are
    // close to what interpolating the click's own samples allows.
    double floors[4][4];
};
const Programme kProgrammes[] = {
    { "three tones", threeTones, { { 68, 69, 69, 67 }, { 66, 68, 69, 66 }, { 69, 70, 69, 65 }, { 69, 70, 69, 65 } } },
    { "noise programme", noiseProgramme, {} },
};

// The table over rates and durations, for both kinds of material, as "Record - Medium" repairs
// it: above 60 kHz every duration comes down at least as far as at 48 kHz less 6 dB, clicks of
// 10 to 40 us by more than 20 dB, and clean material is left within -100 dB of itself at every
// rate.
TEST (CrackleRates, ClicksOfAGivenDurationComeDownAtEveryRate)
{
    for (const auto& programme : kProgrammes)
    {
        std::printf ("  %s: click energy down (dB) | clean material changed (dB)\n  rate    ", programme.name);
        for (double us : kDurationsUs)
            std::printf ("%5.0f us ", us);
        std::printf ("\n");
        int highRate = 0;
        double at48k[4] = {};
        for (double fs : kRates)
        {
            std::printf ("  %6.1f ", fs / 1000.0);
            double worstClean = -400.0;
            for (int d = 0; d < 4; ++d)
            {
                const auto r = measure (fs, programme.make, kDurationsUs[d]);
                std::printf ("%8.1f ", r.downDb);
                worstClean = std::max (worstClean, r.cleanDb);
                if (fs == 48000.0)
                    at48k[d] = r.downDb;
                if (fs > 60000.0)
                {
                    const auto where = [&] { return std::string (programme.name) + " " + std::to_string ((int) fs) + " Hz " + std::to_string ((int) kDurationsUs[d]) + " us"; };
                    EXPECT_GT (r.downDb, programme.floors[highRate][d]) << where();
                    EXPECT_GT (r.downDb, at48k[d] - 6.0) << where();
                    if (kDurationsUs[d] <= 40.0)
                    {
                        EXPECT_GT (r.downDb, 20.0) << where();
                    }
                }
            }
            std::printf ("| %.1f\n", worstClean);
            EXPECT_LT (worstClean, -100.0) << programme.name << " " << fs << " Hz";
            highRate += fs > 60000.0 ? 1 : 0;
        }
    }
}

// Above 60 kHz the looser high-band confirmation is safe because the repair itself must find a
// break of the local model: hits with an instant attack and speech with abrupt fricatives pass
// untouched there. (The base rates still repair some of these onsets, 24 to 25 dB down, as they
// always have; before the repair looked for the break, the high rates did too, 15 to 24 dB down.)
TEST (CrackleRates, AboveSixtyKilohertzLoudOnsetsPassUntouched)
{
    for (auto* make : { drumHits, speechLike })
        for (double fs : { 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            const int latency = latencyAt (fs);
            const int n = latency + (int) (fs * 1.2);
            const auto clean = make (n, fs);
            const auto passed = runEngine (fs, clean);
            double material = 0.0, changed = 0.0;
            for (int i = (int) (0.05 * fs); i < n - latency; ++i)
            {
                material += (double) clean[(size_t) i] * clean[(size_t) i];
                const double d = passed[(size_t) (i + latency)] - clean[(size_t) i];
                changed += d * d;
            }
            EXPECT_LT (10.0 * std::log10 (std::max (changed, 1e-30) / material), -100.0)
                << (make == drumHits ? "hits " : "speech ") << fs << " Hz";
        }
}

// The scaled limits let events grow to 64 x m positions; the stages still hand every repaired
// sample on before the engine's unchanged latency runs out, even under crackle so dense that
// events merge to their longest, at every rate and at the strongest setting, in long host blocks
// and in short ones (where the repairs of a block's events are spread over several calls). The
// flags checked are the second channel's, whose cascade runs behind the first one's.
TEST (CrackleRates, DenseCrackleIsRepairedInTimeAtEveryRate)
{
    for (double fs : kRates)
        for (int spacing : { 24, 12 }) // x m: separate events, then events merging to their longest
            for (int block : { 512, 64 })
            {
                const int latency = latencyAt (fs);
                const int m = makeRateConfig (fs).rateMultiplier;
                const int n = latency + (int) (fs * 0.5);
                auto x = threeTones (n, fs);
                const auto c = ostrel::test::clicks (n, ostrel::test::regularClicks (1000, n, spacing * m, 2 * m), 0.3);
                for (size_t i = 0; i < x.size(); ++i)
                    x[i] += c[i];
                CrackleEngine engine;
                engine.threshold = 100.0;
                engine.reduction = 100.0;
                engine.prepare (fs, 2, block);
                auto second = x;
                int late = 0;
                for (int done = 0; done < n; done += block)
                {
                    const int len = std::min (block, n - done);
                    float* ptr[2] = { x.data() + done, second.data() + done };
                    engine.process (ptr, 2, len);
                    for (int i = 0; i < len; ++i)
                        late += done + i >= latency && engine.flagData()[i] != (uint8_t) ostrel::dsp::SampleFlag::Repaired;
                }
                EXPECT_EQ (late, 0) << fs << " Hz, spacing " << spacing << ", blocks of " << block;
                if (spacing == 24)
                {
                    EXPECT_GT (engine.channel (0).stage (0).repairedEvents(), 400) << fs;
                }
            }
}

uint64_t fnv1a (const std::vector<float>& x)
{
    uint64_t h = 14695981039346656037ull;
    for (float v : x)
    {
        unsigned char bytes[sizeof (float)];
        std::memcpy (bytes, &v, sizeof (float));
        for (auto b : bytes)
        {
            h ^= b;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// At 44.1 and 48 kHz the engine's output is bit for bit what it was before the detection and the
// grouping learned to scale with the rate: checksums of the output recorded from that code, on
// clicks of every width over tones and over noise, at a medium and at the strongest setting.
TEST (CrackleRates, AtTheBaseRatesTheOutputIsUnchangedBitForBit)
{
    const struct
    {
        double fs;
        double threshold, reduction;
        uint64_t tones, noise;
    } rows[] = {
        { 44100.0, 65.0, 60.0, 0x0ed1bbc014816e16ull, 0xa338aadc32ddaaffull },
        { 48000.0, 65.0, 60.0, 0x394905a8d7c4e729ull, 0xf587414f39cbc328ull },
        { 48000.0, 100.0, 100.0, 0x2b869a7addb8b147ull, 0xa5aa8618ed219cebull },
    };
    for (const auto& row : rows)
    {
        const int n = latencyAt (row.fs) + (int) (row.fs * 0.8);
        const auto c = ostrel::test::clicks (n, ostrel::test::regularClicks (3000, n - 6000, 331, 8), 0.3);
        auto tones = threeTones (n, row.fs);
        auto noise = noiseProgramme (n, row.fs);
        for (size_t i = 0; i < c.size(); ++i)
        {
            tones[i] += c[i];
            noise[i] += c[i];
        }
        const auto t = fnv1a (runEngine (row.fs, tones, row.threshold, row.reduction));
        const auto s = fnv1a (runEngine (row.fs, noise, row.threshold, row.reduction));
        std::printf ("  %.0f Hz, %.0f/%.0f: tones 0x%016llx noise 0x%016llx\n", row.fs, row.threshold, row.reduction,
                     (unsigned long long) t, (unsigned long long) s);
        EXPECT_EQ (t, row.tones) << row.fs;
        EXPECT_EQ (s, row.noise) << row.fs;
    }
}

// At every rate class an impulse in noise peaks in the whitened statistic where it is: above
// 60 kHz within 10 us of it (before the detection band followed the rate it peaked 8 to 17 samples
// early, on the band filter's pre-ringing), at 48 kHz, as it always has, up to two samples early.
// Digital silence gives a residual of 0, a statistic of 0 and no detection.
TEST (CrackleRates, AnImpulseInNoisePeaksAtItsPositionAndSilenceStaysZero)
{
    const struct
    {
        double fs;
        int earliest, latest; // peak position minus impulse position
    } rows[] = { { 48000.0, -2, 0 }, { 96000.0, -1, 1 }, { 192000.0, -2, 2 } };
    for (const auto& row : rows)
    {
        const double fs = row.fs;
        const auto config = makeRateConfig (fs);
        const int n = 12 * config.predictorBlock;
        for (int offset : { 101, 150, 333, 400 })
        {
            auto x = ostrel::test::noiseAt (n, -40.0);
            const int64_t at = 7 * config.predictorBlock + offset;
            x[(size_t) at] += 0.5f;
            RepairStage stage;
            stage.prepare (config);
            stage.push (x.data(), n);
            stage.filterBands();
            stage.whitenPrimaryBand();
            stage.updateStatistic (1.0e9);
            ASSERT_GT (stage.getStatisticEnd(), at + 64);
            int64_t peak = at - 64;
            for (int64_t p = at - 64; p <= at + 64; ++p)
                if (stage.statisticAt (p) > stage.statisticAt (peak))
                    peak = p;
            EXPECT_GE (peak - at, row.earliest) << fs << " " << offset;
            EXPECT_LE (peak - at, row.latest) << fs << " " << offset;
        }

        RepairStage silent;
        silent.prepare (config);
        const std::vector<float> zeros ((size_t) n, 0.0f);
        silent.push (zeros.data(), n);
        silent.advance (6.47, 10.0);
        ASSERT_GT (silent.getStatisticEnd(), 4 * config.predictorBlock);
        for (int64_t p = 0; p < silent.getStatisticEnd(); ++p)
        {
            ASSERT_EQ (silent.residualAt (p), 0.0f) << fs << " " << p;
            ASSERT_EQ (silent.statisticAt (p), 0.0f) << fs << " " << p;
            ASSERT_EQ (silent.detectionAt (p), 0) << fs << " " << p;
        }
        EXPECT_EQ (silent.queuedEvents() + silent.repairedEvents(), 0);
    }
}
} // namespace

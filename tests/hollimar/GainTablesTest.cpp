// The source curves, the table builder and the process-wide table store.
#include "effects/hollimar/dsp/GainCurves.h"
#include "effects/hollimar/dsp/RateDesign.h"
#include "effects/hollimar/dsp/RateTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <cmath>
#include <thread>
#include <vector>

using hollimar::GainCurves;

// The comparison is exact on purpose: building the curves must leave the measured points
// untouched, so even a last-bit rounding difference fails.
TEST (HollimarCurves, PassThroughTheMeasuredRowsExactly)
{
    const auto& c = GainCurves::get();
    for (int mode = 0; mode < 2; ++mode)
        for (int k = 0; k < GainCurves::measuredCount; ++k)
        {
            // The curves have four entries per dB, starting at -30 dB: -30 gives entry 0 and -8.5
            // gives 21.5 * 4 = 86. Rounding before the cast keeps a product just under a whole
            // number from landing one entry too low.
            const auto index = (size_t) std::lround ((GainCurves::measuredLevelsDb[(size_t) k] + 30.0) * 4.0);
            EXPECT_EQ (c.curves[(size_t) mode][index], GainCurves::measured[(size_t) mode][(size_t) k]) << mode << " " << k;
        }
    EXPECT_EQ (c.curves[0].back(), 34.257056920044825);
    EXPECT_EQ (c.curves[1].back(), 33.68654043335111);
}

TEST (HollimarCurves, ThresholdsAndTheCompressResidue)
{
    const auto& c = GainCurves::get();
    // The knee itself is included. Up to there Limit (1) is exactly zero, while Compress (0) keeps
    // a tiny positive residue, so the two modes need different checks.
    for (int i = 0; GainCurves::levelOf (i) <= GainCurves::kneeDb; ++i)
    {
        EXPECT_EQ (c.curves[1][(size_t) i], 0.0) << i;
        EXPECT_GT (c.curves[0][(size_t) i], 0.0) << i;
        EXPECT_LT (c.curves[0][(size_t) i], 5e-8) << i;
    }
    EXPECT_EQ (c.curves[0][0], GainCurves::compressResidueDb);
    // Both rise from -8.5 dB (entry 86).
    EXPECT_GT (c.curves[0][86], 1e-4);
    EXPECT_GT (c.curves[1][86], 1e-4);
}

TEST (HollimarCurves, SlopeBetweenZeroAndOneOnAFineGrid)
{
    for (int mode = 0; mode < 2; ++mode)
    {
        double previous = GainCurves::curveAt (mode, -30.0);
        double steepest = 0.0;
        for (int k = 1; k <= 8000; ++k)
        {
            // Each level is computed from k instead of being added up, so rounding errors do not
            // pile up over the 8000 steps from -30 to +50 dB.
            const auto level = -30.0 + 0.01 * k;
            const auto value = GainCurves::curveAt (mode, level);
            const auto slope = (value - previous) / 0.01;
            EXPECT_GE (slope, 0.0) << mode << " at " << level;
            // A slope below 1 means that the level minus the curve's value still rises with the
            // level, so no two levels share the same difference.
            EXPECT_LT (slope, 1.0) << mode << " at " << level;
            steepest = std::max (steepest, slope);
            previous = value;
        }
        std::printf ("%s steepest slope %.4f\n", mode == 0 ? "Compress" : "Limit", steepest);
    }
}

TEST (HollimarTables, BuilderReproducesThe44kOffsetsAndSteps)
{
    const auto compress = hollimar::buildGainTable (44100.0, GainCurves::compress);
    const auto limit = hollimar::buildGainTable (44100.0, GainCurves::limit);
    // The two modes' offsets differ only from the ninth decimal on, so the tolerance has to stay
    // far below 1e-9 to tell them apart.
    EXPECT_NEAR (compress.offset, -31.07126275923317, 1e-12);
    EXPECT_NEAR (compress.step, 0.14294669714456176, 1e-12);
    EXPECT_NEAR (limit.offset, -31.07126275292830, 1e-12);
    EXPECT_NEAR (limit.step, 0.14472956114577684, 1e-12);
    // The table maps readings back to the curve: its ends are the curve's ends, and it rises.
    EXPECT_EQ (compress.values.front(), GainCurves::get().curves[0].front());
    EXPECT_EQ (limit.values.back(), GainCurves::get().curves[1].back());
    for (size_t k = 1; k < compress.values.size(); ++k)
        EXPECT_GE (compress.values[k], compress.values[k - 1]);
}

// The embedded tables are the committed ones: a change of the curves or the builder shows here
// (and the checksum file is updated with the tool's printed figure).
TEST (HollimarTables, EmbeddedTablesMatchTheCommittedChecksum)
{
    const auto blob = hollimar::embeddedRateTables();
    // Six rates, two modes and 323 doubles make 31008 bytes. A wrong size ends the test here,
    // before a hash of the wrong data is compared.
    ASSERT_EQ (blob.size, 6u * 2u * 323u * sizeof (double));
    std::uint64_t hash = 14695981039346656037ull;
    // The cast to unsigned char matters: a negative char would be sign-extended and flip the upper
    // hash bits too. The multiplication wraps modulo 2^64, which unsigned arithmetic defines.
    for (unsigned i = 0; i < blob.size; ++i)
        hash = (hash ^ (unsigned char) blob.data[i]) * 1099511628211ull;
    // If the file cannot be opened, the string stays empty and the comparison fails, since the
    // computed text has 16 digits.
    std::ifstream file (HOLLIMAR_TABLES_CHECKSUM_FILE);
    std::string committed;
    file >> committed;
    char text[17];
    std::snprintf (text, sizeof (text), "%016llx", (unsigned long long) hash);
    EXPECT_EQ (committed, text);
}

TEST (HollimarTables, StandardRatesComeFromOneSlotEach)
{
    for (const auto rate : hollimar::standardRates)
    {
        const auto a = hollimar::getRateTables (rate);
        ASSERT_NE (a, nullptr);
        // This compares pointers, not contents: a rate off by a rounding error must find the same
        // slot and not build a second set.
        EXPECT_EQ (a, hollimar::getRateTables (rate + 5e-7)) << rate;
    }
    // The slot holds exactly what the builder makes.
    for (const auto rate : { 44100.0, 192000.0 })
    {
        const auto stored = hollimar::getRateTables (rate);
        for (int mode = 0; mode < 2; ++mode)
        {
            const auto fresh = hollimar::buildGainTable (rate, mode);
            EXPECT_EQ (stored->tables[(size_t) mode].offset, fresh.offset);
            EXPECT_EQ (stored->tables[(size_t) mode].step, fresh.step);
            EXPECT_EQ (stored->tables[(size_t) mode].values, fresh.values);
        }
    }
}

TEST (HollimarTables, OtherRatesAreBuiltOnceAndSharedAcrossThreads)
{
    constexpr int threads = 6;
    std::vector<std::shared_ptr<const hollimar::RateTables>> got ((size_t) threads);
    std::atomic<int> ready { 0 };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([t, &got, &ready]
                           {
                               // Each thread counts itself in and waits for the other five, so the
                               // lookups start close together and the first request for a rate is
                               // contended.
                               ready.fetch_add (1);
                               while (ready.load() < threads)
                                   std::this_thread::yield();
                               // Even threads ask for 50000 Hz and odd ones for 48000 Hz. Each
                               // writes only its own element of a vector that is already full
                               // size, so no lock is needed.
                               got[(size_t) t] = hollimar::getRateTables (t % 2 == 0 ? 50000.0 : 48000.0);
                           });
    for (auto& th : pool)
        th.join();
    // Threads 0 and 1 are the references: 2 and 4 must match 0, 3 and 5 must match 1.
    for (int t = 2; t < threads; ++t)
        EXPECT_EQ (got[(size_t) t], got[(size_t) (t % 2)]);
    EXPECT_NE (got[0], got[1]);
    EXPECT_EQ (got[0], hollimar::getRateTables (50000.0));

    // The store is one holder among others: a released holder leaves the tables in place.
    std::weak_ptr<const hollimar::RateTables> weak = got[0];
    got.clear();
    EXPECT_FALSE (weak.expired());
    EXPECT_GT (hollimar::getRateTables (50000.0)->tables[0].step, 0.0);
}

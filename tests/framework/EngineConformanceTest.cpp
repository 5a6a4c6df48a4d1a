// What every registered effect engine must do, whatever it is (see tests/support/EngineRegistry.h).
// Runs without flush-to-zero, as a host's thread may: an engine keeps itself clear of denormals.
#include "tests/support/EngineRegistry.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using qmtest::EngineAdapter;
using qmtest::EngineCase;

constexpr int maxBlock = 512;
constexpr double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

/** Channels of equal length, run through an engine block by block. */
using Signal = std::vector<std::vector<float>>;

// Seeded noise burst of 50 ms at half scale, different on each channel, then 100 ms of silence.
Signal burst (int channels, double rate, unsigned seed)
{
    const auto length = (size_t) (0.15 * rate);
    const auto noisy = (size_t) (0.05 * rate);
    Signal s ((size_t) channels, std::vector<float> (length, 0.0f));
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    for (auto& channel : s)
        for (size_t i = 0; i < noisy; ++i)
            channel[i] = uniform (random);
    return s;
}

Signal silence (int channels, size_t length)
{
    return Signal ((size_t) channels, std::vector<float> (length, 0.0f));
}

/** What the engine's process calls did, summed over a run. */
struct RealtimeCounts
{
    int allocations = 0, frees = 0, locks = 0;
};

/** Runs `in` through the engine in blocks of `block` samples; counts what process does if asked. */
Signal run (EngineAdapter& engine, Signal in, int block, RealtimeCounts* counts = nullptr)
{
    const auto length = in.empty() ? 0 : in[0].size();
    std::vector<float*> pointers (in.size());
    for (size_t o = 0; o < length; o += (size_t) block)
    {
        const auto n = (int) std::min ((size_t) block, length - o);
        for (size_t ch = 0; ch < in.size(); ++ch)
            pointers[ch] = in[ch].data() + o;
        if (counts == nullptr)
        {
            engine.process (pointers.data(), (int) pointers.size(), n);
            continue;
        }
        qmtest::RealtimeGuard guard;
        engine.process (pointers.data(), (int) pointers.size(), n);
        counts->allocations += guard.allocations();
        counts->frees += guard.frees();
        counts->locks += guard.locks();
    }
    return in;
}

float peak (const Signal& s)
{
    float p = 0.0f;
    for (const auto& channel : s)
        for (const auto x : channel)
            p = std::max (p, std::abs (x));
    return p;
}

float largestDifference (const Signal& a, const Signal& b)
{
    float d = 0.0f;
    for (size_t ch = 0; ch < a.size(); ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
            d = std::max (d, std::abs (a[ch][i] - b[ch][i]));
    return d;
}

// Every sample finite and either zero or a normal float.
::testing::AssertionResult finiteAndNormal (const Signal& s)
{
    for (size_t ch = 0; ch < s.size(); ++ch)
        for (size_t i = 0; i < s[ch].size(); ++i)
        {
            const auto x = s[ch][i];
            if (! std::isfinite (x))
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << " is " << x;
            if (x != 0.0f && std::abs (x) < FLT_MIN)
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << " is denormal (" << x << ")";
        }
    return ::testing::AssertionSuccess();
}

class EngineConformance : public ::testing::TestWithParam<size_t>
{
protected:
    const EngineCase& engineCase() const { return qmtest::registeredEngineCases()[GetParam()]; }
};

TEST_P (EngineConformance, AtEveryRate)
{
    const auto& c = engineCase();
    for (const double rate : rates)
    {
        SCOPED_TRACE (::testing::Message() << rate << " Hz");
        auto engine = c.make();
        ASSERT_NE (engine, nullptr);
        engine->prepare (rate, c.channels, maxBlock);

        // Silence in, silence out: exactly.
        const auto quiet = run (*engine, silence (c.channels, (size_t) (0.05 * rate)), maxBlock);
        EXPECT_EQ (peak (quiet), 0.0f) << "silence in gives silence out";

        // One run in whole blocks, then the same after a reset: the same output, bit for bit, and
        // neither allocating, freeing nor locking on the way.
        const auto input = burst (c.channels, rate, 17);
        engine->reset();
        RealtimeCounts counts;
        const auto whole = run (*engine, input, maxBlock, &counts);
        EXPECT_EQ (counts.allocations, 0);
        EXPECT_EQ (counts.frees, 0);
        EXPECT_EQ (counts.locks, 0);
        EXPECT_TRUE (finiteAndNormal (whole));
        engine->reset();
        EXPECT_EQ (run (*engine, input, maxBlock), whole) << "a reset makes the run repeat";

        // The same input in odd blocks: the same output, but for float rounding.
        const auto tolerance = 1.0e-5f * std::max (1.0f, peak (whole));
        for (const int block : { 37, 1 })
        {
            engine->reset();
            const auto split = run (*engine, input, block);
            EXPECT_LE (largestDifference (split, whole), tolerance) << "blocks of " << block;
        }

        // NaN and infinities in: finite output, then and afterwards.
        engine->reset();
        auto poisoned = burst (c.channels, rate, 23);
        poisoned[0][10] = std::numeric_limits<float>::quiet_NaN();
        poisoned.back()[11] = std::numeric_limits<float>::infinity();
        poisoned[0][200] = -std::numeric_limits<float>::infinity();
        EXPECT_TRUE (finiteAndNormal (run (*engine, poisoned, maxBlock))) << "NaN and infinity in";
        EXPECT_TRUE (finiteAndNormal (run (*engine, burst (c.channels, rate, 29), maxBlock))) << "after NaN and infinity";

        // A reported latency is where an impulse comes out.
        if (const auto latency = engine->latencySamples(); latency > 0)
        {
            engine->reset();
            auto impulse = silence (c.channels, (size_t) latency + (size_t) maxBlock * 4);
            for (auto& channel : impulse)
                channel[0] = 0.25f;
            const auto out = run (*engine, impulse, maxBlock);
            const auto& first = out[0];
            if (engine->latencyIsOnset())
            {
                const auto onset = std::find_if (first.begin(), first.end(), [] (float v) { return v != 0.0f; });
                EXPECT_EQ (onset - first.begin(), latency) << "measured latency (onset)";
            }
            else
            {
                const auto loudest = std::max_element (first.begin(), first.end(),
                                                       [] (float a, float b) { return std::abs (a) < std::abs (b); });
                EXPECT_EQ (loudest - first.begin(), latency) << "measured latency";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Registered, EngineConformance,
                          ::testing::Range ((size_t) 0, qmtest::registeredEngineCases().size()),
                          [] (const ::testing::TestParamInfo<size_t>& param) { return qmtest::engineCaseName (param.param); });

// An empty registry would make the suite pass by running nothing.
TEST (EngineConformanceRegistry, HasEngines)
{
    EXPECT_FALSE (qmtest::registeredEngineCases().empty());
}
} // namespace

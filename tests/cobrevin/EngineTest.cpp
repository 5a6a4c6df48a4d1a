#include "effects/cobrevin/dsp/Engine.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using cobrevin::dsp::Engine;
using cobrevin::dsp::Matrix;
using cobrevin::dsp::Settings;

namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

Stereo stereoNoise (size_t n, unsigned seed, double db = -12.0)
{
    return { qmtest::noise (n, seed, db), qmtest::noise (n, seed + 1000, db) };
}

/** Runs the engine over the pair in blocks of `block`, handing it the settings before each block. */
void run (Engine& engine, const Settings& s, Stereo& x, int block = 512)
{
    for (size_t at = 0; at < x.left.size(); at += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, x.left.size() - at);
        float* channels[] { x.left.data() + at, x.right.data() + at };
        engine.setSettings (s);
        engine.process (channels, 2, n);
    }
}

/** Both channels the same, sample for sample, from `from` on. */
::testing::AssertionResult sameFrom (const Stereo& a, const Stereo& b, size_t from)
{
    for (size_t i = from; i < a.left.size(); ++i)
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i])
            return ::testing::AssertionFailure() << "differs at sample " << i;
    return ::testing::AssertionSuccess();
}

Engine preparedEngine (const Settings& s, double rate = 48000.0)
{
    Engine engine;
    engine.setSettings (s);
    engine.prepare (rate);
    return engine;
}

Settings with (double width, double rotation = 0.0, double asymmetry = 0.0, double gain = 0.0)
{
    Settings s;
    s.width = width;
    s.rotation = rotation;
    s.asymmetry = asymmetry;
    s.gain = gain;
    return s;
}

/** The imager written in mid/side terms, apart from the matrix products: the input stage, width
    (mid kept at u, side at u x c), asymmetry (mid' = mid - sin a x side, side' = cos a x side),
    back to left/right, rotation, gain. Answers the outputs for one input pair. */
std::pair<double, double> plainModel (const Settings& s, double l, double r)
{
    if (! s.active)
        return { l, r };
    if (s.swap)
        std::swap (l, r);
    if (s.invertLeft)
        l = -l;
    if (s.invertRight)
        r = -r;
    if (s.midSideInput)
        std::tie (l, r) = std::make_pair (l + r, l - r);

    const double c = std::clamp (s.width, 0.0, 3.0);
    const double u = c > 1.0 ? std::sqrt (0.375 / (c * c) + 0.625) : 1.0;
    double mid = 0.5 * (l + r) * u, side = 0.5 * (l - r) * u * c;
    const double a = std::clamp (s.asymmetry, -90.0, 90.0) * M_PI / 180.0;
    mid -= std::sin (a) * side;
    side *= std::cos (a);
    l = mid + side;
    r = mid - side;
    const double t = std::clamp (s.rotation, -45.0, 45.0) * M_PI / 180.0;
    const double g = std::pow (10.0, std::clamp (s.gain, -24.0, 0.0) / 20.0);
    return { g * (std::cos (t) * l - std::sin (t) * r), g * (std::sin (t) * l + std::cos (t) * r) };
}

void expectMatrix (const Matrix& m, const Matrix& expected, double tolerance, const char* what)
{
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR (m[k], expected[k], tolerance) << what << " m" << k;
}
} // namespace

TEST (CobrevinMatrix, KnownSettings)
{
    constexpr double h = 0.70710678118654752;
    Settings swapInvert;
    swapInvert.swap = true;
    swapInvert.invertLeft = true;
    Settings midSide;
    midSide.midSideInput = true;
    Settings inactive = with (3.0, 30.0, 40.0, -12.0);
    inactive.active = false;

    const struct
    {
        const char* what;
        Settings settings;
        Matrix expected;
    } rows[] {
        { "defaults", Settings {}, { 1.0, 0.0, 0.0, 1.0 } },
        { "width 0 sums to mono", with (0.0), { 0.5, 0.5, 0.5, 0.5 } },
        { "width 2", with (2.0), { 1.271687, -0.423896, -0.423896, 1.271687 } },
        { "width 3", with (3.0), { 1.632993, -0.816497, -0.816497, 1.632993 } },
        { "rotation 45", with (1.0, 45.0), { h, -h, h, h } },
        { "asymmetry +90: both right", with (1.0, 0.0, 90.0), { 0.0, 1.0, 0.0, 1.0 } },
        { "asymmetry -90: both left", with (1.0, 0.0, -90.0), { 1.0, 0.0, 1.0, 0.0 } },
        { "swap, invert left: -R on the left", swapInvert, { 0.0, -1.0, 1.0, 0.0 } },
        { "mid/side input: m+s, m-s", midSide, { 1.0, 1.0, 1.0, -1.0 } },
        { "inactive: identity, no gain", inactive, { 1.0, 0.0, 0.0, 1.0 } },
        { "Left Side Up", with (1.3f, 0.0, -18.0), { 1.213878, -0.293609, 0.076083, 0.844186 } },
        { "gain -6", with (1.0, 0.0, 0.0, -6.0), { 0.501187, 0.0, 0.0, 0.501187 } },
        // Values past the ranges are clamped before use.
        { "gain below -24", with (1.0, 0.0, 0.0, -40.0), { 0.063096, 0.0, 0.0, 0.063096 } },
        { "gain above 0", with (1.0, 0.0, 0.0, 6.0), { 1.0, 0.0, 0.0, 1.0 } },
        { "width 5", with (5.0), { 1.632993, -0.816497, -0.816497, 1.632993 } },
        { "width -1", with (-1.0), { 0.5, 0.5, 0.5, 0.5 } },
        { "rotation 60", with (1.0, 60.0), { h, -h, h, h } },
        { "asymmetry 120", with (1.0, 0.0, 120.0), { 0.0, 1.0, 0.0, 1.0 } },
    };
    for (const auto& row : rows)
        expectMatrix (cobrevin::dsp::computeMatrix (row.settings), row.expected, 1.0e-6, row.what);

    // The defaults are the identity exactly, not nearly.
    EXPECT_EQ (cobrevin::dsp::computeMatrix (Settings {}), cobrevin::dsp::identityMatrix);
}

// Random settings (flags, widths, rotations and asymmetries, some past their ranges) through the
// engine, on a left-only and a right-only impulse, against the mid/side model.
TEST (CobrevinMatrix, EngineMatchesThePlainModel)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> width (-0.5, 3.5), rotation (-60.0, 60.0), asymmetry (-110.0, 110.0), gain (-30.0, 3.0);
    std::bernoulli_distribution flag (0.3);
    for (int trial = 0; trial < 200; ++trial)
    {
        Settings s;
        s.width = width (rng);
        s.rotation = rotation (rng);
        s.asymmetry = asymmetry (rng);
        s.gain = gain (rng);
        s.swap = flag (rng);
        s.invertLeft = flag (rng);
        s.invertRight = flag (rng);
        s.midSideInput = flag (rng);
        s.active = ! (trial % 17 == 0);

        auto engine = preparedEngine (s);
        Stereo x { { 0.5f, 0.0f }, { 0.0f, 0.5f } };
        run (engine, s, x);
        const auto fromLeft = plainModel (s, 0.5, 0.0);
        const auto fromRight = plainModel (s, 0.0, 0.5);
        SCOPED_TRACE (trial);
        EXPECT_NEAR (x.left[0], fromLeft.first, 2.0e-6);
        EXPECT_NEAR (x.right[0], fromLeft.second, 2.0e-6);
        EXPECT_NEAR (x.left[1], fromRight.first, 2.0e-6);
        EXPECT_NEAR (x.right[1], fromRight.second, 2.0e-6);
    }
}

// Defaults and power off leave every finite sample alone bit for bit (a denormal included); a NaN
// or an infinity comes out as silence, never into the host's mix.
TEST (CobrevinEngine, IdentityIsBitExact)
{
    Settings off = with (2.5, 20.0, 30.0, -6.0);
    off.active = false;
    for (const auto& s : { Settings {}, off })
    {
        auto engine = preparedEngine (s);
        auto x = stereoNoise (4096, 3);
        x.left[100] = std::numeric_limits<float>::quiet_NaN();
        x.right[200] = std::numeric_limits<float>::infinity();
        x.left[300] = 1.0e-40f; // a denormal too
        auto in = x;
        in.left[100] = in.right[200] = 0.0f;
        run (engine, s, x);
        for (size_t i = 0; i < in.left.size(); ++i)
        {
            ASSERT_EQ (std::memcmp (&x.left[i], &in.left[i], sizeof (float)), 0) << i;
            ASSERT_EQ (std::memcmp (&x.right[i], &in.right[i], sizeof (float)), 0) << i;
        }
    }
}

// A bad sample on one channel is silence through the matrix: the other channel sounds as it would
// beside silence, at every setting and through the glide and the fade.
TEST (CobrevinEngine, NonFiniteSampleIsSilenceForBothChannels)
{
    for (const auto& s : { with (2.5, 20.0, 30.0, -6.0), with (0.0, -45.0, 0.0, 3.0) })
        for (float bad : { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity() })
        {
            auto a = preparedEngine (s), b = preparedEngine (s);
            auto x = stereoNoise (2048, 5);
            auto y = x;
            for (size_t i = 0; i < x.left.size(); i += 7)
            {
                x.left[i] = bad;
                y.left[i] = 0.0f;
            }
            run (a, s, x);
            run (b, s, y);
            for (size_t i = 0; i < x.left.size(); ++i)
            {
                ASSERT_EQ (x.left[i], y.left[i]) << i;
                ASSERT_EQ (x.right[i], y.right[i]) << i;
            }
        }
}

// What a listener checks on a mono system: the narrowed, widened and turned images.
TEST (CobrevinEngine, MonoCompatibilityAndNulls)
{
    const auto input = stereoNoise (48000, 11);
    const auto processed = [&] (const Settings& s)
    {
        auto engine = preparedEngine (s);
        auto x = input;
        run (engine, s, x);
        return x;
    };

    // Width 0: both channels the same, the side nulls exactly.
    const auto mono = processed (with (0.0));
    for (size_t i = 0; i < mono.left.size(); ++i)
        ASSERT_EQ (mono.left[i], mono.right[i]);

    // Any width keeps the mono sum at u x mid: widening never brings in comb filtering or a
    // level jump on a mono system.
    for (const double c : { 0.6, 1.0, 1.35, 2.2, 3.0 })
    {
        const auto wide = processed (with (c));
        const double u = c > 1.0 ? std::sqrt (0.375 / (c * c) + 0.625) : 1.0;
        double worst = 0.0;
        for (size_t i = 0; i < wide.left.size(); ++i)
        {
            const double sum = 0.5 * ((double) wide.left[i] + wide.right[i]);
            const double mid = 0.5 * ((double) input.left[i] + input.right[i]);
            worst = std::max (worst, std::abs (sum - u * mid));
        }
        EXPECT_LT (worst, 1.0e-6) << "width " << c;
    }

    // Rotation is a turn: it keeps the power of a stereo pair.
    const auto turned = processed (with (1.0, 30.0));
    const double before = qmtest::rms (input.left, 0, 48000) * qmtest::rms (input.left, 0, 48000)
                          + qmtest::rms (input.right, 0, 48000) * qmtest::rms (input.right, 0, 48000);
    const double after = qmtest::rms (turned.left, 0, 48000) * qmtest::rms (turned.left, 0, 48000)
                         + qmtest::rms (turned.right, 0, 48000) * qmtest::rms (turned.right, 0, 48000);
    EXPECT_NEAR (qmtest::gainToDb (std::sqrt (after / before)), 0.0, 1.0e-4);

    // A pair encoded to mid/side at half level and decoded comes back as it was.
    Settings decode;
    decode.midSideInput = true;
    Stereo encoded = input;
    for (size_t i = 0; i < encoded.left.size(); ++i)
    {
        encoded.left[i] = 0.5f * (input.left[i] + input.right[i]);
        encoded.right[i] = 0.5f * (input.left[i] - input.right[i]);
    }
    auto engine = preparedEngine (decode);
    run (engine, decode, encoded);
    for (size_t i = 0; i < encoded.left.size(); ++i)
    {
        ASSERT_NEAR (encoded.left[i], input.left[i], 1.0e-6f);
        ASSERT_NEAR (encoded.right[i], input.right[i], 1.0e-6f);
    }

    // Swapping twice (swap, then swap again in a second instance) nulls against the input.
    Settings swapped;
    swapped.swap = true;
    auto twice = input;
    auto first = preparedEngine (swapped), second = preparedEngine (swapped);
    run (first, swapped, twice);
    run (second, swapped, twice);
    EXPECT_EQ (twice.left, input.left);
    EXPECT_EQ (twice.right, input.right);
}

namespace
{
/** The left output of a constant left-only input (the applied m0) per sample, after a step of
    the settings from `from` to `to` at sample 0. */
std::vector<double> stepResponse (const Settings& from, const Settings& to, double rate, size_t n, int block = 512)
{
    auto engine = preparedEngine (from, rate);
    Stereo x { std::vector<float> (n, 1.0f), std::vector<float> (n, 0.0f) };
    run (engine, to, x, block);
    return { x.left.begin(), x.left.end() };
}
} // namespace

// Width 1 -> 0 moves m0 from 1 to 0.5 through two one-pole stages: 6 % of the way at 10 ms, 90 %
// after 98.4 ms, settled exactly by 0.61 s, the same in time at every rate.
TEST (CobrevinEngine, GlideTimes)
{
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const auto m0 = stepResponse (Settings {}, with (0.0), rate, (size_t) (0.7 * rate));
        const auto progress = [&] (size_t i) { return (1.0 - m0[i]) / 0.5; };
        EXPECT_NEAR (progress ((size_t) std::lround (0.010 * rate) - 1), 0.0603, 0.002);
        const auto ninety = (size_t) (std::find_if (m0.begin(), m0.end(), [] (double v) { return (1.0 - v) / 0.5 >= 0.9; }) - m0.begin()) + 1;
        EXPECT_NEAR ((double) ninety / rate * 1000.0, 98.4, 0.05) << ninety << " samples";
        if (rate == 48000.0)
        {
            EXPECT_EQ (ninety, 4723u);
        }
        EXPECT_EQ (m0[(size_t) (0.61 * rate)], 0.5f) << "landed";
        // Never past the target, always on the way.
        for (size_t i = 1; i < m0.size(); ++i)
            ASSERT_LE (m0[i], m0[i - 1]);
    }
}

// A width jump on a sine: the matrix moves by tiny steps, so the output's sample-to-sample change
// stays that of the sine itself; without the glide the jump is a click.
TEST (CobrevinEngine, WidthJumpDoesNotClick)
{
    const size_t n = 24000;
    Stereo x { qmtest::sine (n, -6.0, 200.0), std::vector<float> (n, 0.0f) };
    const double sineStep = qmtest::dbToGain (-6.0) * 2.0 * M_PI * 200.0 / 48000.0;
    const auto largestStep = [] (const std::vector<float>& v)
    {
        double worst = 0.0;
        for (size_t i = 1; i < v.size(); ++i)
            worst = std::max (worst, (double) std::abs (v[i] - v[i - 1]));
        return worst;
    };

    auto engine = preparedEngine (with (0.0));
    const auto settings = with (3.0);
    auto glided = x;
    float* channels[] { glided.left.data(), glided.right.data() };
    engine.setSettings (settings);
    engine.process (channels, 2, (int) n);
    // The settled gain at width 3 is 1.633 on the left, so the sine's own steps grow to that.
    EXPECT_LT (largestStep (glided.left), sineStep * 1.64);
    EXPECT_LT (largestStep (glided.right), sineStep * 0.82);

    auto snapped = preparedEngine (with (0.0));
    auto jumped = x;
    float* jumpedChannels[] { jumped.left.data() + 1000, jumped.right.data() + 1000 };
    // A snapped jump in mid-signal, for contrast: a step far larger than the sine's own.
    float* firstPart[] { jumped.left.data(), jumped.right.data() };
    snapped.process (firstPart, 2, 1000);
    snapped.setSettings (settings);
    snapped.snap();
    snapped.process (jumpedChannels, 2, (int) n - 1000);
    EXPECT_GT (largestStep (jumped.right), sineStep * 5.0);
}

// Power off glides to the identity and then leaves the audio alone.
TEST (CobrevinEngine, PowerOffGlidesThenLeavesAudioAlone)
{
    const auto wide = with (2.2, 10.0, -20.0, -2.0);
    auto off = wide;
    off.active = false;
    auto engine = preparedEngine (wide);
    auto x = stereoNoise (48000, 5);
    const auto in = x;
    run (engine, off, x);
    EXPECT_FALSE (engine.isSmoothing());
    EXPECT_NE (x.left[10], in.left[10]) << "still gliding at first";
    EXPECT_TRUE (sameFrom (x, in, (size_t) (0.61 * 48000)));
}

// Bypass: a 10 ms linear crossfade; dry exact from sample 480 on, and back over the same time.
TEST (CobrevinEngine, BypassFade)
{
    const auto wide = with (2.0, 15.0);
    auto bypassed = wide;
    bypassed.bypassed = true;
    auto engine = preparedEngine (wide);
    auto x = stereoNoise (2048, 9);
    const auto in = x;
    run (engine, bypassed, x);
    const auto wet = [&] (size_t i) { return plainModel (wide, in.left[i], in.right[i]); };
    EXPECT_NEAR (x.left[239], 0.5 * in.left[239] + 0.5 * wet (239).first, 1.0e-5) << "half way at 5 ms";
    EXPECT_NE (x.left[478], in.left[478]);
    EXPECT_TRUE (sameFrom (x, in, 480));

    // Back: processed exactly from sample 480 on.
    auto y = stereoNoise (2048, 10);
    const auto dry = y;
    run (engine, wide, y);
    auto reference = preparedEngine (wide);
    auto expected = dry;
    run (reference, wide, expected);
    EXPECT_NE (y.left[478], expected.left[478]);
    EXPECT_TRUE (sameFrom (y, expected, 480));

    // A bypass change alone never moves the matrix.
    EXPECT_FALSE (engine.isSmoothing());
}

// A snap jumps both the glide and the fade; prepare does the same to the stored settings.
TEST (CobrevinEngine, SnapAndPrepare)
{
    auto engine = preparedEngine (Settings {});
    auto bypassedWide = with (2.0);
    bypassedWide.bypassed = true;
    engine.setSettings (bypassedWide);
    EXPECT_TRUE (engine.isSmoothing());
    engine.snap();
    EXPECT_FALSE (engine.isSmoothing());
    EXPECT_EQ (engine.getApplied(), cobrevin::dsp::computeMatrix (with (2.0)));
    EXPECT_EQ (engine.getFade(), 0.0);

    engine.setSettings (with (0.5));
    engine.prepare (96000.0);
    EXPECT_FALSE (engine.isSmoothing());
    EXPECT_EQ (engine.getApplied(), cobrevin::dsp::computeMatrix (with (0.5)));
    EXPECT_EQ (engine.getFade(), 1.0);

    // A rate that is not above 0 is taken as 48 kHz.
    engine.prepare (0.0);
    EXPECT_DOUBLE_EQ (engine.getSmoothingCoefficient(), std::exp (-1.0 / (48000.0 * Engine::stageSeconds)));
}

// Blocks of 1, 37 and 512 give the same samples through a glide; neither allocates nor locks.
TEST (CobrevinEngine, BlockSizesAgreeAndRealtime)
{
    const auto input = stereoNoise (9000, 21);
    const auto render = [&] (int block)
    {
        auto engine = preparedEngine (Settings {});
        auto x = input;
        const auto wide = with (2.5, -20.0, 30.0, -3.0);
        qmtest::RealtimeGuard guard;
        run (engine, wide, x, block);
        EXPECT_EQ (guard.hits(), 0);
        return x;
    };
    const auto whole = render (512);
    for (const int block : { 1, 37 })
    {
        const auto split = render (block);
        EXPECT_EQ (split.left, whole.left) << "blocks of " << block;
        EXPECT_EQ (split.right, whole.right) << "blocks of " << block;
    }
}

// One channel: processed as the left of a pair with a silent right.
TEST (CobrevinEngine, OneChannel)
{
    const auto s = with (2.0, 10.0);
    auto engine = preparedEngine (s);
    auto left = qmtest::noise (1024, 4, -12.0);
    const auto in = left;
    float* channels[] { left.data() };
    engine.setSettings (s);
    engine.process (channels, 1, (int) left.size());
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_NEAR (left[i], plainModel (s, in[i], 0.0).first, 1.0e-6) << i;

    // Nothing at all with no channels or no samples.
    engine.process (channels, 0, 16);
    engine.process (channels, 1, 0);
}

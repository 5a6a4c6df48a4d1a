#pragma once

// What the engine benchmarks share: one second of seeded stereo noise at about -12 dBFS, played
// in a loop into the engine's blocks, and the counters every engine reports (ns per stereo frame,
// ns per sample, the share of one core at the rate). A product's benchmark keeps its cases and
// what it does to its engine per block; nothing here asserts a time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>
#include <vector>

namespace qmbench
{
/** Stereo blocks of looping noise (Gaussian, sigma 0.25, seed 17), the left and right channels
    apart; with a key, a second pair of the same noise a few samples on (a sidechain). */
class StereoNoiseBlocks
{
public:
    explicit StereoNoiseBlocks (int blockSizeIn, bool withKey = false) : blockSize (blockSizeIn), keyed (withKey)
    {
        std::mt19937 rng (17);
        std::normal_distribution<float> g (0.0f, 0.25f);
        source.resize (loopLength);
        for (auto& v : source)
            v = g (rng);
        // The key reads up to 9 values ahead: the loop's start again past its end, so no read wraps.
        source.insert (source.end(), source.begin(), source.begin() + 9);
        for (auto* channel : { &left, &right, &keyLeft, &keyRight })
            channel->assign ((size_t) blockSize, 0.0f);
        pointers[0] = left.data();
        pointers[1] = right.data();
        keyPointers[0] = keyLeft.data();
        keyPointers[1] = keyRight.data();
    }

    StereoNoiseBlocks (const StereoNoiseBlocks&) = delete;
    StereoNoiseBlocks& operator= (const StereoNoiseBlocks&) = delete;

    /** The next block of the loop into the channels (and the key). */
    void next() noexcept
    {
        // A plain copy, no division per sample: the copy is the host's work and is timed with the
        // engine, so it must stay small beside the lightest engine.
        for (size_t i = 0; i < (size_t) blockSize; ++i)
        {
            const float* frame = source.data() + position;
            left[i] = frame[0];
            right[i] = frame[1];
            if (keyed)
            {
                keyLeft[i] = frame[7];
                keyRight[i] = frame[9];
            }
            position += 2;
            if (position == loopLength)
                position = 0;
        }
    }

    /** Every sample of `channel` in the current block NaN: a case's cost with one bad channel. */
    void fillWithNaN (int channel) noexcept { std::fill_n (pointers[channel], blockSize, std::numeric_limits<float>::quiet_NaN()); }

    float* const* channels() noexcept { return pointers; }
    const float* const* key() const noexcept { return keyPointers; }
    int size() const noexcept { return blockSize; }

private:
    static constexpr size_t loopLength = 48000 * 2; // one second of stereo frames
    int blockSize;
    bool keyed;
    std::vector<float> source, left, right, keyLeft, keyRight;
    float* pointers[2] {};
    const float* keyPointers[2] {};
    size_t position = 0;
};

/** The counters of a stereo engine that runs `frames` frames per iteration at `rate`. */
inline void reportStereoFrames (benchmark::State& state, int frames, double rate)
{
    using C = benchmark::Counter;
    state.counters["ns_per_frame"] = C (frames * 1e-9, C::kIsIterationInvariantRate | C::kInvert);
    state.counters["ns_per_sample"] = C (2 * frames * 1e-9, C::kIsIterationInvariantRate | C::kInvert);
    state.counters["core_percent"] = C (frames / (rate * 100.0), C::kIsIterationInvariantRate | C::kInvert);
}

/** One engine block per iteration on the looping noise: `process (blocks, index)` runs the engine
    on `blocks.channels()` (handing its settings, moving them with the block index where the
    product's case asks). */
template <typename Process>
void runStereoBlocks (benchmark::State& state, double rate, int blockSize, Process&& process, bool withKey = false)
{
    StereoNoiseBlocks blocks (blockSize, withKey);
    int block = 0;
    for (auto _ : state)
    {
        blocks.next();
        process (blocks, block++);
        benchmark::DoNotOptimize (blocks.channels()[0]);
        benchmark::DoNotOptimize (blocks.channels()[1]);
    }
    reportStereoFrames (state, blockSize, rate);
}
/** No change to the settings between blocks. */
struct SteadySettings
{
    template <typename... Args>
    void operator() (Args&&...) const noexcept
    {
    }
};

/** runStereoBlocks for an engine that takes its settings with setSettings (settings) before each
    block and processes with process (channels, n): with `nanLeft` the left channel is all NaN
    first, and `move (settings, blockIndex)` changes the settings where the case moves them. */
template <typename Engine, typename Settings, typename Move = SteadySettings>
void runSettingsBlocks (benchmark::State& state, double rate, int blockSize, Engine& engine, Settings& settings, bool nanLeft,
                        Move&& move = {})
{
    runStereoBlocks (state, rate, blockSize, [&] (StereoNoiseBlocks& blocks, int block) {
        if (nanLeft)
            blocks.fillWithNaN (0);
        move (settings, block);
        engine.setSettings (settings);
        engine.process (blocks.channels(), blockSize);
    });
}

/** The engine benches' run: stereo at 48 kHz in 512-sample blocks. */
constexpr double engineRate = 48000.0;
constexpr int engineBlockSize = 512;

/** The case an engine bench's argument names. */
template <typename Case>
Case benchCase (const benchmark::State& state)
{
    return (Case) state.range (0);
}

/** One case of an engine bench that takes its settings with setSettings: `configure (settings,
    which)` sets the case's settings, the engine takes them and is prepared for stereo at
    engineRate, then runs as runSettingsBlocks has it, the left channel all NaN in `nanLeftCase`
    and `move (settings, which, blockIndex)` before each block. */
template <typename Engine, typename Settings, typename Case, typename Configure, typename Move = SteadySettings>
void runEngineCase (benchmark::State& state, Case nanLeftCase, Configure&& configure, Move&& move = {})
{
    const auto which = benchCase<Case> (state);
    Settings settings;
    configure (settings, which);
    Engine engine;
    engine.setSettings (settings);
    engine.prepare (engineRate, 2);
    runSettingsBlocks (state, engineRate, engineBlockSize, engine, settings, which == nanLeftCase,
                       [&] (Settings& s, int block) { move (s, which, block); });
}

/** Block times of a run: each block timed on its own, then p50, p99 and the maximum in
    microseconds against the block's duration (`budget_us`). */
class BlockTimes
{
public:
    void clear()
    {
        times.clear();
        least.clear();
        call = 0;
    }

    /** Starts another pass over the same calls with the same input. The report then also gives
        p99 and maximum of each call's least time over the passes (`least_p99_us`, `least_max_us`):
        the work of the call itself, without what other jobs on the machine added to one pass. */
    void nextPass() { call = 0; }

    /** Times one call of `block`. */
    template <typename Block>
    void time (Block&& block)
    {
        const auto t0 = std::chrono::steady_clock::now();
        block();
        const double t = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - t0).count();
        times.push_back (t);
        if (call < least.size())
            least[call] = std::min (least[call], t);
        else
            least.push_back (t);
        ++call;
    }

    void report (benchmark::State& state, int blockSize, double rate)
    {
        if (times.empty())
            return;
        std::sort (times.begin(), times.end());
        state.counters["p50_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[times.size() * 99 / 100];
        state.counters["max_us"] = times.back();
        state.counters["budget_us"] = 1e6 * blockSize / rate;
        if (least.size() < times.size())
        {
            std::sort (least.begin(), least.end());
            state.counters["least_p99_us"] = least[least.size() * 99 / 100];
            state.counters["least_max_us"] = least.back();
        }
    }

private:
    std::vector<double> times, least;
    size_t call = 0;
};
} // namespace qmbench

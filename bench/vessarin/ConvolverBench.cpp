// Partitioned convolver cost at 48 kHz for 0.1, 0.5 and 1 s responses, mono and stereo, beside a
// direct (time-domain) convolution of the same responses. Reports ns per sample of each and their
// ratio; nothing here asserts a time.
#include "effects/vessarin/dsp/PartitionedConvolver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Noise whose envelope falls exponentially to about e^-6.9, or 0.001 of its starting level (-60
// dB), by the last sample. A given seed repeats the same samples, so runs compare equal work.
std::vector<float> decayingNoise (size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = u (rng) * std::exp (-6.9f * (float) i / (float) n);
    return x;
}

/** Plain direct-form convolution with doubled input rings, for comparison. */
class DirectConvolver
{
public:
    DirectConvolver (std::vector<std::vector<float>> responsesIn, bool stereoIn)
        : responses (std::move (responsesIn)), stereo (stereoIn), length (responses[0].size())
    {
        // Reversed, a response runs in the same direction as the history, oldest sample first, so
        // one forward dot product gives the convolution sum.
        for (auto& r : responses)
            std::reverse (r.begin(), r.end());
        historyL.assign (2 * length, 0.0f);
        historyR.assign (2 * length, 0.0f);
    }

    void process (const float* inL, const float* inR, float* outL, float* outR, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // Writing the sample twice, length apart, keeps the last length samples contiguous
            // from index onward. With length 4 and index 3, slots 3 and 7 are written, index wraps
            // to 0 and the window is slots 0 to 3, newest last.
            historyL[index] = historyL[index + length] = inL[i];
            historyR[index] = historyR[index + length] = stereo ? inR[i] : 0.0f;
            index = (index + 1) % length;
            const float* hL = historyL.data() + index;
            const float* hR = historyR.data() + index;
            outL[i] = dot (responses[0].data(), hL) + (stereo ? dot (responses[2].data(), hR) : 0.0f);
            // In mono the right output is left untouched.
            if (stereo)
                outR[i] = dot (responses[1].data(), hL) + dot (responses[3].data(), hR);
        }
    }

private:
    float dot (const float* a, const float* b) const
    {
        // Eight independent sums let the compiler use vector instructions without reordering float
        // additions, which strict floating point forbids.
        float s[8] = {};
        size_t m = 0;
        for (; m + 8 <= length; m += 8)
            for (size_t j = 0; j < 8; ++j)
                s[j] += a[m + j] * b[m + j];
        for (; m < length; ++m)
            s[0] += a[m] * b[m];
        return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
    }

    std::vector<std::vector<float>> responses;
    bool stereo;
    size_t length;
    std::vector<float> historyL, historyR;
    size_t index = 0;
};

// Feeds the same block to both inputs and divides by frames, so a stereo frame counts as one
// sample.
template <typename Convolver>
double nanosecondsPerSample (Convolver& c, const std::vector<float>& in, std::vector<float>& outL,
                             std::vector<float>& outR, int blocks)
{
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b)
        c.process (in.data(), in.data(), outL.data(), outR.data(), blockSize);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / (double) (blocks * blockSize);
}

void convolver (benchmark::State& state)
{
    const auto seconds = (double) state.range (0) / 10.0;
    const bool stereo = state.range (1) != 0;
    // Rounded, not truncated, so that a product such as 0.1 * 48000 can't lose a sample to
    // floating-point error: 4800, 24000 and 48000 samples for the three cases.
    const auto length = (size_t) std::lround (seconds * sampleRate);
    const std::vector<std::vector<float>> responses { decayingNoise (length, 1), decayingNoise (length, 2),
                                                      decayingNoise (length, 3), decayingNoise (length, 4) };
    const auto input = decayingNoise (blockSize, 9);
    std::vector<float> outL (blockSize), outR (blockSize);

    vessarin::dsp::PartitionedConvolver partitioned;
    partitioned.load (responses[0], responses[1], responses[2], responses[3], stereo);

    // The direct reference is slow: measured once, outside the benchmark loop, after a warm-up block.
    DirectConvolver direct (responses, stereo);
    nanosecondsPerSample (direct, input, outL, outR, 1);
    const auto directNs = nanosecondsPerSample (direct, input, outL, outR, 16);

    int64_t blocks = 0;
    std::chrono::duration<double, std::nano> elapsed {};
    for (auto _ : state)
    {
        // The clock is read around process alone, which keeps the loop's own overhead out of the
        // ratio to the direct time.
        const auto start = std::chrono::steady_clock::now();
        partitioned.process (input.data(), input.data(), outL.data(), outR.data(), blockSize);
        elapsed += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize (outL.data());
        ++blocks;
    }

    const auto partitionedNs = elapsed.count() / (double) (blocks * blockSize);
    state.SetItemsProcessed (blocks * blockSize);
    state.counters["ns_per_sample"] = partitionedNs;
    state.counters["direct_ns_per_sample"] = directNs;
    state.counters["direct_over_partitioned"] = directNs / partitionedNs;
    // Three characters suffice for these lengths: "0.100000" becomes "0.1".
    state.SetLabel (std::to_string (seconds).substr (0, 3) + " s " + (stereo ? "stereo" : "mono"));
}
} // namespace

BENCHMARK (convolver)->ArgsProduct ({ { 1, 5, 10 }, { 0, 1 } })->ArgNames ({ "tenths_s", "stereo" });

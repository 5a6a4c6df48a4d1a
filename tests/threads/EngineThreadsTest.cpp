// Every registered engine on an audio thread of its own while an editor thread reads, over and
// over, what the effect's editor reads of it (EngineAdapter::readAsEditor). In CI this program also
// runs under ThreadSanitizer, which reports any access the two threads share without order.
#include "tests/support/EngineRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr int blocks = 48; // a quarter of a second

/** The audio thread's run: seeded noise at about -12 dBFS, block by block; false when any output
    sample is not finite. */
bool runNoise (qmtest::EngineAdapter& engine, int channels, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-0.43f, 0.43f);
    std::vector<std::vector<float>> data ((size_t) channels, std::vector<float> ((size_t) block));
    std::vector<float*> pointers;
    for (auto& channel : data)
        pointers.push_back (channel.data());
    bool finite = true;
    for (int b = 0; b < blocks; ++b)
    {
        for (auto& channel : data)
            for (auto& v : channel)
                v = uniform (random);
        engine.process (pointers.data(), channels, block);
        for (const auto& channel : data)
            for (const auto v : channel)
                finite = finite && std::isfinite (v);
    }
    return finite;
}
} // namespace

class EngineThreads : public ::testing::TestWithParam<size_t>
{
};

TEST_P (EngineThreads, RunsBesideItsEditorsReads)
{
    const auto& c = qmtest::registeredEngineCases()[GetParam()];
    auto engine = c.make();
    engine->prepare (rate, c.channels, block);

    std::atomic<bool> audioDone { false };
    bool finiteOutput = false;
    std::thread audio ([&] {
        finiteOutput = runNoise (*engine, c.channels, 17);
        audioDone.store (true);
    });

    int reads = 0;
    bool finiteReads = true;
    std::thread editor ([&] {
        while (! audioDone.load())
        {
            if (const auto reading = engine->readAsEditor())
            {
                ++reads;
                finiteReads = finiteReads && std::isfinite (*reading);
            }
            std::this_thread::yield();
        }
    });
    audio.join();
    editor.join();

    EXPECT_TRUE (finiteOutput);
    EXPECT_TRUE (finiteReads) << reads << " reads";
}

INSTANTIATE_TEST_SUITE_P (Registered, EngineThreads, ::testing::Range ((size_t) 0, qmtest::registeredEngineCases().size()),
                          [] (const ::testing::TestParamInfo<size_t>& param) { return qmtest::engineCaseName (param.param); });

// An empty registry would make the check pass by running nothing.
TEST (EngineThreadsRegistry, HasEngines)
{
    EXPECT_FALSE (qmtest::registeredEngineCases().empty());
}

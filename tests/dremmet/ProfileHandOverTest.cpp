// The noise reducer's profile hand-over between the message thread and the audio thread, in the
// threads program (also run under ThreadSanitizer): posts and reads every millisecond against
// 64-sample blocks.
#include "tests/dremmet/EngineRuns.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using dremmet::dsp::Engine;
using dremmet::dsp::EngineSettings;
using namespace dremmettest;

// A second thread plays the message side, posting and reading back 200 profiles, while the test's
// own thread plays the audio side and keeps running blocks until that thread has finished. Values
// are compared only after the join, when nothing else touches the engine; during the race the test
// asks just for finite output.
TEST (DremmetProfileHandOver, PostsAndReadsEveryMillisecondAgainstSmallBlocks)
{
    Engine engine;
    engine.prepare (48000.0, 2);
    std::atomic<bool> done { false };
    std::thread messages ([&]
                          {
                              std::vector<double> a ((size_t) dremmet::dsp::gridPoints, 2e-9), g0, g1;
                              bool isDefault = false;
                              for (int k = 0; k < 200; ++k)
                              {
                                  // Every third post carries the default flag, so the flag keeps
                                  // changing along with the data. The last post, k = 199, has 199
                                  // % 3 = 1 and is not marked default.
                                  engine.postProfile (a.data(), a.data(), k % 3 == 0);
                                  engine.readPublishedProfile (g0, g1, isDefault);
                                  std::this_thread::sleep_for (std::chrono::milliseconds (1));
                              }
                              done = true;
                          });
    EngineSettings s;
    s.reduction = 24.0;
    s.threshold = 6.0;
    const auto in = qmtest::noise (64, 1u, -20.0);
    while (! done)
    {
        auto out = runEngine (engine, s, in, 64);
        ASSERT_TRUE (std::isfinite (out.left[0]));
    }
    messages.join();
    // One more block runs after the join, because the last post may have come after the loop's
    // final block.
    runEngine (engine, s, in, 64);
    std::vector<double> g0, g1;
    bool isDefault = false;
    ASSERT_TRUE (engine.readPublishedProfile (g0, g1, isDefault));
    EXPECT_EQ (isDefault, engine.isGridDefault());
}

} // namespace

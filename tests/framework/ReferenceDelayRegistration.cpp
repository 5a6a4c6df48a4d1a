// The conformance suite's own reference: a plain delay line that reports its delay as latency,
// so every check of the suite, the latency measurement included, runs on an engine whose right
// answers are known.
#include "tests/support/EngineRegistry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
class ReferenceDelay : public qmtest::EngineAdapter
{
public:
    explicit ReferenceDelay (int delaySamples) : delay (delaySamples) {}

    void prepare (double, int channels, int) override
    {
        lines.assign ((size_t) channels, std::vector<float> ((size_t) delay, 0.0f));
        reset();
    }

    void reset() override
    {
        for (auto& line : lines)
            std::fill (line.begin(), line.end(), 0.0f);
        position = 0;
    }

    void process (float* const* channels, int numChannels, int n) noexcept override
    {
        const auto start = position;
        for (int ch = 0; ch < numChannels && ch < (int) lines.size(); ++ch)
        {
            auto& line = lines[(size_t) ch];
            auto p = start;
            for (int i = 0; i < n; ++i)
            {
                const auto in = std::isfinite (channels[ch][i]) ? channels[ch][i] : 0.0f;
                channels[ch][i] = line[(size_t) p];
                line[(size_t) p] = in;
                p = p + 1 == delay ? 0 : p + 1;
            }
            position = p;
        }
    }

    int latencySamples() const override { return delay; }

private:
    const int delay;
    std::vector<std::vector<float>> lines;
    int position = 0;
};

const qmtest::EngineRegistration registration {
    "reference_delay", std::vector<std::pair<std::string, int>> { { "1_sample", 1 }, { "300_samples", 300 } },
    [] (int delaySamples, int) { return std::make_unique<ReferenceDelay> (delaySamples); },
    { 1, 2 }
};
} // namespace

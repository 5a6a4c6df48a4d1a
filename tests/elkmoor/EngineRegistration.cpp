// The breath engine in the engine conformance suite (mono): the defaults, the deepest and
// fastest removal with the strictest thresholds, and the gentlest settings with room tone.
#include "effects/elkmoor/dsp/BreathEngine.h"
#include "tests/support/EngineRegistry.h"

#include <memory>

namespace
{
using elkmoor::dsp::BreathSettings;

// Fits the mono breath engine to the suite's interface. The settings are fixed at construction,
// before prepare, and the channel count is ignored because only channel 0 is processed.
class BreathAdapter : public qmtest::EngineAdapter
{
public:
    explicit BreathAdapter (const BreathSettings& s) { engine.settings = s; }

    void prepare (double sampleRate, int, int maxBlock) override { engine.prepare (sampleRate, maxBlock, 1.0); }
    void reset() override { engine.reset(); }
    void process (float* const* channels, int, int n) noexcept override { engine.process (channels[0], n); }
    int latencySamples() const override { return engine.latency(); }

    // The editor's chart snapshot: the count with acquire, then the columns below it.
    std::optional<double> readAsEditor() override
    {
        // Acquiring the count first makes the columns published before it visible, so relaxed
        // loads are enough for them.
        const auto count = engine.chartCount.load (std::memory_order_acquire);
        double sum = (double) count;
        // At most the last 8 columns are read, wrapped into the ring: a count of 3 reads 0 to 2,
        // and a count of 0 reads none.
        for (auto column = std::max<int64_t> (0, count - 8); column < count; ++column)
        {
            const auto i = (size_t) (column % elkmoor::dsp::BreathEngine::chartColumns);
            sum += (double) engine.chartScore[i].load (std::memory_order_relaxed) + engine.chartLevel[i].load (std::memory_order_relaxed)
                   + engine.chartMinGain[i].load (std::memory_order_relaxed) + (engine.chartRemoving[i].load (std::memory_order_relaxed) ? 1.0 : 0.0);
        }
        return sum;
    }

private:
    elkmoor::dsp::BreathEngine engine;
};

BreathSettings strictest()
{
    BreathSettings s;
    s.energy = -64.0;
    s.breath = 100.0;
    s.reduction = -80.0;
    s.fadeOut = 0.1;
    s.fadeIn = 0.1;
    return s;
}

BreathSettings gentlest()
{
    BreathSettings s;
    s.energy = 0.0;
    s.breath = 100.0;
    // With 0 dB of reduction and the longest fades used here, room tone is the part this case
    // adds.
    s.reduction = 0.0;
    s.fadeOut = 200.0;
    s.fadeIn = 200.0;
    s.roomTone = true;
    return s;
}

// Constructing this object at program start enters the engine in the suite, so nothing needs to
// refer to it by name. The final list holds the channel counts, here mono only.
const qmtest::EngineRegistration registration {
    "elkmoor_breath",
    std::vector<std::pair<std::string, BreathSettings>> { { "default", {} }, { "strictest", strictest() }, { "gentlest", gentlest() } },
    [] (const BreathSettings& s, int) { return std::make_unique<BreathAdapter> (s); },
    { 1 }
};
} // namespace

// The multiband compressor's engine in the engine conformance suite: defaults, every setting at
// its hardest end, at its gentlest end, and power off; stereo and mono.
#include "effects/tavrik/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

#include <memory>

namespace
{
using tavrik::dsp::Settings;

class TavrikAdapter : public qmtest::EngineAdapter
{
public:
    explicit TavrikAdapter (const Settings& s) : settings (s) {}

    void prepare (double sampleRate, int channels, int) override
    {
        engine.setSettings (settings);
        engine.prepare (sampleRate, channels);
    }

    void reset() override { engine.reset(); }

    void process (float* const* channels, int, int n) noexcept override
    {
        engine.setSettings (settings);
        engine.process (channels, n, false);
    }

    int latencySamples() const override { return engine.getLookahead(); }
    // The output is the input through the crossovers' all-passes, 64 f samples late.
    bool latencyIsOnset() const override { return true; }

    // The editor's band and output meters, the display's rate, the held peak's reset request.
    std::optional<double> readAsEditor() override
    {
        double sum = engine.getSampleRate() + engine.inputPeak + engine.heldOutputPeak + engine.outputPeak[0] + engine.outputPeak[1];
        for (size_t b = 0; b < 4; ++b)
            sum += (double) engine.bandLevel[b] + engine.bandGainDb[b];
        engine.resetHeldPeak.store (1);
        return sum;
    }

private:
    Settings settings;
    tavrik::dsp::Engine engine;
};

Settings hardest()
{
    Settings s;
    s.knee = 0.75;
    s.outputGain = 18;
    s.lowCrossover = 250;
    s.midCrossover = 6000;
    s.highCrossover = 16000;
    s.crossoverQ = 0.75;
    s.behavior = 1;
    s.releaseMode = 1;
    for (auto& b : s.band)
    {
        b = { 18, 18, 0.5, 5, -80, 0, 1 };
    }
    return s;
}

Settings gentlest()
{
    Settings s;
    s.knee = 0;
    s.outputGain = -18;
    s.lowCrossover = 40;
    s.midCrossover = 100;
    s.highCrossover = 1000;
    s.crossoverQ = 0.1;
    for (auto& b : s.band)
        b = { -18, -24, 500, 5000, 0, 0, 1 };
    s.band[2].solo = 1;
    return s;
}

Settings powerOff()
{
    Settings s;
    s.power = 0;
    return s;
}

const qmtest::EngineRegistration registration {
    "tavrik",
    std::vector<std::pair<std::string, Settings>> {
        { "default", Settings {} }, { "hardest", hardest() }, { "gentlest", gentlest() }, { "power off", powerOff() } },
    [] (const Settings& s, int) { return std::make_unique<TavrikAdapter> (s); },
    { 1, 2 }
};
} // namespace

// The vocal compressor's engine in the engine conformance suite: the defaults, the deepest
// compression with the gate at its top and the output gain at its lowest, a preset-like setting,
// and power off, in the stereo and the mono build. It reports its lookahead as latency.
#include "effects/tirravel/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using tirravel::dsp::EngineSettings;

class VocalCompressorAdapter : public qmtest::EngineAdapter
{
public:
    VocalCompressorAdapter (const EngineSettings& s, int channelCount) : settings (s), channels (channelCount) {}

    void prepare (double sampleRate, int, int) override
    {
        rate = sampleRate;
        reset();
    }

    // The engine's own reset keeps the delay line; a prepare clears it too, so runs repeat exactly.
    void reset() override
    {
        engine.setSettings (settings);
        engine.prepare (rate, channels);
    }

    void process (float* const* channelData, int, int n) noexcept override
    {
        engine.setSettings (settings);
        engine.process (channelData, n);
    }

    int latencySamples() const override { return engine.getDelayLength(); }

private:
    EngineSettings settings;
    int channels;
    double rate = 48000.0;
    tirravel::dsp::Engine engine;
};

std::vector<std::pair<std::string, EngineSettings>> namedSettings()
{
    EngineSettings extreme;
    extreme.compDb = -36.0;
    extreme.gateDb = 0.0;
    extreme.gainDb = -36.0;

    EngineSettings podcast;
    podcast.compDb = -14.0;
    podcast.gateDb = -42.0;
    podcast.gainDb = -7.9;

    EngineSettings off = podcast;
    off.active = false;

    return { { "default", EngineSettings {} }, { "extreme", extreme }, { "podcast", podcast }, { "power_off", off } };
}

const qmtest::EngineRegistration registration {
    "tirravel", namedSettings(),
    [] (const EngineSettings& s, int channels) { return std::make_unique<VocalCompressorAdapter> (s, channels); }, { 2, 1 }
};
} // namespace

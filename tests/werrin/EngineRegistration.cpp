// The compressor engine in the engine conformance suite: the defaults, "First Light", deep Limit
// with full emphasis and makeup, and power off, at one and two channels. Hum and hiss stay off:
// they are meant to sound on silence.
#include "effects/werrin/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using werrin::dsp::Engine;
using werrin::dsp::Settings;

class WerrinAdapter : public qmtest::EngineAdapter
{
public:
    WerrinAdapter (const Settings& s, int channelCount) : settings (s), channels (channelCount) {}

    void prepare (double sampleRate, int, int) override
    {
        engine.prepare (sampleRate, channels);
        engine.setSettings (settings);
    }

    void reset() override { prepare (engine.getSampleRate(), 0, 0); }

    void process (float* const* data, int, int n) noexcept override
    {
        engine.setSettings (settings);
        engine.process (data, n);
    }

private:
    Settings settings;
    int channels;
    Engine engine;
};

std::vector<std::pair<std::string, Settings>> namedSettings()
{
    Settings firstLight;
    firstLight.peak = 47.0;
    firstLight.gainDb = 8.6;
    firstLight.emphasis = 50.0;

    Settings deep;
    deep.peak = 100.0;
    deep.gainDb = 24.0;
    deep.limit = true;
    deep.emphasis = 100.0;

    Settings off = firstLight;
    off.power = false;

    return { { "default", Settings {} }, { "first_light", firstLight }, { "limit_deep", deep }, { "power_off", off } };
}

const qmtest::EngineRegistration registration {
    "werrin", namedSettings(), [] (const Settings& s, int channels) { return std::make_unique<WerrinAdapter> (s, channels); }, { 1, 2 }
};
} // namespace

// The imager's engine in the engine conformance suite: the defaults (the identity), the widest
// image turned and tilted, mono, a mid/side decode with swapped, inverted inputs, power off, and
// bypassed. The engine holds no audio state: a non-finite sample passes through the matrix as it
// came (untouched by the identity), so only the samples after a poisoned one must be finite.
#include "effects/cobrevin/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using cobrevin::dsp::Settings;

class ImagerAdapter : public qmtest::EngineAdapter
{
public:
    ImagerAdapter (const Settings& s, int channelCount) : settings (s), channels (channelCount) {}

    void prepare (double sampleRate, int, int) override
    {
        rate = sampleRate;
        reset();
    }
    void reset() override
    {
        engine.setSettings (settings);
        engine.prepare (rate);
    }
    void process (float* const* data, int, int n) noexcept override
    {
        engine.setSettings (settings);
        engine.process (data, channels, n);
    }
    bool passesNonFiniteSamples() const override { return true; }

private:
    Settings settings;
    int channels;
    double rate = 48000.0;
    cobrevin::dsp::Engine engine;
};

std::vector<std::pair<std::string, Settings>> namedSettings()
{
    Settings widest;
    widest.width = 3.0;
    widest.rotation = 45.0;
    widest.asymmetry = -90.0;
    Settings mono;
    mono.width = 0.0;
    mono.gain = -24.0;
    Settings decode;
    decode.midSideInput = true;
    decode.swap = true;
    decode.invertLeft = true;
    decode.invertRight = true;
    Settings off = widest;
    off.active = false;
    Settings bypassed = widest;
    bypassed.bypassed = true;
    return { { "default", Settings {} }, { "widest", widest }, { "mono", mono }, { "decode", decode },
             { "power_off", off }, { "bypassed", bypassed } };
}

const qmtest::EngineRegistration registration {
    "cobrevin", namedSettings(), [] (const Settings& s, int channels) { return std::make_unique<ImagerAdapter> (s, channels); },
    { 2, 1 }
};
} // namespace

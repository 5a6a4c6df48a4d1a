// The de-esser engine in the engine conformance suite: the defaults, a deep Band Pass cut at the
// top of the range, Wideband, listen and power off, at one and two channels.
#include "effects/yolvet/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using yolvet::dsp::Engine;
using yolvet::dsp::Settings;

class YolvetAdapter : public qmtest::EngineAdapter
{
public:
    YolvetAdapter (const Settings& s, int channelCount) : settings (s), channels (channelCount) {}

    void prepare (double sampleRate, int, int) override
    {
        engine.settings = settings;
        engine.prepare (sampleRate, channels);
    }

    void reset() override
    {
        engine.settings = settings;
        engine.reset();
    }

    void process (float* const* data, int, int n) noexcept override
    {
        engine.settings = settings;
        engine.process (data, n);
    }

    int latencySamples() const override { return engine.getLookahead(); }
    // Split and listen pass the input through allpasses and filters after the delay.
    bool latencyIsOnset() const override { return settings.power && (settings.mode == 0 || settings.listen); }

    // The editor takes the two peaks and reads the reduction and the rate.
    std::optional<double> readAsEditor() override
    {
        return (double) engine.peakReduction.take() + engine.outputPeak.take() + engine.currentReduction.load()
               + engine.sampleRate.load();
    }

private:
    Settings settings;
    int channels;
    Engine engine;
};

std::vector<std::pair<std::string, Settings>> namedSettings()
{
    Settings deep;
    deep.filter = 1;
    deep.frequency = 16000;
    deep.threshold = -80;
    deep.range = -48;
    deep.q = 0.75;

    Settings wide;
    wide.mode = 1;
    wide.frequency = 2000;
    wide.q = 0.1;
    wide.threshold = -60;

    Settings listen;
    listen.listen = true;

    Settings off = deep;
    off.power = false;

    return { { "default", Settings {} }, { "band_pass_deep", deep }, { "wideband", wide }, { "listen", listen }, { "power_off", off } };
}

const qmtest::EngineRegistration registration {
    "yolvet", namedSettings(), [] (const Settings& s, int channels) { return std::make_unique<YolvetAdapter> (s, channels); }, { 1, 2 }
};
} // namespace

// The Fenwitch engine in the engine conformance suite: the defaults, every control at either end
// of its range, auto release with the sidechain filter, and power off, in the stereo and the mono
// build. The noise floor stays off: with it on, silence in is not silence out, by design.
#include "effects/fenwitch/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using fenwitch::dsp::EngineSettings;

class FenwitchAdapter : public qmtest::EngineAdapter
{
public:
    FenwitchAdapter (const EngineSettings& s, int channelCount) : settings (s), channels (channelCount) {}

    void prepare (double sampleRate, int, int) override
    {
        rate = sampleRate;
        reset();
    }

    // A prepare clears every state and reseeds the noise: runs repeat exactly.
    void reset() override
    {
        engine.settings = settings;
        engine.prepare (rate, channels);
    }

    void process (float* const* channelData, int, int n) noexcept override
    {
        engine.settings = settings;
        engine.process (channelData, n, nullptr, 0);
    }

    // The editor's meter; its fade button's request.
    std::optional<double> readAsEditor() override
    {
        engine.fadeResetRequest.exchange (false);
        return (double) engine.gainReductionDb.load();
    }

private:
    EngineSettings settings;
    int channels;
    double rate = 48000.0;
    fenwitch::dsp::Engine engine;
};

std::vector<std::pair<std::string, EngineSettings>> namedSettings()
{
    EngineSettings lowest;
    lowest.threshold = -15.0;
    lowest.makeup = -5.0;
    lowest.ratio = 0;
    lowest.attack = 0;
    lowest.release = 0;

    EngineSettings highest;
    highest.threshold = 15.0;
    highest.makeup = 15.0;
    highest.ratio = 2;
    highest.attack = 5;
    highest.release = 3;
    highest.fadeRate = 60.0;

    EngineSettings crushing = lowest;
    crushing.ratio = 2;
    crushing.makeup = 15.0;
    crushing.release = 4;
    crushing.scHpf = 4;

    EngineSettings off = highest;
    off.power = false;

    return { { "default", EngineSettings {} }, { "lowest", lowest }, { "highest", highest }, { "crush_auto_hpf", crushing }, { "power_off", off } };
}

const qmtest::EngineRegistration registration {
    "fenwitch", namedSettings(), [] (const EngineSettings& s, int channels) { return std::make_unique<FenwitchAdapter> (s, channels); },
    { 2, 1 }
};
} // namespace

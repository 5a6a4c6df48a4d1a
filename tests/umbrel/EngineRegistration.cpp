// The Umbrel engine in the engine conformance suite: the defaults, every control at either end of
// its range, the sidechain shelf, Duo and MS, and power off, in the stereo and the mono build. The
// hum-and-hiss floor stays off: with it on, silence in is not silence out, by design.
#include "effects/umbrel/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using umbrel::dsp::Settings;

// What the editor reads every tick (loads), and the clip reset it asks for (an exchange).
struct EditorReads
{
    std::optional<double> operator() (umbrel::dsp::Engine& engine) const
    {
        double sum = engine.clipLatch.load();
        for (size_t c = 0; c < 2; ++c)
            sum += engine.inputPeakDb[c].load() + engine.outputPeakDb[c].load() + engine.gainReductionDb[c].load() + engine.overThreshold[c].load();
        engine.clipResetRequest.exchange (1);
        return sum;
    }
};

class UmbrelAdapter : public qmtest::PreparingAdapter<umbrel::dsp::Engine, Settings, EditorReads>
{
public:
    using PreparingAdapter::PreparingAdapter;
    int latencySamples() const override { return engine.getLatencySamples(); }
};

std::vector<std::pair<std::string, Settings>> namedSettings()
{
    Settings lowest;
    for (auto& c : lowest.channel)
        c = { 0.01, 1.0, -20.0, -20.0, 0.0, false };
    Settings highest;
    for (auto& c : highest.channel)
        c = { 3.0, 100.0, 20.0, 20.0, 100.0, true };
    Settings crushing;
    for (auto& c : crushing.channel)
        c = { 0.01, 100.0, 20.0, 20.0, 100.0, true };
    crushing.stereoMode = umbrel::dsp::stereoDuo;
    Settings midSide = crushing;
    midSide.stereoMode = umbrel::dsp::stereoMidSide;
    midSide.monitor = umbrel::dsp::monitorMono;
    Settings off = crushing;
    off.active = false;
    return { { "default", Settings {} }, { "lowest", lowest }, { "highest", highest }, { "crush_duo", crushing }, { "ms_mono", midSide }, { "off", off } };
}

const qmtest::EngineRegistration registration {
    "umbrel", namedSettings(), [] (const Settings& s, int channels) { return std::make_unique<UmbrelAdapter> (s, channels); }, { 2, 1 }
};
} // namespace

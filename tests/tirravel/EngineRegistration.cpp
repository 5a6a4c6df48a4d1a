// The vocal compressor's engine in the engine conformance suite: the defaults, the deepest
// compression with the gate at its top and the output gain at its lowest, a preset-like setting,
// and power off, in the stereo and the mono build. It reports its lookahead as latency.
#include "effects/tirravel/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using tirravel::dsp::EngineSettings;

// A prepare clears every state, so runs repeat exactly.
class VocalCompressorAdapter : public qmtest::PreparingAdapter<tirravel::dsp::Engine, EngineSettings>
{
public:
    using PreparingAdapter::PreparingAdapter;

    int latencySamples() const override { return engine.getDelayLength(); }

    // The editor's meters and held values, and its requests to restart the held ones.
    std::optional<double> readAsEditor() override
    {
        double sum = (double) engine.inputPeak + engine.gainReductionDb + engine.heldGainReductionDb;
        for (int i = 0; i < 2; ++i)
            sum += (double) engine.outputPeak[i] + engine.heldOutputPeak[i];
        engine.resetHeldGainReduction.exchange (1);
        return sum;
    }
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

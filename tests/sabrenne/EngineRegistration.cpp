// The flanger engine in the engine conformance suite: the defaults, every control at either end
// of its range, tape with the filter and sync, and power off, at one and two channels and with
// one input feeding two outputs (the mono-in/stereo-out build).
#include "effects/sabrenne/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using sabrenne::dsp::Engine;
using sabrenne::dsp::Settings;

class SabrenneAdapter : public qmtest::EngineAdapter
{
public:
    SabrenneAdapter (const Settings& s, int inputCount, int outputCount) : settings (s), inputs (inputCount), outputs (outputCount) {}

    void prepare (double sampleRate, int, int) override
    {
        engine.settings = settings;
        engine.tempo = 120.0;
        engine.prepare (sampleRate, inputs, outputs);
    }

    void reset() override
    {
        engine.settings = settings;
        engine.reset();
    }

    void process (float* const* channels, int, int n) noexcept override
    {
        engine.settings = settings;
        engine.process (channels, channels, n);
    }

    // The editor takes the peaks and reads the sweep positions.
    std::optional<double> readAsEditor() override
    {
        auto& meters = engine.meters;
        return (double) meters.takePeak (0) + meters.takePeak (1) + meters.sweepOf (0) + meters.sweepOf (1);
    }

private:
    Settings settings;
    int inputs, outputs;
    Engine engine;
};

std::vector<std::pair<std::string, Settings>> namedSettings()
{
    Settings lowest;
    lowest.mix = 0;
    lowest.feedback = 0;
    lowest.delay = 0.1;
    lowest.rate = 0.005;
    lowest.depth = 0;
    lowest.filterFreq = 0.1;
    lowest.gain = -12;

    Settings highest;
    highest.mix = 100;
    highest.feedback = 100;
    highest.delay = 50;
    highest.rate = 20;
    highest.depth = 100;
    highest.filterFreq = 20;
    highest.gain = 12;
    highest.stereo = 180;
    highest.wetInvert = true;
    highest.loopInvert = true;
    highest.waveform = 1;

    Settings tapeFiltered;
    tapeFiltered.tape = true;
    tapeFiltered.delay = 3.0;
    tapeFiltered.filterOn = true;
    tapeFiltered.filterType = 1;
    tapeFiltered.filterFreq = 8.0;
    tapeFiltered.sync = true;
    tapeFiltered.rate = 0.25;
    tapeFiltered.stereo = 90;

    Settings off = highest;
    off.active = false;

    return { { "default", Settings {} }, { "lowest", lowest }, { "highest", highest }, { "tape_filter_sync", tapeFiltered }, { "power_off", off } };
}

const qmtest::EngineRegistration registration {
    "sabrenne", namedSettings(), [] (const Settings& s, int channels) { return std::make_unique<SabrenneAdapter> (s, channels, channels); },
    { 1, 2 }
};

const qmtest::EngineRegistration monoToStereo {
    "sabrenne_mono_to_stereo", namedSettings(), [] (const Settings& s, int) { return std::make_unique<SabrenneAdapter> (s, 1, 2); }, { 2 }
};
} // namespace

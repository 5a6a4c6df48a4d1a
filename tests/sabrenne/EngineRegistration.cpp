// The flanger engine in the engine conformance suite: the defaults, every control at either end
// of its range, tape with the filter and sync, and power off, at one and two channels and with
// one input feeding two outputs (the mono-in/stereo-out build).
#include "effects/sabrenne/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using sabrenne::dsp::Engine;
using sabrenne::dsp::Settings;

// The settings are the engine's own member, handed before every call; with `monoInput` one input
// feeds the outputs.
template <bool monoInput>
struct FlangerCalls
{
    static void prepare (Engine& engine, const Settings& settings, double rate, int channels)
    {
        engine.settings = settings;
        engine.tempo = 120.0;
        engine.prepare (rate, monoInput ? 1 : channels, channels);
    }

    static void reset (Engine& engine, const Settings& settings, double, int)
    {
        engine.settings = settings;
        engine.reset();
    }

    static void process (Engine& engine, const Settings& settings, float* const* channels, int n) noexcept
    {
        engine.settings = settings;
        engine.process (channels, channels, n);
    }

    // The editor takes the peaks and reads the sweep positions.
    static std::optional<double> read (Engine& engine)
    {
        auto& meters = engine.meters;
        return (double) meters.takePeak (0) + meters.takePeak (1) + meters.sweepOf (0) + meters.sweepOf (1);
    }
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
    "sabrenne", namedSettings(),
    [] (const Settings& s, int channels) { return std::make_unique<qmtest::EngineCallsAdapter<Engine, Settings, FlangerCalls<false>>> (s, channels); },
    { 1, 2 }
};

const qmtest::EngineRegistration monoToStereo {
    "sabrenne_mono_to_stereo", namedSettings(),
    [] (const Settings& s, int channels) { return std::make_unique<qmtest::EngineCallsAdapter<Engine, Settings, FlangerCalls<true>>> (s, channels); }, { 2 }
};
} // namespace

// The Hollimar engine in the engine conformance suite: the defaults, every control at either end
// of its range in both modes, and power off, in the stereo and the mono build. The hum stays off:
// with it on, silence in is not silence out, by design.
#include "effects/hollimar/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using hollimar::EngineSettings;

// The editor's meter reads the three peaks.
struct MeterReads
{
    std::optional<double> operator() (const hollimar::Engine& e) const { return (double) e.inputPeak + e.outputPeak + e.gainReductionPeak; }
};

// A prepare clears every state, reseeds the noise and jumps the ramps: runs repeat exactly.
using HollimarAdapter = qmtest::PreparingAdapter<hollimar::Engine, EngineSettings, MeterReads>;

std::vector<std::pair<std::string, EngineSettings>> namedSettings()
{
    EngineSettings lowest;
    lowest.peak = 0.0;
    lowest.gain = 0.0;
    lowest.mix = 0.0;
    lowest.trim = -18.0;

    EngineSettings highest;
    highest.peak = 10.0;
    highest.gain = 10.0;
    highest.emphasis = 100.0;
    highest.trim = 18.0;

    EngineSettings limiting = highest;
    limiting.limit = true;
    limiting.trim = 0.0;

    EngineSettings off = highest;
    off.active = false;

    return { { "default", EngineSettings {} }, { "lowest", lowest }, { "highest", highest }, { "limit", limiting }, { "power_off", off } };
}

const qmtest::EngineRegistration registration {
    "hollimar", namedSettings(), [] (const EngineSettings& s, int channels) { return std::make_unique<HollimarAdapter> (s, channels); },
    { 2, 1 }
};
} // namespace

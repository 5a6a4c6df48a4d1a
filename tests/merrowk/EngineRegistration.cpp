// The FET compressor's engine in the engine conformance suite: the defaults, every control at
// either end of its range, the Early "All" model driven hard, and compression off, in the stereo
// and the mono build. The hum stays off: with it on, silence in is not silence out, by design.
#include "effects/merrowk/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using merrowk::dsp::Settings;

// The editor's meter reads the three peaks.
struct MeterReads
{
    std::optional<double> operator() (const merrowk::dsp::Engine& e) const { return (double) e.inputPeak + e.outputPeak + e.gainReductionPeak; }
};

// A prepare clears every state, reseeds the hiss and jumps the ramps: runs repeat exactly.
using FetAdapter = qmtest::PreparingAdapter<merrowk::dsp::Engine, Settings, MeterReads>;

std::vector<std::pair<std::string, Settings>> namedSettings()
{
    Settings lowest;
    lowest.input = -60.0;
    lowest.output = -60.0;
    lowest.attack = 1.0;
    lowest.release = 1.0;
    lowest.ratio = 0;
    lowest.revision = 0;
    lowest.mix = 0.0;
    lowest.trim = -18.0;

    Settings highest;
    highest.input = 0.0;
    highest.output = 0.0;
    highest.attack = 7.0;
    highest.release = 7.0;
    highest.ratio = 4;
    highest.revision = 1;
    highest.mix = 100.0;
    highest.trim = 18.0;

    Settings earlyAll = highest;
    earlyAll.revision = 0;
    earlyAll.trim = 0.0;

    Settings off;
    off.compression = false;
    off.input = -12.0;

    return { { "default", Settings {} }, { "lowest", lowest }, { "highest", highest }, { "early_all", earlyAll },
             { "compression_off", off } };
}

const qmtest::EngineRegistration registration {
    "merrowk", namedSettings(), [] (const Settings& s, int channels) { return std::make_unique<FetAdapter> (s, channels); },
    { 2, 1 }
};
} // namespace

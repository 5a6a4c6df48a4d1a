// The console compressor's engine in the engine conformance suite: the defaults, every control at
// either end of its range, both dynamics with the de-esser, and both off. The analog noise stays
// off: with it on, a signal followed by silence is not silence for the next second, by design.
#include "effects/istrova/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using istrova::dsp::EngineSettings;

// The editor's meter and clip lamp.
struct MeterReads
{
    std::optional<double> operator() (const istrova::dsp::Engine& e) const { return (double) e.inputPeak + e.outputPeak + e.gainReductionDb; }
};

// A prepare clears every state and reseeds the noise: runs repeat exactly.
using ConsoleAdapter = qmtest::PreparingAdapter<istrova::dsp::Engine, EngineSettings, MeterReads>;

std::vector<std::pair<std::string, EngineSettings>> namedSettings()
{
    EngineSettings lowest;
    lowest.inputDb = -24.0;
    lowest.outputDb = -18.0;
    lowest.ratio = 0;
    lowest.compRelease = 0;
    lowest.limiter = true;
    lowest.limitLevel = 4.0;
    lowest.limitRelease = 0;

    EngineSettings highest;
    highest.inputDb = 18.0;
    highest.outputDb = 18.0;
    highest.ratio = 4;
    highest.compRelease = 3;
    highest.deEsser = true;
    highest.limiter = true;
    highest.limitLevel = 12.0;
    highest.slowAttack = true;
    highest.limitRelease = 3;

    EngineSettings slowFixed = highest;
    slowFixed.limitRelease = 2;
    slowFixed.limitLevel = 10.0;
    slowFixed.compRelease = 1;

    EngineSettings bothOff;
    bothOff.compress = false;

    return { { "default", EngineSettings {} }, { "lowest", lowest }, { "highest", highest },
             { "slow_fixed_release", slowFixed }, { "both_off", bothOff } };
}

const qmtest::EngineRegistration registration {
    "istrova", namedSettings(), [] (const EngineSettings& s, int channels) { return std::make_unique<ConsoleAdapter> (s, channels); },
    { 2, 1 }
};
} // namespace

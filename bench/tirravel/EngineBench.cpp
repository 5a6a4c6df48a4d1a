// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: comp 0 (the envelope at
// rest), a preset-like amount with the gate, and the deepest amount. Reports ns per stereo sample
// frame and the share of one core at 48 kHz; nothing here asserts a time.
#include "effects/tirravel/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void engineBlock (benchmark::State& state)
{
    tirravel::dsp::EngineSettings settings;
    settings.compDb = -(double) state.range (0);
    settings.gateDb = state.range (1) != 0 ? -42.0 : -80.0;
    tirravel::dsp::Engine engine;
    engine.setSettings (settings);
    engine.prepare (sampleRate, 2);
    const bool nanLeft = state.range (2) != 0; // the left channel all NaN
    qmbench::runSettingsBlocks (state, sampleRate, blockSize, engine, settings, nanLeft);
}
} // namespace

BENCHMARK (engineBlock)->Args ({ 0, 0, 0 })->Args ({ 14, 1, 0 })->Args ({ 36, 0, 0 })->Args ({ 14, 1, 1 })->ArgNames ({ "comp", "gate", "nan_left" });

// The noise reducer's engine in the engine conformance suite: the defaults (no reduction), a
// strong reduction at each FFT size, the profile equalizer, adaptive tracking, the difference
// monitor and power off, in the stereo and the mono build.
#include "effects/dremmet/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using dremmet::dsp::EngineSettings;

// What the editor reads every tick: the meters it takes and the display curves it copies.
struct EditorReads
{
    std::optional<double> operator() (dremmet::dsp::Engine& engine) const
    {
        double sum = engine.takeRemovedLevelDb() + engine.takeOutputPeak (0) + engine.takeOutputPeak (1);
        dremmet::dsp::Engine::DisplayCurves curves;
        if (engine.copyDisplayCurves (curves))
            sum += curves.in[100] + curves.out[100] + curves.threshold[100];
        return sum + (engine.isGridDefault() ? 1.0 : 0.0) + engine.getSampleRate();
    }
};

class DremmetAdapter : public qmtest::PreparingAdapter<dremmet::dsp::Engine, EngineSettings, EditorReads>
{
public:
    using PreparingAdapter::PreparingAdapter;
    int latencySamples() const override { return engine.getLatencySamples(); }
    // A reset restarts the units without reallocating.
    void reset() override
    {
        engine.setSettings (settings);
        engine.resetUnits();
    }
    void prepare (double sampleRate, int, int) override
    {
        engine.setSettings (settings);
        engine.prepare (sampleRate, channels);
    }
};

std::vector<std::pair<std::string, EngineSettings>> namedSettings()
{
    EngineSettings strong;
    strong.threshold = 6.0;
    strong.reduction = 24.0;
    strong.release = 60.0;
    strong.transients = 3.0;
    strong.knee = 40.0;
    EngineSettings punch = strong;
    punch.optimize = 0;
    punch.transients = 30.0;
    EngineSettings smooth = strong;
    smooth.optimize = 2;
    smooth.reduction = 50.0;
    smooth.knee = 100.0;
    EngineSettings shaped = strong;
    shaped.bands[0] = { true, 0, 150.0, 30.0, 0.26 };
    shaped.bands[1] = { true, 1, 50.0, -30.0, 6.5 };
    shaped.bands[4] = { true, 3, 22016.0, 30.0, 6.5 };
    EngineSettings adaptive = strong;
    adaptive.adaptive = true;
    EngineSettings difference = strong;
    difference.monitorDifference = true;
    EngineSettings off = strong;
    off.active = false;
    return { { "default", EngineSettings {} }, { "strong", strong },     { "punch", punch },         { "smooth", smooth },
             { "shaped", shaped },             { "adaptive", adaptive }, { "difference", difference }, { "off", off } };
}

const qmtest::EngineRegistration registration {
    "dremmet", namedSettings(), [] (const EngineSettings& s, int channels) { return std::make_unique<DremmetAdapter> (s, channels); },
    { 2, 1 }
};
} // namespace

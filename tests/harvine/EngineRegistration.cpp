// The Harvine engine in the engine conformance suite: the defaults (every band transparent), six
// bells at either end of the gain range, cuts with the highest q near Nyquist, and a run caught
// in the middle of a type crossfade and a frequency sweep, in the stereo and the mono build.
#include "effects/harvine/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using harvine::dsp::EngineSettings;

// What the editor reads every tick: the meters (loads), the peaks and clips it takes, the ring.
struct EditorReads
{
    std::optional<double> operator() (harvine::dsp::Engine& engine) const
    {
        double sum = 0.0;
        for (int c = 0; c < 2; ++c)
            sum += engine.getLevel (c) + engine.takePeak (c) + (engine.takeClip (c) ? 1.0 : 0.0);
        std::array<float, harvine::dsp::Engine::analyzerWindow> tail {};
        sum += (double) engine.readAnalyzer (tail.data()) + tail.back();
        return sum;
    }
};

// A case is a start and an end: the engine jumps to the start at a reset and then glides to the
// end, so a run with start != end is caught inside its ramps and crossfades.
struct Case
{
    EngineSettings start, end;
};

class HarvineAdapter : public qmtest::EngineAdapter
{
public:
    HarvineAdapter (const Case& c, int channelCount) : settings (c), channels (channelCount) {}

    void prepare (double sampleRate, int, int) override
    {
        rate = sampleRate;
        reset();
    }
    void reset() override
    {
        engine.prepare (rate, channels);
        engine.setAnalyzerEnabled (true);
        engine.setSettings (settings.start);
        engine.setSettings (settings.end);
    }
    void process (float* const* channelData, int, int n) noexcept override
    {
        engine.setSettings (settings.end);
        engine.process (channelData, n);
    }
    std::optional<double> readAsEditor() override { return EditorReads {}(engine); }

private:
    Case settings;
    int channels;
    double rate = 48000.0;
    harvine::dsp::Engine engine;
};

std::vector<std::pair<std::string, Case>> cases()
{
    using namespace harvine;
    auto bells = [] (double gain)
    {
        EngineSettings s;
        for (auto* side : { &s.left, &s.right })
            for (int b = 0; b < numBands; ++b)
                (*side)[(size_t) b] = { true, bell, gain, 16.0 * std::pow (1334.8125, b / 5.0), b % 2 == 0 ? 0.26 : 6.5 };
        return s;
    };
    EngineSettings cuts;
    for (auto* side : { &cuts.left, &cuts.right })
    {
        (*side)[0] = { true, lowCut, 0.0, 20000.0, 1.4142135623730951 };
        (*side)[5] = { true, highCut, 0.0, 21357.0, 1.4142135623730951 };
    }
    cuts.leftOutput = cuts.rightOutput = 12.0;
    EngineSettings sweepFrom = bells (12.0), sweepTo = bells (-12.0);
    for (auto* side : { &sweepTo.left, &sweepTo.right })
    {
        (*side)[0].type = lowShelfRes;
        (*side)[5].type = highCut;
        for (auto& band : *side)
            band.freq = 21357.0 - band.freq + 16.0;
    }
    EngineSettings off = bells (18.0);
    off.active = false;
    return { { "default", { EngineSettings {}, EngineSettings {} } },
             { "bells_up", { bells (18.0), bells (18.0) } },
             { "bells_down", { bells (-18.0), bells (-18.0) } },
             { "cuts_nyquist", { cuts, cuts } },
             { "mid_crossfade", { sweepFrom, sweepTo } },
             { "off", { bells (18.0), off } } };
}

const qmtest::EngineRegistration registration {
    "harvine", cases(), [] (const Case& c, int channels) { return std::make_unique<HarvineAdapter> (c, channels); }, { 2, 1 }
};
} // namespace

// The dynamic equalizer's engine in the engine conformance suite: the defaults, every control at
// either end of its range, all six bands dynamic, both filters at 24 dB/Oct at 16 Hz and 21 kHz,
// a soloed band and a soloed filter, Mid and Side bands, in the stereo and the mono build. The
// suite runs without flush-to-zero: the engine flushes its own tiny states.
#include "effects/kolvane/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using namespace kolvane::dsp;

/** The editor's meters: each band's gain change and level, and the output peak. */
struct MeterReads
{
    std::optional<double> operator() (Engine& engine) const
    {
        double sum = engine.outputPeak.peek();
        for (size_t i = 0; i < engine.bandGainDb.size(); ++i)
            sum += engine.bandGainDb[i].load() + engine.bandLevelDb[i].load();
        return sum;
    }
};

// A prepare with the settings clears every filter and detector and puts every smoother on its
// target, so runs repeat exactly.
using KolvaneAdapter = qmtest::PreparingAdapter<Engine, EngineSettings, MeterReads>;

std::vector<std::pair<std::string, EngineSettings>> namedSettings()
{
    EngineSettings lowest;
    lowest.hpf = { true, 0, 16.0, false, stereoMode };
    lowest.lpf = { true, 0, 16.0, false, stereoMode };
    for (auto& b : lowest.bands)
        b = { true, lowShelf, 16.0, 0.4, -18.0, -18.0, -60.0, 0.5, 5.0, false, false, false, stereoMode };
    lowest.outputGainDb = -18.0;
    lowest.mixPercent = 0.0;

    EngineSettings highest;
    highest.hpf = { true, 3, 21000.0, false, stereoMode };
    highest.lpf = { true, 3, 21000.0, false, stereoMode };
    for (auto& b : highest.bands)
        b = { true, highShelf, 21000.0, 60.0, 18.0, 18.0, -0.1, 500.0, 5000.0, false, true, false, stereoMode };
    highest.releaseManual = true;
    highest.outputGainDb = 18.0;

    EngineSettings dynamic;
    const double freqs[] = { 60, 200, 700, 2000, 6000, 14000 };
    for (size_t i = 0; i < dynamic.bands.size(); ++i)
    {
        auto& b = dynamic.bands[i];
        b.freq = freqs[i];
        b.range = -12.0;
        b.threshold = -40.0;
        b.type = (int) i % 3;
    }
    dynamic.hpf = { true, 3, 16.0, false, stereoMode };
    dynamic.lpf = { true, 3, 21000.0, false, stereoMode };

    EngineSettings filters;
    filters.hpf = { true, 3, 16.0, false, stereoMode };
    filters.lpf = { true, 3, 21000.0, false, stereoMode };

    EngineSettings soloBand = dynamic;
    soloBand.bands[2].solo = true;
    EngineSettings soloFilter = filters;
    soloFilter.lpf.solo = true;
    soloFilter.lpf.freq = 1000.0;

    EngineSettings midSide = dynamic;
    for (size_t i = 0; i < midSide.bands.size(); ++i)
        midSide.bands[i].mode = 1 + (int) i % 2;
    midSide.hpf.mode = sideMode;
    midSide.bands[4].solo = true;

    EngineSettings off = dynamic;
    off.active = false;

    return { { "default", EngineSettings {} }, { "lowest", lowest },           { "highest", highest },
             { "all_dynamic", dynamic },       { "filters_24db", filters },    { "solo_band", soloBand },
             { "solo_filter", soloFilter },    { "mid_side", midSide },        { "inactive", off } };
}

const qmtest::EngineRegistration registration {
    "kolvane", namedSettings(), [] (const EngineSettings& s, int channels) { return std::make_unique<KolvaneAdapter> (s, channels); },
    { 2, 1 }
};
} // namespace

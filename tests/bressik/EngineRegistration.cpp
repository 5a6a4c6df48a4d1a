// The delay's engine in the engine conformance suite: the defaults, every control at either end, and a
// fully loaded case (lo-fi, analog 4, modulation, ping-pong, 200 % feedback), stereo and mono.
// The hiss runs in every case: the gate keeps it off on silence.
#include "effects/bressik/dsp/DelayEngine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using bressik::DelaySettings;

struct DelayCalls
{
    static void prepare (bressik::dsp::DelayEngine& engine, const DelaySettings& settings, double rate, int channels)
    {
        engine.setSettings (settings);
        engine.prepare (rate, channels);
    }

    // The lines, filters, glide and ramps start again, the hiss from the same seed: runs repeat.
    static void reset (bressik::dsp::DelayEngine& engine, const DelaySettings&, double, int) { engine.reset(); }

    static void process (bressik::dsp::DelayEngine& engine, const DelaySettings&, float* const* channelData, int n) noexcept
    {
        engine.process (channelData, n, 120.0);
    }

    // The editor's delay readout and the tail query.
    static std::optional<double> read (bressik::dsp::DelayEngine& engine)
    {
        return engine.publishedSampleRate() + engine.publishedCurrentDelay() + engine.publishedTargetDelay() + engine.publishedFeedback();
    }
};

using DelayAdapter = qmtest::EngineCallsAdapter<bressik::dsp::DelayEngine, DelaySettings, DelayCalls>;

std::vector<std::pair<std::string, DelaySettings>> namedSettings()
{
    DelaySettings lowest;
    lowest.sync = 2;
    lowest.time = 1.0;
    lowest.feedback = 0.0;
    lowest.mix = 0.0;
    lowest.lowCut = 19.0;
    lowest.highCut = 19.0;
    lowest.modRate = 0.1;
    lowest.analog = 0;
    lowest.output = -18.0;

    DelaySettings highest;
    highest.sync = 1;
    highest.note = 19;
    highest.tempo = 30.0;
    highest.feedback = 200.0;
    highest.lowCut = 20100.0;
    highest.highCut = 20100.0;
    highest.modDepth = 100.0;
    highest.modRate = 6000.0;
    highest.analog = 4;
    highest.output = 18.0;

    DelaySettings loaded;
    loaded.lofi = true;
    loaded.analog = 4;
    loaded.modDepth = 50.0;
    loaded.modRate = 2.0;
    loaded.pingPong = true;
    loaded.feedback = 200.0;
    loaded.sync = 2;
    loaded.time = 30.0;
    loaded.lowCut = 200.0;
    loaded.highCut = 5000.0;

    // Power off is left out: the idle engine hands its input on bit for bit, NaN included, as a
    // bypass does (tests/bressik covers it).
    return { { "default", DelaySettings {} }, { "lowest", lowest }, { "highest", highest }, { "loaded", loaded } };
}

const qmtest::EngineRegistration registration {
    "bressik", namedSettings(), [] (const DelaySettings& s, int channels) { return std::make_unique<DelayAdapter> (s, channels); },
    { 2, 1 }
};
} // namespace

// The Quenlar engine in the engine conformance suite: the defaults, every band at the ends of its
// ranges in both voicings, the high-pass at both ends, power off. The analogue noise stays off:
// with it on, silence in is not silence out, by design.
#include "effects/quenlar/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using quenlar::dsp::Settings;

struct EditorReads
{
    std::optional<double> operator() (quenlar::dsp::Engine& engine) const
    {
        double sum = 0.0;
        for (auto& m : engine.meters)
            sum += (double) m.rms.load() + (m.clip.load() ? 1.0 : 0.0);
        return sum;
    }
};

// The engine takes its settings with update (settings).
struct Update
{
    void operator() (quenlar::dsp::Engine& engine, const Settings& settings) const { engine.update (settings); }
};

using Adapter = qmtest::PreparingAdapter<quenlar::dsp::Engine, Settings, EditorReads, Update>;

std::vector<std::pair<std::string, Settings>> namedSettings()
{
    Settings lowest;
    lowest.filterIn = true;
    lowest.filterFreq = 16.0;
    lowest.lowGain = -17.0;
    lowest.lowFreq = 30.0;
    lowest.lowmidGain = -20.0;
    lowest.lowmidFreq = 200.0;
    lowest.lowmidQ = 0.1;
    lowest.highmidGain = -20.0;
    lowest.highmidFreq = 600.0;
    lowest.highmidQ = 0.1;
    lowest.highGain = -17.0;
    lowest.highFreq = 1500.0;
    lowest.outputDb = -24.0;
    Settings highest;
    highest.filterIn = true;
    highest.filterFreq = 350.0;
    highest.lowGain = 17.0;
    highest.lowFreq = 450.0;
    highest.lowmidGain = 20.0;
    highest.lowmidFreq = 2500.0;
    highest.lowmidQ = 3.5;
    highest.lowmidDiv3 = true;
    highest.highmidGain = 20.0;
    highest.highmidFreq = 7000.0;
    highest.highmidQ = 3.5;
    highest.highmidTimes3 = true;
    highest.highGain = 17.0;
    highest.highFreq = 16000.0;
    highest.outputDb = 12.0;
    highest.phaseInverted = true;
    Settings off = highest;
    off.active = false;
    return { { "default", Settings {} }, { "lowest", lowest }, { "highest", highest }, { "off", off } };
}

const qmtest::EngineRegistration registration {
    "quenlar", namedSettings(), [] (const Settings& s, int channels) { return std::make_unique<Adapter> (s, channels); }, { 2, 1 }
};
} // namespace

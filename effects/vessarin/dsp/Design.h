#pragma once

#include "effects/vessarin/dsp/ParameterDefaults.h"
#include "effects/vessarin/dsp/ReverbSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace juce
{
class var;
}

namespace vessarin::dsp
{
class DataPack;

/** The tail network a design asks for: which measured network, which gain curve. */
struct TailNetSpec
{
    std::string irName;        // key of the meta "tails" object
    std::string curveName;     // key of the meta "gT" curves, or empty
    double gainDb = 0.0;
    bool noSizeLaw = false;    // the tail voicing skips its size law
    double inputDelayMs = 0.0;
};

/** One gated head: the decay value it belongs to and its tap set. */
struct HeadTableEntry
{
    double decayKey = 0.0;
    std::string setName;
};

/** The complete value description of one engine. A plain value: it owns its texts and vectors
    and holds no pointer into the pack, so it crosses threads by copy. */
struct Design
{
    std::string name;           // reference preset key; empty for a design from settings
    std::string typeName;       // type key
    double size = defaults::size; // %
    double time = defaults::time; // s
    double diffusion = defaults::diffusion; // %, share of the tail input taken from the early reflections
    double decay = defaults::decay; // below 3.5 the decay shaping is active
    double earlyDb = defaults::early;
    double tailDb = 0.0;        // includes tailLevelCorrection
    double outputDb = defaults::output;
    double wetdry = defaults::wetdry; // %
    double predelay = defaults::predelay; // ms
    double bassDecay = defaults::bassDecay; // ratio
    double trebleDecay = defaults::trebleDecay; // ratio
    double bassFreq = defaults::bassFreq; // Hz
    double trebleFreq = defaults::trebleFreq; // Hz
    double lowEqGain = defaults::lowEqGain; // dB
    double highEqGain = defaults::highEqGain; // dB
    double lowEqFreq = defaults::lowEqFreq; // Hz
    double highEqFreq = defaults::highEqFreq; // Hz
    int32_t decorrelation = defaults::decorrelation;
    double feedbackK = 2.0;     // gain of the early reflections into the tail network
    double tailLevelCorrection = 0.0; // dB the design added to tailDb
    int32_t erKind = 0;         // 0 none, 1 resonant taps, 2 tap set erSetName
    std::string erSetName;      // tap set name without "er/"
    bool erAtPreset = false;    // the set is a reference measurement: no high-frequency law
    double erSeconds = 0.2;     // s of early-reflection material
    int32_t tailKind = 0;       // 0 tail network, 1 echo, 2 head followed by a tail network
    TailNetSpec tailNet;
    int32_t echoPeriod = 0;     // samples at 48 kHz
    double echoGainDb = 0.0;
    std::string headName;
    std::vector<HeadTableEntry> headTable; // ascending decay keys
    double headMs = 0.0;
    double crossfadeMs = 20.0;
    double decayRate = 0.0;     // dB per second, positive
    double decayHold = 0.0;     // s
    double decayJump = 0.0;     // dB
    double detectorWindowMs = 5.0;
    double detectorCloseMs = 5.0;
    double detectorOpenMs = 10.0;
    double detectorThresholdDb = -67.4;

    /** The first step of every design road: the type key (type clamped to 0..11) and the
        settings' free values. */
    void applySettings (const ReverbSettings& settings);

    /** The decay shaping: below a decay of 3.5 fills the detector, slope, hold and (gated type
        with a gated table) step from the pack's measured tables. Nothing changes at 3.5. */
    void shapeDecay (const juce::var* gatedTable = nullptr);
    void shapeDecay (const juce::var* gatedTable, const DataPack& pack);
};
} // namespace vessarin::dsp

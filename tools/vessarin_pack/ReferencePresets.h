#pragma once

#include <string>
#include <vector>

namespace vessarin::pack
{
/** One stored reference preset: the settings it was measured with (the factory preset of the
    same sound) and how its design is made. */
struct ReferencePreset
{
    std::string key;
    std::string type;
    double predelay, time, size, diffusion, early, tailLevel, wetdry;
    double bassFreq, bassDecay, trebleFreq, trebleDecay;
    double lowEqFreq, lowEqGain, highEqFreq, highEqGain, output, decay;
    int decor;
    int erKind;           // 0 none ("none"), 1 resonant ("reso"), 2 own tap set
    double erSeconds;     // 0: not stored, the pack default applies
    enum class Tail { network, echo, head } tail;
    double kFeed;
    double extraGainDb;   // "g_extra_db" of the tail network
    double inputDelayMs;  // "l_in_delay_ms"
};

/** The 15 reference presets in matching order. */
const std::vector<ReferencePreset>& referencePresets();
const ReferencePreset& referencePreset (const std::string& key);

/** Default early-reflection length of reference presets, s ("er_secs_default"). */
constexpr double erSecondsDefault = 0.2;
} // namespace vessarin::pack

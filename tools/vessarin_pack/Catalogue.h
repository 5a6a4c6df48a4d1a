#pragma once

#include <string>
#include <vector>

namespace vessarin::pack
{
/** One early-reflection or head tap set of the pack and the parameters it is generated from. */
struct SetSpec
{
    enum class Kind { grid, hf, reference, gatedHead, reverseHead, reverseReference };

    std::string name;
    Kind kind = Kind::grid;
    std::string type;            // model type key
    double size = 100;           // %
    int decorrelation = 0;       // microphone-spacing step 0..6
    double time = 2.4;           // reverberation time, s
    double diffusion = 0;        // %
    double trebleHz = 0;         // treble frequency of an "_hf" set, 0 otherwise
    double lengthMs = 520;       // taps are generated up to this time
    double decayKey = 0;         // gated heads: the decay value the gate was measured at
    bool segmented = false;      // carries "segS"/"segX" and an "er_seg" entry
    std::string seedName;        // the set whose random stream this one shares ("_hf" sets)
};

/** Segment boundaries, crossfade and count of the segmented sets. */
constexpr double segmentInnerMs[2] = { 80.0, 150.0 };
constexpr double segmentCrossfadeMs = 10.0;
constexpr int segmentCount = 3;

/** All 448 sets, sorted by name in byte order (the order of the pack's entries). */
std::vector<SetSpec> catalogue();

/** Grid set name, the naming rule of the early-reflection choice. */
std::string gridSetName (const std::string& type, double size, int decorrelation, double time, double diffusion);
std::string gatedHeadOpenName (double tableTime, double decay);   // without "_h300"
std::string reverseHeadName (double size, double time, double diffusion);
std::string referenceSetName (const std::string& presetKey);      // "" for presets without a set
extern const char* const reverseReferenceHead;

/** Gated-table decays and times, the reverse-head grids. */
const std::vector<double>& gatedDecays();
const std::vector<double>& gatedTimes();
const std::vector<double>& reverseTimes();
const std::vector<double>& reverseDiffusions();
} // namespace vessarin::pack

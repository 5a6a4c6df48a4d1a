/*
 * Holds the factory presets as a constant table, each line expanded by row into a name and a full
 * settings record.
 */
#include "effects/bressik/FactoryPresets.h"

namespace bressik
{
namespace
{
// One row: the right time and note follow the left ones; output, phase right, dual and bounce
// stay at their defaults.
constexpr FactoryPreset row (const char* name, int sync, float time, int note, float tempo, float feedback, float mix, float lowCut,
                             float highCut, float depth, float rate, int analog, int lofi, int phaseLeft, int pingPong)
{
    // Filled by position, so the order has to follow the members of PresetSettings; two swapped
    // numbers could still compile.
    return { name,
             { sync, time, note, tempo, feedback, mix, lowCut, highCut, depth, rate, analog, lofi, 0.0f, phaseLeft, pingPong, 0, 0,
               false, time, note } };
}
} // namespace

// The position is the program number, so "Default" has to stay first and reordering changes what a
// stored index means. A missing row would leave an entry with a null name, while one too many does
// not compile. In rows with sync 0 the time equals the note at 120 BPM: note 11, a dotted eighth,
// is 375 ms.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    row ("Default", 0, 375, 11, 120, 60, 100, 19, 20100, 0, 0.1f, 2, 0, 0, 0),
    row ("Echo - Side To Side", 2, 231, 10, 120, 65, 100, 250, 2620, 1, 0.1f, 3, 0, 0, 1),
    row ("Echo - Wide Eighths", 0, 250, 10, 120, 60, 100, 166, 20100, 0, 0.1f, 1, 0, 0, 1),
    row ("Vocal - Short Slap", 2, 80, 6, 123, 10, 100, 90, 5740, 0, 0.1f, 1, 0, 0, 0),
    row ("Vocal - Gritty Slap", 2, 158, 9, 120, 42, 100, 1290, 3600, 0, 0.1f, 4, 1, 0, 0),
    row ("Guitar - Steady Eighths", 0, 250, 10, 120, 0, 27, 108, 7760, 0, 505, 2, 0, 0, 0),
    row ("Reggae - Dotted Dub", 0, 750, 14, 120, 76, 100, 19, 1980, 0, 0.72f, 3, 1, 0, 0),
    row ("Reggae - Warm Tape", 0, 250, 10, 120, 76, 100, 19, 2760, 4, 0.72f, 3, 1, 0, 0),
    row ("Vocal - Hip Hop Throw", 0, 250, 10, 120, 50, 100, 606, 2280, 0, 1, 3, 0, 1, 0),
    row ("Echo - Side To Side Quarters", 0, 500, 13, 120, 75, 100, 250, 6150, 0, 1, 2, 1, 0, 1),
    row ("Vocal - Slapback", 2, 110, 6, 120, 5, 25, 150, 6000, 0, 0.1f, 2, 0, 0, 0),
    row ("Vocal - Quarter Echo", 0, 500, 13, 120, 30, 20, 200, 5000, 0, 0.1f, 2, 0, 0, 0),
    row ("Tape Echo - Worn", 0, 750, 14, 120, 50, 30, 180, 2500, 30, 0.4f, 4, 0, 0, 0),
    row ("Chorus - Wide", 2, 18, 0, 120, 0, 50, 19, 20100, 60, 0.5f, 1, 0, 0, 0),
    row ("Flanger - Slow", 2, 4, 0, 120, 60, 50, 19, 20100, 80, 0.2f, 1, 0, 0, 0),
    row ("Send - Clean Quarter", 0, 500, 13, 120, 30, 100, 150, 8000, 0, 0.1f, 0, 0, 0, 0),
} };
} // namespace bressik

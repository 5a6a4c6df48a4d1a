/*
 * Turns a constant table of reverb settings into the preset list that the rest of the module
 * reads. Each row passes through toValues, which converts its numbers to the types of
 * PresetValues, and loadFactoryPresets pairs the result with the row's name. factoryPresets keeps
 * one such list for the life of the program. The row order is the preset index, and readHostState
 * looks up names by that index, so moving a row changes which preset an index means.
 */
#include "effects/vessarin/FactoryPresets.h"

#include <cstdint>
#include <iterator>

namespace vessarin
{
namespace
{
// The table fills these fields by position, so their order must match its columns. Two swapped
// number columns would still compile, and a value left off the end of a row would silently become
// 0.
struct Row
{
    // Kept to plain ASCII, which juce::String expects when it is built from a const char pointer.
    const char* name;
    double type;
    // predelay is signed: "FX - Reverse Swell" stores -160, so code that reads it must not assume
    // 0 or more.
    double predelay, time, size, diffusion, early, tail, wetdry;
    double bassFreq, bassDecay, trebleFreq, trebleDecay;
    double lowEqFreq, lowEqGain, highEqFreq, highEqGain;
    double output, decay;
    int32_t decorrelation;
};

// clang-format off
constexpr Row rows[] = {
    //  name                      type predelay time  size  diff  early  tail wet  bassF bassD trebF  trebD lowF lowG  highF   highG  out decay decor
    { "Default",                  0,    0,   2.4,  100,   0,    -2,    0, 100, 492, 1.0,  2008, 0.6,  156, 0,   5723.1, -10.7, 0, 3.5,  0 },
    { "Plate - Lead Vocal",       5,   39,   2.95, 100,  49.3,  -3,    0, 100, 328, 0.43, 2411, 0.43, 203, 0,   2432.7, -4.3,  0, 3.5,  4 },
    { "Room - Tight Drums",      11,    0,   0.33,  10,  30,   -40,    0, 100,  29, 0.1,  4569, 0.76, 156, 0,  11182,   -5,    0, 3.5,  0 },
    { "Room - Medium Space",     11,    0,   0.7,   50,  30,   -23.9,  0, 100,  29, 1.0,  4569, 0.76, 156, 0,   1256.5, -4.9,  0, 3.5,  1 },
    { "Room - Small Booth",       2,   19.8, 0.86,  8.5,  0,    -3,    0, 100, 433, 1.2,  4132, 0.9,  156, 0,   2902.5, -3.4,  0, 3.5,  1 },
    { "Studio - Live Room",       2,    0,   1.1,  74.8, 100,    0,   -3, 100,  32, 0.12, 5846, 0.53, 161, 0.5, 5020.8, -6.7,  0, 3.5,  6 },
    { "Hall - Large Concert",     1,    0,   2.22, 88.4, 80.5,   0,    0, 100, 492, 0.77, 9721, 0.49, 499, 1.4, 1761.7, -24,   0, 2.84, 0 },
    { "Hall - Grand Wide",        1,    0,   2.22, 88.4, 80.5,   0,    0, 100, 492, 0.77, 9721, 0.49, 499, 1.4, 1761.7, -24,   0, 2.84, 4 },
    { "Chamber - Bright Long",    3,    0,  10.04, 100,  100,   -7,    0, 100, 154, 1.5,  1527, 0.1,  114, 4,   1000,   -24,   0, 3.0,  4 },
    { "Spring - Vintage Tank",   10,    0,   3.43, 70.4,  0,   -40,    0, 100, 185, 1.1,  3806, 0.73, 182, 0,   2153.8, -5.1,  0, 3.5,  4 },
    { "Plate - Vocal Medium",     6,    0,   2.0,   60,  21,    -5,    0, 100, 492, 1.2,  2008, 0.5,  156, 0,   5723.1, -1.6,  0, 3.5,  2 },
    { "Church - Stone Nave",      4,    0,   4.99, 100,  100,    0,    0, 100, 499, 1.5,  2798, 0.2,  156, 0,   2798.4, -24,   0, 3.5,  0 },
    { "Drums - Nonlinear Slap",   9,    0,   1.3,  100,  100,    0,    0, 100, 492, 1.0,  1307, 0.6,   92, 0,   2485.1, -24,   0, 3.5,  4 },
    { "FX - Reverse Swell",       7, -160,   0.61, 91.8, 100,    0,    0, 100, 197, 1.0,  3703, 0.7,  156, 0,   2366.9,  0,    0, 3.5,  0 },
    { "Drums - Gated Snare",      8,   79,   0.31, 98.2, 89.3,   0,    0, 100, 237, 1.3,  1311, 1.0,  130, 6,   5451,    2,    0, 0.04, 3 },
    { "Guitar - Warm Chamber",    3,   15,   1.3,   70,  50,    -3,    0, 100, 300, 1.0,  4000, 0.65, 156, 0,   8000,   -4,    0, 3.5,  2 },
    { "Piano - Concert Hall",     0,   20,   2.6,  100,  40,    -2,    0, 100, 300, 1.1,  3500, 0.55, 156, 0,   8000,   -6,    0, 3.5,  3 },
    { "Strings - Cathedral",      4,   40,   4.5,  100,  80,    -4,    0, 100, 250, 1.2,  3000, 0.4,  156, 0,   6000,   -8,    0, 3.5,  1 },
    { "Ambience - Short Room",    2,    0,   0.4,   35,  60,    -1,    0, 100, 492, 1.0,  5000, 0.8,  156, 0,   9000,   -3,    0, 3.5,  4 },
    { "Vocal - Dark Hall",        1,   40,   2.2,   80,  60,    -3,    0, 100, 200, 1.1,  2500, 0.45, 150, -4,  4000,   -8,    0, 3.5,  2 },
};
// clang-format on

PresetValues toValues (const Row& r)
{
    const auto f = [] (double v) { return (float) v; };
    // Also filled by position, in the order of Row; a field added to one struct has to be added
    // here at the same place. The casts are required because brace initialisation rejects
    // narrowing: type 5.0 becomes the integer 5, and time 2.95 the nearest float. decorrelation is
    // an integer already and passes unchanged.
    return { (int32_t) r.type,   f (r.predelay),  f (r.time),       f (r.size),        f (r.diffusion),
             f (r.early),        f (r.tail),      f (r.wetdry),     f (r.bassFreq),    f (r.bassDecay),
             f (r.trebleFreq),   f (r.trebleDecay), f (r.lowEqFreq), f (r.lowEqGain),  f (r.highEqFreq),
             f (r.highEqGain),   f (r.output),    f (r.decay),      r.decorrelation };
}
} // namespace

std::vector<FactoryPreset> loadFactoryPresets()
{
    std::vector<FactoryPreset> presets;
    // One allocation for the whole table, so the vector does not regrow and move its entries while
    // it is filled.
    presets.reserve (std::size (rows));
    for (const auto& row : rows)
        presets.push_back ({ juce::String (row.name), toValues (row) });
    return presets;
}

const std::vector<FactoryPreset>& factoryPresets()
{
    // A function-local static is built on the first call, and other threads wait until it is
    // ready. Returned references stay valid until the program's static objects are destroyed. The
    // rows are compile-time constants, so the first call may even come from another static
    // initialiser.
    static const std::vector<FactoryPreset> presets = loadFactoryPresets();
    return presets;
}
} // namespace vessarin

/*
 * Holds the table of reference presets and looks up its rows by key. The table is built once, at
 * the first call, and lives until the program ends, so references to its rows stay valid. Lookup
 * goes through the same table and treats an unknown key as an error, not as a default preset.
 */
#include "ReferencePresets.h"

#include <stdexcept>

namespace vessarin::pack
{
// Rows are filled by position, so the columns must follow the member order of ReferencePreset;
// since most are doubles, a swapped pair would compile unnoticed. An erSeconds of 0 selects the
// default of 0.2 s, while aria72 and six81 store 0.3 s. Predelay may be negative, as in six35 with
// -160. The rows aria42 and aria51 differ only in key, decorrelation (0 and 4) and input delay (0
// and 0.8 ms). The two head rows have a kFeed of 0, the others between 1.76 and 2.
const std::vector<ReferencePreset>& referencePresets()
{
    using T = ReferencePreset::Tail;
    // Settings are those of the factory presets that reproduce each reference; the head presets
    // (Reverse, Gated) were measured at diffusion 0, which their matching ignores.
    // key, type, predelay, time, size, diffusion, early, tail, wetdry, bassF, bassD, trebleF, trebleD,
    // lowEqF, lowEqG, highEqF, highEqG, output, decay, decor, erKind, erSeconds, tail, kFeed, extraDb, inDelayMs
    static const std::vector<ReferencePreset> presets {
        { "aria26", "Plate1",    39, 2.95, 100, 49.3, -3, 0, 100, 328, 0.43, 2411, 0.43, 203, 0, 2432.7, -4.3, 0, 3.5, 4, 2, 0, T::network, 1.76, 0, 0.6 },
        { "aria20", "ResoVerb",   0, 0.33,  10, 30, -40, 0, 100, 29, 0.1, 4569, 0.76, 156, 0, 11182, -5, 0, 3.5, 0, 1, 0, T::network, 2, 0, 0 },
        { "aria11", "ResoVerb",   0, 0.7,   50, 30, -23.9, 0, 100, 29, 1.0, 4569, 0.76, 156, 0, 1256.5, -4.9, 0, 3.5, 1, 1, 0, T::network, 2, 0, 0.2 },
        { "aria12", "Room",    19.8, 0.86, 8.5, 0, -3, 0, 100, 433, 1.2, 4132, 0.9, 156, 0, 2902.5, -3.4, 0, 3.5, 1, 2, 0, T::network, 1.767, 0, 0.2 },
        { "aria07", "Room",       0, 1.1, 74.8, 100, 0, -3, 100, 32, 0.12, 5846, 0.53, 161, 0.5, 5020.8, -6.7, 0, 3.5, 6, 2, 0, T::network, 1.767, 0, 1.1 },
        { "aria79", "EchoVerb",   0, 3.43, 70.4, 0, -40, 0, 100, 185, 1.1, 3806, 0.73, 182, 0, 2153.8, -5.1, 0, 3.5, 4, 0, 0, T::echo, 2, 0, 0 },
        { "aria42", "Hall2",      0, 2.22, 88.4, 80.5, 0, 0, 100, 492, 0.77, 9721, 0.49, 499, 1.4, 1761.7, -24, 0, 2.84, 0, 2, 0, T::network, 2, 0, 0 },
        { "aria51", "Hall2",      0, 2.22, 88.4, 80.5, 0, 0, 100, 492, 0.77, 9721, 0.49, 499, 1.4, 1761.7, -24, 0, 2.84, 4, 2, 0, T::network, 2, 0, 0.8 },
        { "aria72", "Chamber",    0, 10.04, 100, 100, -7, 0, 100, 154, 1.5, 1527, 0.1, 114, 4, 1000, -24, 0, 3.0, 4, 2, 0.3, T::network, 2, 0, 0.8 },
        { "six00", "Hall1",       0, 2.4, 100, 0, -2, 0, 100, 492, 1.0, 2008, 0.6, 156, 0, 5723.1, -10.7, 0, 3.5, 0, 2, 0, T::network, 2, 0, 0 },
        { "six32", "Plate2",      0, 2.0, 60, 21, -5, 0, 100, 492, 1.2, 2008, 0.5, 156, 0, 5723.1, -1.6, 0, 3.5, 2, 2, 0, T::network, 2, 0, 0.4 },
        { "six81", "Church",      0, 4.99, 100, 100, 0, 0, 100, 499, 1.5, 2798, 0.2, 156, 0, 2798.4, -24, 0, 3.5, 0, 2, 0.3, T::network, 2, 0, 0 },
        { "six37", "NonLinear",   0, 1.3, 100, 100, 0, 0, 100, 492, 1.0, 1307, 0.6, 92, 0, 2485.1, -24, 0, 3.5, 4, 2, 0, T::network, 2, 0, 0.8 },
        { "six35", "Reverse",  -160, 0.61, 91.8, 0, 0, 0, 100, 197, 1.0, 3703, 0.7, 156, 0, 2366.9, 0, 0, 3.5, 0, 2, 0, T::head, 0, 0, 0 },
        { "six60", "Gated",      79, 0.31, 98.2, 0, 0, 0, 100, 237, 1.3, 1311, 1.0, 130, 6, 5451, 2, 0, 0.04, 3, 2, 0, T::head, 0, -120, 0 },
    };
    return presets;
}

const ReferencePreset& referencePreset (const std::string& key)
{
    // A linear search that returns the first match, so keys must be unique: a later row with a
    // repeated key could not be reached.
    for (const auto& p : referencePresets())
        if (p.key == key)
            return p;
    // Throwing makes a mistyped key stop the caller, since there is no row whose reference could
    // be returned.
    throw std::out_of_range ("unknown reference preset " + key);
}
} // namespace vessarin::pack

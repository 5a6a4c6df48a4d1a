/*
 * Holds the synced delay lengths as paired label and beat tables, with a lookup that clamps its
 * index.
 */
#include "effects/bressik/dsp/NoteDivisions.h"

#include <algorithm>

namespace bressik
{
const std::array<const char*, numNotes> noteNames { "1/64T", "1/64", "1/64D", "1/32T", "1/32", "1/32D", "1/16T",
                                                    "1/16",  "1/16D", "1/8T", "1/8",  "1/8D", "1/4T", "1/4",
                                                    "1/4D",  "1/2T", "1/2",  "1/2D", "1 Bar", "2 Bars" };

// Entry i pairs with noteNames[i], so edit both together; index 11, "1/8D", is 0.75 beat, or 375
// ms at 120 BPM.
const std::array<double, numNotes> noteBeats { 1.0 / 24.0, 1.0 / 16.0, 3.0 / 32.0, 1.0 / 12.0, 1.0 / 8.0, 3.0 / 16.0, 1.0 / 6.0,
                                               1.0 / 4.0,  3.0 / 8.0,  1.0 / 3.0,  1.0 / 2.0, 3.0 / 4.0,  2.0 / 3.0, 1.0,
                                               3.0 / 2.0,  4.0 / 3.0,  2.0,        3.0,       4.0,        8.0 };

double beatsOfNote (int index) noexcept { return noteBeats[(size_t) std::clamp (index, 0, numNotes - 1)]; }
} // namespace bressik

#pragma once

#include <array>

namespace bressik
{
constexpr int numNotes = 20;

/** The note divisions of the synced delay time, shortest first: triplet, straight and dotted of
    1/64 .. 1/2, then one and two bars. */
extern const std::array<const char*, numNotes> noteNames;

/** Each division's length in quarter-note beats. */
extern const std::array<double, numNotes> noteBeats;

/** The beats of a division, its index clamped to 0..19. */
double beatsOfNote (int index) noexcept;
} // namespace bressik

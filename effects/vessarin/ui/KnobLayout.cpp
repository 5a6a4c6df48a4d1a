/*
 * Holds the single table of knob positions, sizes and detents that the faceplate, the controls and
 * the editor's value entry all index or walk, so moving a row's centre moves the knob and its
 * printed scale together.
 */
#include "effects/vessarin/ui/KnobLayout.h"

#include <limits>

namespace vessarin::ui
{
namespace
{
// Zero cannot mean "no detent", because the two EQ gain rows have a real detent at 0.
constexpr float none = std::numeric_limits<float>::quiet_NaN();
} // namespace

// A row's position is also its knob's index in PanelControls and in the editor's `openEntry`.
const std::array<KnobSpec, 17> knobLayout { {
    { "time", "TIME", 342.0f, 404.0f, 72.0f, none },
    { "predelay", "PREDELAY", 420.0f, 352.0f, 44.0f, none },
    { "size", "SIZE", 484.0f, 352.0f, 44.0f, none },
    { "diffusion", "DIFFUSION", 420.0f, 458.0f, 44.0f, none },
    { "decay", "DECAY", 484.0f, 458.0f, 44.0f, none },
    { "bass_freq", "BASS FREQ", 572.0f, 352.0f, 44.0f, none },
    { "bass_decay", "BASS", 642.0f, 352.0f, 44.0f, 1.0f },
    { "treble_freq", "TREBLE FREQ", 572.0f, 458.0f, 44.0f, none },
    { "treble_decay", "TREBLE", 642.0f, 458.0f, 44.0f, 1.0f },
    { "low_eq_freq", "LOW FREQ", 730.0f, 352.0f, 44.0f, none },
    { "low_eq_gain", "LOW", 800.0f, 352.0f, 44.0f, 0.0f },
    { "high_eq_freq", "HIGH FREQ", 730.0f, 458.0f, 44.0f, none },
    { "high_eq_gain", "HIGH", 800.0f, 458.0f, 44.0f, 0.0f },
    { "early", "EARLY", 888.0f, 352.0f, 44.0f, none },
    { "tail", "TAIL", 958.0f, 352.0f, 44.0f, none },
    { "wetdry", "WET-DRY", 888.0f, 458.0f, 44.0f, none },
    { "output", "OUTPUT", 958.0f, 458.0f, 44.0f, none },
} };
} // namespace vessarin::ui

#pragma once

#include <array>

namespace vessarin::ui
{
/** One knob of the reverb's front panel: the editor builds and places a knob from it, and the
    faceplate prints the knob's scale, detent mark and legend from the same row. */
struct KnobSpec
{
    const char* parameterId;
    const char* legend;
    float centreX;
    float centreY;
    float diameter;
    float detent; ///< plain value shown at twelve o'clock, NaN for a plain sweep
};

/** The 17 knobs in editor order, positions in the 1200 x 560 content area. Row 0 (time) has
    its own legend on the faceplate. */
extern const std::array<KnobSpec, 17> knobLayout;
} // namespace vessarin::ui

#pragma once

namespace cobrevin::dsp
{
/** What the imager does, as the processor builds it once per block from the parameters. The
    numbers are used clamped to their ranges (see computeMatrix). */
struct Settings
{
    double gain = 0.0;      // output gain in dB, -24..0
    double width = 1.0;     // 0 = mono, 1 = unchanged, up to 3
    double rotation = 0.0;  // degrees, -45..45
    double asymmetry = 0.0; // degrees, -90..90
    bool swap = false;        // exchange the input channels
    bool invertLeft = false;  // polarity of the first channel after the swap
    bool invertRight = false; // polarity of the second channel after the swap
    bool midSideInput = false; // the input carries mid in the first channel and side in the second
    bool active = true;        // false gives the identity
    bool bypassed = false;     // fade to the dry signal
};
} // namespace cobrevin::dsp

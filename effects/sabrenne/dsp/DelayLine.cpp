/*
 * Sizes and empties the sample rings: resize is the only step that allocates, and both clears zero
 * the storage in place.
 */
#include "effects/sabrenne/dsp/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace sabrenne::dsp
{
void DelayLine::resize (int samples)
{
    int length = 16;
    // 50 samples need 54 places, so the length doubles from 16 to 64.
    while (length < samples + 4)
        length *= 2;
    buffer.assign ((size_t) length, 0.0);
    mask = length - 1;
    write = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0);
    write = 0;
}

void ChannelState::clearSignal() noexcept
{
    main.clear();
    dry.clear();
    std::fill (std::begin (ring), std::end (ring), 0.0);
    ringIndex = 0;
    written = false;
}
} // namespace sabrenne::dsp

#pragma once

#include <cstddef>
#include <vector>

namespace sabrenne::dsp
{
/** A ring of doubles whose length is a power of two, so every index is masked rather than
    wrapped. Sized in prepare only. */
struct DelayLine
{
    std::vector<double> buffer;
    int mask = 0;
    int write = 0;

    /** Room for n samples of delay: the smallest power of two of at least 16 and n + 4. Zeroed. */
    void resize (int samples);
    void clear() noexcept;
    int size() const noexcept { return (int) buffer.size(); }

    void push (double value) noexcept
    {
        buffer[(size_t) write] = value;
        write = (write + 1) & mask;
    }

    /** The value `delay` (at least 1) places behind the write index (before a push, 1 is the
        latest value), linearly interpolated between whole places. */
    double readBehind (double delay) const noexcept
    {
        // Delays are at least 1 here, so truncation is the floor (and cheaper than the call).
        const int whole = (int) delay;
        const double t = delay - (double) whole;
        const int s = (write - whole) & mask;
        if (t == 0.0)
            return buffer[(size_t) s];
        return t * buffer[(size_t) ((s - 1) & mask)] + (1.0 - t) * buffer[(size_t) s];
    }
};

/** One output channel's signal state. */
struct ChannelState
{
    DelayLine main;   // the feedback loop
    DelayLine dry;    // the dry signal, delayed in tape mode
    double ring[16] {};
    int ringIndex = 0;
    double currentDelay = 1.0;
    double lfo = 0.0;
    // Anything but silence written into the lines since the last clear: a run of non-finite
    // input then clears once, not on every sample.
    bool written = false;

    /** Empties the lines and the filter ring (the sweep position and LFO value stay). */
    void clearSignal() noexcept;
    /** clearSignal, unless nothing was written since the last one. */
    void clearIfWritten() noexcept
    {
        if (written)
            clearSignal();
    }
};
} // namespace sabrenne::dsp

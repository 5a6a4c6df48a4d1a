#pragma once

#include <atomic>

namespace qmfx
{
/** A meter value on its way from the audio thread to the editor: the audio thread raises it to a
    block's value by a compare-and-swap maximum, the editor's timer takes it with an exchange
    against 0, so each peak is reported exactly once and nothing is lost between the two. */
class PeakHandOver
{
public:
    /** Audio thread. Never lowers the stored value; a NaN never compares greater, so it is dropped. */
    void raise (float value) noexcept
    {
        float seen = stored.load (std::memory_order_relaxed);
        while (value > seen && ! stored.compare_exchange_weak (seen, value, std::memory_order_relaxed))
        {
        }
    }

    /** Editor. The largest value raised since the last take; 0 when none. */
    float take() noexcept { return stored.exchange (0.0f); }

    /** The value without taking it (tests, displays that only look). */
    float peek() const noexcept { return stored.load (std::memory_order_relaxed); }

private:
    std::atomic<float> stored { 0.0f };
};

/** A sum on its way from the audio thread to the editor (mean squares of blocks, counts): the audio
    thread adds by compare-and-swap, the editor takes the sum with an exchange against 0. */
class SumHandOver
{
public:
    /** Audio thread. */
    void add (float value) noexcept
    {
        float seen = stored.load (std::memory_order_relaxed);
        while (! stored.compare_exchange_weak (seen, seen + value, std::memory_order_relaxed))
        {
        }
    }

    /** Editor. The sum since the last take. */
    float take() noexcept { return stored.exchange (0.0f); }

private:
    std::atomic<float> stored { 0.0f };
};
} // namespace qmfx

#pragma once

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

namespace qmfx
{
/** A meter value on its way from the audio thread to the editor: the audio thread raises it to a
    block's value by a compare-and-swap maximum, the editor's timer takes it with an exchange, so
    each peak is reported exactly once and nothing is lost between the two, whatever the block
    size. */
class PeakHandOver
{
public:
    PeakHandOver() noexcept = default;
    /** `emptyReading` is what take and peek answer when nothing was raised (a level meter's
        floor in dB, say); 0 by default. */
    explicit PeakHandOver (float emptyReading) noexcept : empty (emptyReading) {}

    /** Audio thread. Never lowers the stored value; a NaN never compares greater, so it is dropped. */
    void raise (float value) noexcept
    {
        float seen = stored.load (std::memory_order_relaxed);
        while (value > seen && ! stored.compare_exchange_weak (seen, value, std::memory_order_relaxed))
        {
        }
    }

    /** Editor. The largest value raised since the last take; the empty reading when none. */
    float take() noexcept { return takeIfRaised().value_or (empty); }

    /** Editor. The largest value raised since the last take; nothing when no block came since
        (a host block can last longer than an editor frame). */
    std::optional<float> takeIfRaised() noexcept
    {
        const auto v = stored.exchange (none);
        return v == none ? std::nullopt : std::optional<float> (v);
    }

    /** The value without taking it (tests, displays that only look); the empty reading when none. */
    float peek() const noexcept
    {
        const auto v = stored.load (std::memory_order_relaxed);
        return v == none ? empty : v;
    }

private:
    static constexpr float none = -std::numeric_limits<float>::infinity();
    float empty = 0.0f;
    std::atomic<float> stored { none };
};

/** The editor's frame reading of a PeakHandOver: the largest value since the last frame. When no
    block came in since, the last reading stands for as many frames as went empty before the last
    value came (host blocks can outlast a frame; twice that, for timer jitter, and at most
    holdSeconds); after that it reads `silence` (the host stopped). With blocks in every frame it
    never holds. Message thread. */
class PeakReading
{
public:
    explicit PeakReading (float silenceValue = 0.0f) noexcept : silence (silenceValue), last (silenceValue) {}

    float next (PeakHandOver& source, float elapsedSeconds) noexcept { return next (source.takeIfRaised(), elapsedSeconds); }

    /** The same for a value taken elsewhere: nothing when no block came since the last frame. */
    float next (std::optional<float> taken, float elapsedSeconds) noexcept
    {
        idleSeconds += elapsedSeconds;
        fresh = taken.has_value();
        if (fresh)
        {
            // Empty frames longer than a block can last were a pause, not a long block.
            const auto emptySeconds = idleSeconds - elapsedSeconds;
            holdFor = emptySeconds > holdSeconds ? 0.0f : std::min (2.0f * emptySeconds, holdSeconds);
            idleSeconds = 0.0f;
            last = *taken;
        }
        else if (idleSeconds > holdFor)
            last = silence;
        return last;
    }

    /** A value taken by an engine's own exchange, where nothing raised reads as `silentValue`. */
    static std::optional<float> unlessSilent (float taken, float silentValue = 0.0f) noexcept
    {
        return taken > silentValue ? std::optional<float> (taken) : std::nullopt;
    }

    float value() const noexcept { return last; }
    /** Whether the last frame took a new value (a latch must not see a held one twice). */
    bool isFresh() const noexcept { return fresh; }

    /** Longer than one block of 8192 samples at 44.1 kHz. */
    static constexpr float holdSeconds = 0.25f;

private:
    float silence, last;
    float idleSeconds = 0.0f, holdFor = 0.0f;
    bool fresh = false;
};

/** A compressor's three block meters (input peak, output peak, gain reduction in dB) on their way
    to the editor's one meter, whichever of them it shows. */
struct DynamicsMeterHandOver
{
    /** Audio thread, after each engine block. */
    void raise (float inputPeak, float outputPeak, float gainReductionDb) noexcept
    {
        input.raise (inputPeak);
        output.raise (outputPeak);
        reduction.raise (gainReductionDb);
    }

    PeakHandOver input, output, reduction;
};

/** The editor's frame readings of a DynamicsMeterHandOver. Message thread. */
struct DynamicsMeterReading
{
    struct Values
    {
        float inputPeak, outputPeak, gainReductionDb;
    };

    Values next (DynamicsMeterHandOver& source, float elapsedSeconds) noexcept
    {
        return { input.next (source.input, elapsedSeconds), output.next (source.output, elapsedSeconds),
                 reduction.next (source.reduction, elapsedSeconds) };
    }

    PeakReading input, output, reduction;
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

#pragma once

#include <semaphore.h>

namespace qmfx::realtime
{
/** Wakes a worker thread from any thread, the audio thread included: posting is one atomic
    semaphore increment that never blocks and takes no mutex (JUCE 7's thread notify locks one).
    Posts made while the worker is busy are collapsed into one wake-up. */
class WakeSignal
{
public:
    WakeSignal() noexcept;
    ~WakeSignal();

    WakeSignal (const WakeSignal&) = delete;
    WakeSignal& operator= (const WakeSignal&) = delete;

    /** Real-time safe. */
    void post() noexcept;

    /** Waits for a post or at most `timeoutMs`, then consumes every post made so far. True when
        woken by a post. Worker thread only. */
    bool wait (int timeoutMs) noexcept;

private:
    sem_t semaphore;
};
} // namespace qmfx::realtime

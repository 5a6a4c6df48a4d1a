#pragma once

namespace qmtest
{
/** Counts heap allocations, frees and mutex locks made on the calling thread while it lives.
    malloc, calloc, realloc, free and pthread_mutex_lock are interposed in the test executable
    (and so in every library and module it loads), so audio-thread code is checked as it runs. */
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard();

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;

    int allocations() const noexcept;
    int frees() const noexcept;
    int locks() const noexcept;
    /** Locks that found the mutex held by another thread (each also counts in `locks`). */
    int contendedLocks() const noexcept;
    /** How many different mutexes were locked. */
    int distinctMutexes() const noexcept;
    int hits() const noexcept { return allocations() + frees() + locks(); }
};
} // namespace qmtest
